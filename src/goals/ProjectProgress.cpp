/*
 * Builds two translated texts from a project's figures: a message for sharing and a one-line
 * caption. Both collect the parts that apply in a list and join them at the end, so an absent
 * goal, status or deadline leaves no stray separator. The caption takes the current time from
 * Clock itself, while the share text needs no time.
 */
#include "ProjectProgress.h"

#include "Clock.h"
#include "DeadlineText.h"
#include "SaturatingMath.h"

#include <QCoreApplication>

#include <cmath>

namespace ProjectProgress {

namespace {

// The status part of the share text, or nothing when there are no rows.
std::optional<QString> statusPart(const std::optional<StatusTally>& progress, bool afterGoalPart,
                                  const QString& projectTitle)
{
    // Leaving on an empty list is required, since last() below needs at least one row.
    if (!progress || progress->rows.isEmpty())
        return std::nullopt;
    // Sheets without a status count towards the total: rows of 3 and 5 with 2 sheets unassigned
    // read "5 of 10".
    qint64 total = progress->noStatus;
    for (const StatusCount& row : progress->rows)
        total = SaturatingMath::add(total, row.count);
    const StatusCount& last = progress->rows.last();
    const QString count = QString::number(last.count);
    // The goal sentence has already named the project, so this form leaves the title out.
    if (afterGoalPart)
        return QCoreApplication::translate("ProjectProgress", "%1 of %2 sheets are “%3”.")
            .arg(count, QString::number(total), last.name);
    // All values go into one arg() call, so a title that contains "%1" is not itself filled in by
    // a later replacement.
    return QCoreApplication::translate("ProjectProgress",
                                       "%1 of %2 sheets of my project “%3” are “%4” in Tarnwicket!")
        .arg(count, QString::number(total), projectTitle, last.name);
}

}  // namespace

QString shareText(qint64 words, qint64 goal, bool hasGoal, const std::optional<StatusTally>& progress,
                  const QString& projectTitle, const QLocale& locale)
{
    QStringList parts;
    // The goal is the divisor below, so hasGoal may be true only for a goal other than 0. The
    // percentage is floored: 79,999 of 80,000 words gives 99, not 100.
    if (hasGoal) {
        // Not capped: the share text may boast of 1234%. Written from the
        // double, so even an absurd ratio stays plain digits.
        const double percent = std::floor(double(words) / double(goal) * 100.0);
        parts.append(QCoreApplication::translate(
                         "ProjectProgress",
                         "I've written %1 words (%2% of my goal) on my project “%3” using Tarnwicket!")
                         .arg(locale.toString(words), QString::number(percent, 'f', 0), projectTitle));
    }
    if (const std::optional<QString> status = statusPart(progress, hasGoal, projectTitle))
        parts.append(*status);
    return parts.join(u' ');
}

QString caption(qint64 words, std::optional<qint64> goal, const std::optional<QDateTime>& deadline,
                const QLocale& locale)
{
    QStringList parts;
    if (goal && *goal > 0)
        parts.append(QCoreApplication::translate("ProjectProgress", "%1 / %2 words")
                         .arg(locale.toString(words), locale.toString(*goal)));
    if (deadline)
        parts.append(GoalsManager::deadlineText(*deadline, Clock::current().now(), locale));
    return parts.join(QStringLiteral(" · "));
}

}  // namespace ProjectProgress
