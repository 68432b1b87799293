/*
 * Backs up one project in a fixed order: its folder, the archive's name, the archive, then
 * pruning, with an error in the folder or archive step ending the run. The pooled variant does the
 * same under a lock on the project's id. All locks share one set of busy ids, so different
 * projects can run side by side.
 */
#include "ProjectBackup.h"

#include "BackupArchive.h"
#include "BackupRetention.h"
#include "BackupsFolder.h"

#include <QMutex>
#include <QSet>
#include <QThreadPool>
#include <QWaitCondition>
#include <QtConcurrent>

namespace Backups {

namespace {

// The projects whose backup is under way, across every thread.
class ProjectLocks {
public:
    // Not recursive: a thread that already holds the id would wait for itself forever.
    void acquire(const QUuid& id)
    {
        QMutexLocker locker(&m_mutex);
        // Checked again after each wake-up, since the release may have been for another project or
        // another waiter may have been quicker.
        while (m_busy.contains(id))
            m_released.wait(&m_mutex);
        m_busy.insert(id);
    }

    void release(const QUuid& id)
    {
        QMutexLocker locker(&m_mutex);
        m_busy.remove(id);
        // Waiters for all projects share one condition; waking just one could pick a waiter for
        // another id and leave the right one asleep.
        m_released.wakeAll();
    }

private:
    QMutex m_mutex;
    QWaitCondition m_released;
    QSet<QUuid> m_busy;
};

ProjectLocks& projectLocks()
{
    static ProjectLocks locks;
    return locks;
}

}  // namespace

ProjectBackupLock::ProjectBackupLock(const QUuid& projectID) : m_projectID(projectID)
{
    projectLocks().acquire(projectID);
}

ProjectBackupLock::~ProjectBackupLock()
{
    projectLocks().release(m_projectID);
}

BackupOutcome backUpProjectNow(const BackupJob& job)
{
    const FolderResult folder = projectBackupFolder(job.projectID, job.title, job.backupsFolder);
    if (!folder.error.isEmpty())
        return {{}, folder.error};
    const QString name = backupArchiveName(job.title, job.now, folder.folder);
    const ArchiveResult archive = zipProject(job.projectFolder, job.libraryTags, name, folder.folder, job.now, job.stop.get());
    if (!archive.error.isEmpty())
        return {{}, archive.error};
    // Comes last so that a failed backup costs no older archive.
    pruneBackups(folder.folder, job.keep, job.now);
    return {archive.archive, {}};
}

QFuture<BackupOutcome> backUpProject(const BackupJob& job)
{
    // The job is captured by copy, so it outlives the caller's. The lock is taken inside the task:
    // waiting holds up a pool thread, not the caller, and pruning is covered too.
    return QtConcurrent::run(QThreadPool::globalInstance(), [job] {
        const ProjectBackupLock lock(job.projectID);
        return backUpProjectNow(job);
    });
}

}  // namespace Backups
