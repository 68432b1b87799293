#pragma once

#include <QDateTime>
#include <QFuture>
#include <QString>
#include <QUuid>

// The backup of one project from start to end: its per-project folder, the
// archive, then the retention of that folder.
namespace Backups {

// What a backup needs, as plain values: no model object crosses threads.
struct BackupJob {
    QString projectFolder;
    QUuid projectID;
    QString title;
    QString libraryTags;    // the library's tag-colour file (it may be missing)
    QString backupsFolder;
    int keep = 5;
    QDateTime now;          // names the archive and decides the retention
};

struct BackupOutcome {
    QString archive;  // the new archive
    QString error;    // empty on success

    bool ok() const { return error.isEmpty(); }
};

// Runs on the calling thread. Two backups of one project never work at once:
// a second one waits until the first is done. On failure no archive is
// deleted.
BackupOutcome backUpProjectNow(const BackupJob& job);

// The same on the shared thread pool.
QFuture<BackupOutcome> backUpProject(const BackupJob& job);

}  // namespace Backups
