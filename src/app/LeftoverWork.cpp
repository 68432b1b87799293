/*
 * Sweeps leftover work out of the temp directory, the library and the backups folder on a pool
 * thread, logging each removed path.
 */
#include "LeftoverWork.h"

#include "BackupArchive.h"
#include "Log.h"
#include "TemporaryWork.h"

#include <QDir>
#include <QThreadPool>
#include <QtConcurrent>

namespace LeftoverWork {

QFuture<QStringList> removeInBackground(const QString& libraryRoot, const QString& backupsRoot)
{
    // Both roots are captured by value, because the caller's strings may be gone before the task
    // runs.
    return QtConcurrent::run(QThreadPool::globalInstance(), [libraryRoot, backupsRoot] {
        QStringList removed = TemporaryWork::removeLeftovers(QDir::tempPath());
        removed += TemporaryWork::removeLeftovers(libraryRoot);
        removed += Backups::removeLeftovers(backupsRoot);
        for (const QString& path : std::as_const(removed))
            Log::warning("Cleanup", QStringLiteral("removed work left behind: ") + path);
        return removed;
    });
}

}  // namespace LeftoverWork
