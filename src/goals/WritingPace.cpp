/*
 * Turns a word goal and a deadline into words per writing day. pace() turns away projects without
 * a usable goal or deadline and reads today's words from the activity log; computePace() works on
 * plain numbers, so a caller that already holds today's words can use it directly. It counts the
 * writing days from today through the deadline's day, then spreads over them what was missing at
 * the start of today.
 */
#include "WritingPace.h"

#include "ActivityTotals.h"
#include "CalendarDays.h"
#include "SaturatingMath.h"
#include "Weekday.h"

#include <algorithm>
#include <cmath>

namespace GoalsManager {

namespace {

const QSet<int> everyWeekday{1, 2, 3, 4, 5, 6, 7};

}  // namespace

std::optional<WritingPace> computePace(qint64 currentWords, qint64 writtenToday, qint64 goal,
                                       const QDateTime& deadline, const QSet<int>& writingDays,
                                       const QDateTime& now)
{
    const QSet<int>& days = writingDays.isEmpty() ? everyWeekday : writingDays;
    // Without a real weekday in the set no day can ever count; say so before
    // walking the calendar up to a possibly far deadline.
    if (!days.intersects(everyWeekday))
        return std::nullopt;
    auto isWritingDay = [&days](const QDate& day) { return days.contains(Weekday::fromQt(day.dayOfWeek())); };

    const QDate today = CalendarDays::dayOf(now);
    const QDate deadlineDay = CalendarDays::dayOf(deadline);
    qint64 count = 0;
    std::optional<QDate> next;
    // The cap is on counted writing days, not on calendar days. A deadline before today leaves the
    // count at 0, which ends in no pace.
    for (QDate cursor = today; cursor.isValid() && cursor <= deadlineDay && count < maxWritingDaysCounted;
         cursor = cursor.addDays(1)) {
        if (!isWritingDay(cursor))
            continue;
        ++count;
        if (!next && cursor > today)
            next = cursor;
    }

    const qint64 written = std::max<qint64>(writtenToday, 0);
    // With 1,200 words now, 200 of them from today, and a goal of 2,000, the day started at 1,000
    // and 1,000 remain, however much is added today.
    const qint64 startWords = std::max<qint64>(SaturatingMath::subtract(currentWords, written), 0);
    const qint64 remaining = SaturatingMath::subtract(goal, startWords);
    if (remaining < 1 || count < 1)
        return std::nullopt;

    WritingPace pace;
    // Rounds up: 1,000 words over 3 days give 334.
    pace.perDay = remaining / count + (remaining % count != 0 ? 1 : 0);
    // std::round rounds halves away from zero; the week never asks for more
    // than is left.
    const double week = std::round(double(remaining) / double(count) * double(days.size()));
    // 1,000 words over 3 days would make 2,333 for seven days, so 1,000 is kept.
    pace.perWeek = week >= double(remaining) ? remaining : qint64(week);
    pace.writtenToday = written;
    pace.todayIsWritingDay = isWritingDay(today);
    if (!pace.todayIsWritingDay && next)
        pace.nextWritingDay = CalendarDays::startOf(*next);
    pace.writingDaysLeft = count;
    pace.everyDay = days.size() == 7;
    return pace;
}

std::optional<WritingPace> pace(std::optional<qint64> wordCountGoal, const std::optional<QDateTime>& deadline,
                                const QSet<int>& writingDays, qint64 currentWords,
                                const QString& projectFolder, const QDateTime& now)
{
    if (!wordCountGoal || *wordCountGoal < 1 || !deadline)
        return std::nullopt;
    return computePace(currentWords, projectWordsToday(projectFolder, now), *wordCountGoal, *deadline,
                       writingDays, now);
}

}  // namespace GoalsManager
