#include "ActivityLog.h"

#include "ActivityCodec.h"
#include "AtomicFile.h"
#include "CalendarDays.h"
#include "Clock.h"
#include "FileBytes.h"
#include "SaturatingMath.h"
#include "WritingActivityMonitor.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

#include <optional>

namespace GoalsManager {

namespace {

const QString hiddenFolderName = QStringLiteral(".tarnwicket");

// Empty for a missing file; nothing for a file that is there but cannot be
// read or decoded as a log.
std::optional<QList<Activity>> readLog(const QString& path)
{
    if (!QFileInfo::exists(path))
        return QList<Activity>{};
    const std::optional<QByteArray> bytes = FileBytes::read(path);
    if (!bytes)
        return std::nullopt;
    return decodeActivity(*bytes);
}

// Renames an unreadable log out of the way, under a name not yet taken, so
// the next write cannot destroy whatever history it still holds.
bool setAside(const QString& path, const QDateTime& now)
{
    const QFileInfo info(path);
    const QString stem = QStringLiteral("activity.damaged-")
        + now.toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QDir folder = info.absoluteDir();
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const QString suffix = attempt == 1 ? QString() : QStringLiteral("-%1").arg(attempt);
        const QString name = stem + suffix + QStringLiteral(".json");
        if (folder.exists(name))
            continue;
        if (!folder.rename(info.fileName(), name))
            return false;
        AtomicFile::syncFolder(folder.absolutePath());
        return true;
    }
    return false;
}

}  // namespace

QString activityFilePath(const QString& projectFolder)
{
    return projectFolder + u'/' + hiddenFolderName + QStringLiteral("/activity.json");
}

QList<Activity> loadActivity(const QString& projectFolder)
{
    return readLog(activityFilePath(projectFolder)).value_or(QList<Activity>{});
}

QList<Activity> compactActivity(const QList<Activity>& entries, const QDateTime& now)
{
    const QDateTime todayStart = CalendarDays::startOfDayOf(now);
    QMap<QDate, qint64> daySums;  // ordered by day, so by day start
    QList<Activity> recent;
    for (const Activity& entry : entries) {
        if (entry.date < todayStart) {
            qint64& sum = daySums[CalendarDays::dayOf(entry.date)];
            sum = SaturatingMath::add(sum, entry.words);
        } else {
            recent.append(entry);
        }
    }
    QList<Activity> compacted;
    compacted.reserve(daySums.size() + recent.size());
    for (auto day = daySums.cbegin(); day != daySums.cend(); ++day)
        compacted.append({CalendarDays::startOf(day.key()), day.value()});
    compacted.append(recent);
    return compacted;
}

void recordWords(qint64 words, const QString& projectFolder)
{
    if (words < 1)
        return;
    QDir().mkpath(projectFolder + u'/' + hiddenFolderName);
    const QDateTime now = Clock::current().now();
    const QString path = activityFilePath(projectFolder);

    const std::optional<QList<Activity>> stored = readLog(path);
    if (stored || setAside(path, now)) {
        QList<Activity> entries = stored.value_or(QList<Activity>{});
        entries.append({now, words});
        const QDateTime cutoff = now.addSecs(-activityRetentionSeconds);
        entries.removeIf([&cutoff](const Activity& entry) { return entry.date < cutoff; });
        if (const std::optional<QByteArray> bytes = encodeActivity(compactActivity(entries, now)))
            (void)AtomicFile::write(path, *bytes);
    }
    WritingActivityMonitor::shared().increment();
}

}  // namespace GoalsManager
