#pragma once

#include "Activity.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

// Totals computed on demand from the projects' activity logs; nothing is
// cached, so every call reflects the logs as stored. Library-wide functions
// take the folders of all the library's projects, archived ones and the
// guide included. A project whose log is missing or damaged counts as no
// activity; the others still count. Sums stop at the ends of the 64-bit range.
namespace GoalsManager {

// The words of one day: one bar of the statistics chart.
struct DayTotal {
    QDateTime day;  // the start of the day
    qint64 words = 0;

    bool operator==(const DayTotal&) const = default;
};

struct RecentActivity {
    qint64 words = 0;       // the sum of the positive day sums
    qint64 activeDays = 0;  // the number of days with a positive sum

    bool operator==(const RecentActivity&) const = default;
};

// The logs of several projects, each read once, for callers that need
// several totals of one moment. A missing or damaged log is empty.
using ActivityLogs = QList<QList<Activity>>;
ActivityLogs loadActivityLogs(const QStringList& projectFolders);

// Words of every entry with from <= date < to.
qint64 wordsBetween(const QStringList& projectFolders, const QDateTime& from, const QDateTime& to);
qint64 wordsBetween(const ActivityLogs& logs, const QDateTime& from, const QDateTime& to);
// Words since the start of today (an entry stamped in the current second counts).
qint64 wordsToday(const QStringList& projectFolders);
qint64 wordsToday(const ActivityLogs& logs, const QDateTime& now);
// Words since the start of this week; weeks start on Sunday whatever the locale.
qint64 wordsThisWeek(const QStringList& projectFolders);
qint64 wordsThisWeek(const ActivityLogs& logs, const QDateTime& now);
// Words and active days of today and the days - 1 days before it; entries
// dated after now count too.
RecentActivity recentActivity(const QStringList& projectFolders, int days, const QDateTime& now);
// One total per day of the last `days` days, oldest first, today last.
QList<DayTotal> dayTotals(const QStringList& projectFolders, int days, const QDateTime& now);
QList<DayTotal> dayTotals(const ActivityLogs& logs, int days, const QDateTime& now);
// Consecutive days with an entry of at least one word, ending today or,
// when nothing is logged today yet, yesterday.
qint64 currentStreak(const QStringList& projectFolders, const QDateTime& now);
qint64 currentStreak(const ActivityLogs& logs, const QDateTime& now);
// Words logged in one project from the start of today up to now, both included.
qint64 projectWordsToday(const QString& projectFolder, const QDateTime& now);
qint64 projectWordsToday(const QList<Activity>& log, const QDateTime& now);

}  // namespace GoalsManager
