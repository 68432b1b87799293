/*
 * Compares file modification times with the time of the newest archive, so lastArchiveDate()
 * supplies the `since` that hasChanges() tests against.
 */
#include "BackupChanges.h"

#include "BackupArchive.h"

#include <QDirIterator>
#include <QFileInfo>

namespace Backups {

std::optional<QDateTime> lastArchiveDate(const QUuid& projectID, const QString& backupsFolder)
{
    const std::optional<ProjectBackup> newest = latestBackup(projectID, backupsFolder);
    if (!newest)
        return std::nullopt;
    const QDateTime modified = QFileInfo(newest->url).lastModified();
    // A name with minutes only drops the seconds: for an archive named 14.30 and modified at
    // 14:30:42, a file saved at 14:30:20 is older than the archive, not newer.
    return modified.isValid() && modified > newest->date ? modified : newest->date;
}

bool hasChanges(const QString& projectFolder, const std::optional<QDateTime>& since)
{
    // Tested before `since`, or a missing folder without an archive would count as changed.
    if (!QFileInfo(projectFolder).isDir())
        return false;
    if (!since)
        return true;
    QDirIterator walk(projectFolder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        walk.next();
        const QFileInfo file = walk.fileInfo();
        if (file.isSymLink() || !file.isFile())
            continue;
        const QDateTime modified = file.lastModified();
        if (modified.isValid() && modified > *since)
            return true;
    }
    return false;
}

}  // namespace Backups
