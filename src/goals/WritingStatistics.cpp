/*
 * Gathers streak, goal bars, daily totals and project rows into one value with its texts already
 * formatted. compute() loads the activity logs once and hands them to each calculation, including
 * the pace of a project row, so nothing here goes back to the files. The time and the locale come
 * in as arguments, which makes all parts of a result agree on what today is.
 */
#include "WritingStatistics.h"

#include "CalendarDays.h"
#include "DeadlineText.h"
#include "LocaleFormat.h"
#include "ProjectActivity.h"
#include "ProjectDoc.h"
#include "ProjectGoals.h"
#include "SaturatingMath.h"
#include "Workspace.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// A plain struct has no tr() of its own; the fixed context keeps these texts together for the
// translators.
QString tr(const char* text)
{
    return QCoreApplication::translate("WritingStatistics", text);
}

// The filled share of a bar, at most 1 for goals from 1 on: 1,750 of 3,500 gives 0.5 and 4,000 of
// 3,500 gives 1. The divisor is at least 1, so a goal of 0 doesn't divide by zero. A negative
// count gives a negative share, which the callers raise to 0.
double filled(qint64 value, qint64 goal)
{
    return double(std::min(value, goal)) / double(std::max<qint64>(goal, 1));
}

WritingStatistics::GoalBar goalBar(qint64 written, qint64 goal, const QLocale& locale)
{
    return {written, goal, tr("%1 / %2 words").arg(locale.toString(written), locale.toString(goal)),
            std::max(0.0, filled(written, goal)), written >= goal};
}

WritingStatistics::ProjectRow projectRow(const ProjectDoc& project, const QList<GoalsManager::Activity>& log,
                                         const QDateTime& now, const QLocale& locale)
{
    WritingStatistics::ProjectRow row;
    row.id = project.id();
    row.title = project.title();
    row.iconName = project.iconName().value_or(QStringLiteral("folder"));
    row.colorName = project.colorName();
    row.words = manuscriptWords(manuscriptSheets(project));
    row.goal = project.wordCountGoal().value_or(0);
    row.valueText = locale.toString(row.words) + QStringLiteral(" / ") + locale.toString(row.goal);
    row.fraction = std::max(0.0, filled(row.words, row.goal));
    row.reached = row.words >= row.goal;
    if (const std::optional<QDateTime> deadline = project.deadline()) {
        row.hasDeadline = true;
        row.deadlineText = GoalsManager::deadlineText(*deadline, now, locale);
        // The pace proper, fed with today's words from the log already read.
        const std::optional<GoalsManager::WritingPace> pace = GoalsManager::computePace(
            row.words, GoalsManager::projectWordsToday(log, now), row.goal, *deadline,
            project.writingDays().value_or(QSet<int>()), now);
        if (pace)
            row.paceText = tr("≈ %1 words a day").arg(locale.toString(pace->perDay));
        // Measured against the start of today, so a deadline at 9:00 is not overdue at 17:00 of
        // the same day, only from the next day on.
        row.overdue = !row.reached && *deadline < CalendarDays::startOfDayOf(now);
    }
    return row;
}

}  // namespace

WritingStatistics WritingStatistics::compute(const Workspace& workspace, const WritingGoals& goals,
                                             const QDateTime& now, const QLocale& locale)
{
    const QList<ProjectPtr> projects = workspace.projects();
    const GoalsManager::ActivityLogs logs = GoalsManager::loadActivityLogs(GoalsManager::projectFolders(workspace));

    WritingStatistics values;
    values.streak = GoalsManager::currentStreak(logs, now);
    if (values.streak < 1) {
        values.streakTitle = tr("No streak yet");
        values.streakSubtitle = tr("Write something today to start one.");
    } else {
        values.streakTitle = tr("%1-day writing streak").arg(values.streak);
        values.streakSubtitle = tr("Days in a row with some writing. Keep it going!");
    }

    values.today = goalBar(GoalsManager::wordsToday(logs, now), goals.daily, locale);
    values.week = goalBar(GoalsManager::wordsThisWeek(logs, now), goals.weekly, locale);
    values.dailyGoal = goals.daily;

    values.dayTotals = GoalsManager::dayTotals(logs, days, now);
    qint64 total = 0;
    // Empty until the first day is seen, so that a day with a negative total can also be the first
    // candidate.
    std::optional<GoalsManager::DayTotal> best;
    for (const GoalsManager::DayTotal& day : std::as_const(values.dayTotals)) {
        total = SaturatingMath::add(total, day.words);
        if (!best || day.words > best->words)  // on a tie the older day stays
            best = day;
    }
    // Tests for any nonzero total, while the best day needs at least 1 word: a period holding only
    // negative totals has writing but no best day.
    values.hasWriting = std::any_of(values.dayTotals.cbegin(), values.dayTotals.cend(),
                                    [](const GoalsManager::DayTotal& day) { return day.words != 0; });
    // Divides by every day of the period, written on or not, and drops the fraction: 1,000 words
    // over 30 days show as 33.
    const qint64 average = total / std::max<qint64>(values.dayTotals.size(), 1);
    values.summaryText = tr("%1 words · %2 a day on average").arg(locale.toString(total), locale.toString(average));
    if (best && best->words >= 1)
        values.bestText = tr("Best: %1 on %2").arg(locale.toString(best->words), dayText(best->day, locale));

    // Log i belongs to project i, so the folders must be listed in the order of the projects.
    // Archived projects and those without a goal are skipped inside the loop; filtering the list
    // beforehand would shift the indexes.
    for (qsizetype i = 0; i < projects.size(); ++i) {
        const ProjectDoc& project = *projects[i];
        if (!project.isArchived() && project.wordCountGoal().value_or(0) >= 1)
            values.projects.append(projectRow(project, logs.value(i), now, locale));
    }
    return values;
}

QString WritingStatistics::dayText(const QDateTime& day, const QLocale& locale)
{
    return LocaleFormat::monthDay(CalendarDays::dayOf(day), locale);
}

QString WritingStatistics::wordsText(qint64 words, const QLocale& locale)
{
    return tr("%1 words").arg(locale.toString(words));
}
