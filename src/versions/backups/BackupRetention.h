#pragma once

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

// Which archives of a project stay: the `keep` newest (at least one), and the
// first archive of each of the last seven days (today and the six before, in
// local time). Only archives whose names carry a date take part.
namespace Backups {

// The positions in `dates` to keep; `now` decides which days are the last seven.
QSet<qsizetype> backupIndicesToKeep(const QList<QDateTime>& dates, int keep, const QDateTime& now);

// Deletes the dated archives of a per-project folder that the rule does not
// keep. Undated zips and every other file stay; failed deletions are ignored.
void pruneBackups(const QString& projectBackupFolder, int keep, const QDateTime& now);

}  // namespace Backups
