/*
 * Thins out a project's archives by the dates in their names. pruneBackups() lists the dated zips,
 * backupIndicesToKeep() picks positions without touching the disk, and pruneBackups() deletes the
 * rest. The paths and dates are matched by index alone, so both lists must grow together.
 */
#include "BackupRetention.h"

#include "BackupArchive.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <numeric>

namespace Backups {

QSet<qsizetype> backupIndicesToKeep(const QList<QDateTime>& dates, int keep, const QDateTime& now)
{
    const qsizetype newest = std::max(keep, 1);
    QList<qsizetype> order(dates.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return dates[a] > dates[b]; });
    // Capped at the list's size, so a `keep` above the number of archives keeps them all.
    QSet<qsizetype> kept(order.cbegin(), order.cbegin() + std::min(newest, order.size()));

    // Calendar days, not 24-hour steps, so a day with a clock change is one day.
    const QDateTime windowStart = now.toLocalTime().date().addDays(-6).startOfDay();
    if (!windowStart.isValid())
        return kept;
    // With `keep` 1 and archives at 09:00, 12:00 and 18:00 today, 18:00 stays as the newest, 09:00
    // as the day's first, and 12:00 goes.
    QHash<QDate, qsizetype> firstOfDay;
    for (qsizetype i = 0; i < dates.size(); ++i) {
        if (dates[i] < windowStart)
            continue;
        const QDate day = dates[i].toLocalTime().date();
        const auto noted = firstOfDay.constFind(day);
        if (noted == firstOfDay.cend() || dates[*noted] > dates[i])
            firstOfDay.insert(day, i);
    }
    for (const qsizetype i : std::as_const(firstOfDay))
        kept.insert(i);
    return kept;
}

void pruneBackups(const QString& projectBackupFolder, int keep, const QDateTime& now)
{
    QStringList archives;
    QList<QDateTime> dates;
    for (const QString& zip : backupZips(projectBackupFolder)) {
        if (const auto date = backupDate(zip)) {
            archives.append(zip);
            dates.append(*date);
        }
    }
    const QSet<qsizetype> kept = backupIndicesToKeep(dates, keep, now);
    for (qsizetype i = 0; i < archives.size(); ++i) {
        if (!kept.contains(i))
            QFile::remove(archives[i]);
    }
}

}  // namespace Backups
