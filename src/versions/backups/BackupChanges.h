#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

// Whether a project changed since its newest archive. Plain file work on
// plain values, for worker threads.
namespace Backups {

// When the project's newest archive was made: the later of the date in its
// name and its modification time; nothing when it has none.
std::optional<QDateTime> lastArchiveDate(const QUuid& projectID, const QString& backupsFolder);

// Whether a regular file anywhere in the folder (hidden ones included) was
// modified after `since`. No archive yet counts as changed; a folder that is
// gone has nothing to back up and counts as unchanged.
bool hasChanges(const QString& projectFolder, const std::optional<QDateTime>& since);

}  // namespace Backups
