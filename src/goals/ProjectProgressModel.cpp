/*
 * Works out what the progress popover shows for one project at a given time. make counts the
 * manuscript's words, builds the goal block with its deadline and pace, takes the status counts
 * and writes the share text from these. entries then reads the filled model and picks the sections
 * and their order; the book length is handed to it separately, since it is computed through a
 * future.
 */
#include "ProjectProgressModel.h"

#include "CalendarDays.h"
#include "DeadlineText.h"
#include "ProjectDoc.h"
#include "ProjectGoals.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

// Supplies the translation context by hand, since these free functions have no QObject class to
// take it from.
QString tr(const char* text)
{
    return QCoreApplication::translate("ProjectProgressModel", text);
}

ProjectProgressModel::Deadline deadlineBlock(const ProjectDoc& project, const QDateTime& deadline,
                                             const QDateTime& now, const QLocale& locale)
{
    ProjectProgressModel::Deadline block;
    block.deadlineText = GoalsManager::deadlineText(deadline, now, locale);
    const std::optional<GoalsManager::WritingPace> pace = GoalsManager::pace(project, now);
    // Without a pace only the deadline text is filled, and the other fields keep their empty
    // defaults.
    if (!pace)
        return block;
    const QString perDay = locale.toString(pace->perDay);
    block.paceText = pace->everyDay ? tr("About %1 words a day to finish on time.").arg(perDay)
                                    : tr("About %1 words a day on your writing days to finish on time.").arg(perDay);
    // At most one of todayText and dayOffText is filled. Both stay empty on a day off for which
    // the pace has no next writing day.
    if (pace->todayIsWritingDay) {
        block.todayText = tr("Today: %1 of %2").arg(locale.toString(pace->writtenToday), perDay);
        block.todayReached = pace->writtenToday >= pace->perDay;
    } else if (pace->nextWritingDay) {
        const QDate day = CalendarDays::dayOf(*pace->nextWritingDay);
        block.dayOffText = tr("A day off today. Next writing day: %1.")
                               .arg(locale.dayName(day.dayOfWeek(), QLocale::LongFormat));
    }
    return block;
}

ProjectProgressModel::Goal goalBlock(const ProjectDoc& project, qint64 words, qint64 goal, const QDateTime& now,
                                     const QLocale& locale)
{
    ProjectProgressModel::Goal block;
    block.goal = goal;
    // The division relies on a goal of at least 1, which make checks before it calls this.
    const double ratio = double(words) / double(goal);
    // The first words already show a sliver: 100 of 50,000 is 0.002 and is raised to 0.04. There
    // is no upper limit, so 60,000 of 50,000 gives 1.2.
    block.ringProgress = words < 1 ? 0.0 : std::max(0.04, ratio);
    block.reached = words >= goal;
    // Floored, so 49,999 of 50,000 words reads 99%. The cap is applied while the value is still a
    // double, which keeps a huge ratio from overflowing the integer conversion below.
    const double percent = std::min(999.0, std::floor(ratio * 100.0));
    block.percentText = QString::number(qint64(percent)) + u'%';
    block.alreadyText = tr("Already %1 words of about %2.").arg(locale.toString(words), locale.toString(goal));
    if (const std::optional<QDateTime> deadline = project.deadline())
        block.deadline = deadlineBlock(project, *deadline, now, locale);
    return block;
}

}  // namespace

ProjectProgress::StatusTally statusTally(const StatusProgress& progress)
{
    ProjectProgress::StatusTally tally;
    // The order of the rows must be kept, because the share text speaks of the last one.
    for (const StatusProgress::Row& row : progress.rows)
        tally.rows.append({row.status.displayName(), row.count});
    tally.noStatus = progress.noStatus;
    return tally;
}

ProjectProgressModel ProjectProgressModel::make(const ProjectDoc& project, const QDateTime& now,
                                                const QLocale& locale)
{
    ProjectProgressModel model;
    model.words = manuscriptWords(manuscriptSheets(project));
    const std::optional<qint64> goal = project.wordCountGoal();
    // A goal of 0 or less is treated as no goal.
    const bool hasGoal = goal && *goal >= 1;
    if (hasGoal)
        model.goal = goalBlock(project, model.words, *goal, now, locale);
    model.status = statusProgress(project);
    // entries shows the share section under this same condition, so the two must be changed
    // together.
    if (hasGoal || model.status) {
        std::optional<ProjectProgress::StatusTally> tally;
        if (model.status)
            tally = statusTally(*model.status);
        // The 0 for a missing goal is never divided by, because hasGoal is false then.
        model.shareText = ProjectProgress::shareText(model.words, goal.value_or(0), hasGoal, tally, project.title(),
                                                     locale);
    }
    return model;
}

QList<ProjectProgressModel::Entry> ProjectProgressModel::entries(const std::optional<BookLength>& length) const
{
    QList<Entry> shown;
    if (goal)
        shown.append({Section::goal});
    // A divider belongs between blocks only: without a goal the status comes first and gets none.
    // The share entry keeps the default, no divider.
    if (status)
        shown.append({Section::status, !shown.isEmpty()});
    if (length && length->words >= 1)
        shown.append({Section::length, !shown.isEmpty()});
    // A length alone brings no share entry, as the share text is made from the goal and the
    // statuses.
    if (goal || status)
        shown.append({Section::share});
    return shown;
}
