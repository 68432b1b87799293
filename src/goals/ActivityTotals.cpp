#include "ActivityTotals.h"

#include "ActivityLog.h"
#include "CalendarDays.h"
#include "Clock.h"
#include "SaturatingMath.h"
#include "Weekday.h"

#include <QMap>

#include <algorithm>

namespace GoalsManager {

namespace {

template <typename Visit>
void forEachEntry(const ActivityLogs& logs, Visit visit)
{
    for (const QList<Activity>& log : logs)
        for (const Activity& entry : log)
            visit(entry);
}

// Word sums per day of every entry dated on or after from.
QMap<QDate, qint64> daySumsSince(const ActivityLogs& logs, const QDateTime& from)
{
    // Compared in UTC, like the logs' dates: a local bound would be converted
    // again for every entry.
    const QDateTime start = from.toUTC();
    QMap<QDate, qint64> sums;
    forEachEntry(logs, [&](const Activity& entry) {
        if (entry.date < start)
            return;
        qint64& sum = sums[CalendarDays::dayOf(entry.date)];
        sum = SaturatingMath::add(sum, entry.words);
    });
    return sums;
}

// The first day of the period of `days` days that ends today.
QDate firstDayOfPeriod(int days, const QDateTime& now)
{
    return CalendarDays::dayOf(now).addDays(1 - qint64(days));
}

QDateTime startOfWeek(const QDateTime& now)
{
    const QDate today = CalendarDays::dayOf(now);
    return CalendarDays::startOf(today.addDays(1 - Weekday::fromQt(today.dayOfWeek())));
}

}  // namespace

ActivityLogs loadActivityLogs(const QStringList& projectFolders)
{
    ActivityLogs logs;
    logs.reserve(projectFolders.size());
    for (const QString& folder : projectFolders)
        logs.append(loadActivity(folder));
    return logs;
}

qint64 wordsBetween(const QStringList& projectFolders, const QDateTime& from, const QDateTime& to)
{
    return wordsBetween(loadActivityLogs(projectFolders), from, to);
}

qint64 wordsBetween(const ActivityLogs& logs, const QDateTime& from, const QDateTime& to)
{
    const QDateTime start = from.toUTC();
    const QDateTime end = to.toUTC();
    qint64 total = 0;
    forEachEntry(logs, [&](const Activity& entry) {
        if (entry.date >= start && entry.date < end)
            total = SaturatingMath::add(total, entry.words);
    });
    return total;
}

qint64 wordsToday(const QStringList& projectFolders)
{
    return wordsToday(loadActivityLogs(projectFolders), Clock::current().now());
}

qint64 wordsToday(const ActivityLogs& logs, const QDateTime& now)
{
    return wordsBetween(logs, CalendarDays::startOfDayOf(now), now.addSecs(1));
}

qint64 wordsThisWeek(const QStringList& projectFolders)
{
    return wordsThisWeek(loadActivityLogs(projectFolders), Clock::current().now());
}

qint64 wordsThisWeek(const ActivityLogs& logs, const QDateTime& now)
{
    return wordsBetween(logs, startOfWeek(now), now.addSecs(1));
}

RecentActivity recentActivity(const QStringList& projectFolders, int days, const QDateTime& now)
{
    const QDate start = firstDayOfPeriod(days, now);
    if (!start.isValid())
        return {};
    RecentActivity recent;
    for (const qint64 sum : daySumsSince(loadActivityLogs(projectFolders), CalendarDays::startOf(start))) {
        if (sum > 0) {
            recent.words = SaturatingMath::add(recent.words, sum);
            ++recent.activeDays;
        }
    }
    return recent;
}

QList<DayTotal> dayTotals(const QStringList& projectFolders, int days, const QDateTime& now)
{
    return dayTotals(loadActivityLogs(projectFolders), days, now);
}

QList<DayTotal> dayTotals(const ActivityLogs& logs, int days, const QDateTime& now)
{
    const QDate start = firstDayOfPeriod(days, now);
    if (!start.isValid() || days <= 0)
        return {};
    const QMap<QDate, qint64> sums = daySumsSince(logs, CalendarDays::startOf(start));
    QList<DayTotal> totals;
    totals.reserve(days);
    for (int i = 0; i < days; ++i) {
        const QDate day = start.addDays(i);
        if (day.isValid())
            totals.append({CalendarDays::startOf(day), sums.value(day, 0)});
    }
    return totals;
}

qint64 currentStreak(const QStringList& projectFolders, const QDateTime& now)
{
    return currentStreak(loadActivityLogs(projectFolders), now);
}

qint64 currentStreak(const ActivityLogs& logs, const QDateTime& now)
{
    // The moments of every entry with words, sorted; each day is then looked
    // up between its start and the next day's, so only day starts are
    // converted between local time and UTC, never the entries.
    QList<qint64> moments;
    forEachEntry(logs, [&](const Activity& entry) {
        if (entry.words > 0)
            moments.append(entry.date.toMSecsSinceEpoch());
    });
    std::sort(moments.begin(), moments.end());
    const auto wroteOn = [&](const QDate& day) {
        const qint64 start = CalendarDays::startOf(day).toMSecsSinceEpoch();
        const qint64 end = CalendarDays::startOf(day.addDays(1)).toMSecsSinceEpoch();
        const auto first = std::lower_bound(moments.cbegin(), moments.cend(), start);
        return first != moments.cend() && *first < end;
    };
    QDate cursor = CalendarDays::dayOf(now);
    if (!wroteOn(cursor))
        cursor = cursor.addDays(-1);
    qint64 count = 0;
    while (cursor.isValid() && wroteOn(cursor)) {
        ++count;
        cursor = cursor.addDays(-1);
    }
    return count;
}

qint64 projectWordsToday(const QString& projectFolder, const QDateTime& now)
{
    return projectWordsToday(loadActivity(projectFolder), now);
}

qint64 projectWordsToday(const QList<Activity>& log, const QDateTime& now)
{
    const QDateTime from = CalendarDays::startOfDayOf(now).toUTC();
    const QDateTime to = now.toUTC();
    qint64 total = 0;
    for (const Activity& entry : log)
        if (entry.date >= from && entry.date <= to)
            total = SaturatingMath::add(total, entry.words);
    return total;
}

}  // namespace GoalsManager
