#pragma once

#include <QDateTime>
#include <QFuture>
#include <QString>
#include <QUuid>

#include <atomic>
#include <memory>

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
    // Set on another thread, stops the backup, which then leaves nothing new.
    std::shared_ptr<const std::atomic<bool>> stop = {};
};

struct BackupOutcome {
    QString archive;  // the new archive
    QString error;    // empty on success

    bool ok() const { return error.isEmpty(); }
};

// Runs on the calling thread. On failure no archive is deleted. Callers
// that may back up one project from two threads hold its ProjectBackupLock.
BackupOutcome backUpProjectNow(const BackupJob& job);

// The same on the shared thread pool, under the project's lock.
QFuture<BackupOutcome> backUpProject(const BackupJob& job);

// Held while a project is backed up, so that two backups never write into
// one per-project folder at once: a second lock of the same project waits
// until the first is released. Any thread.
class ProjectBackupLock {
public:
    explicit ProjectBackupLock(const QUuid& projectID);
    ~ProjectBackupLock();
    ProjectBackupLock(const ProjectBackupLock&) = delete;
    ProjectBackupLock& operator=(const ProjectBackupLock&) = delete;

private:
    QUuid m_projectID;
};

}  // namespace Backups
