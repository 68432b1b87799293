#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>

// At start, the work a Tarnwicket that was cut off left on disk goes: the
// copies of backups and the unpacked restores and imports in the temporary
// folder, the folders staged in the library root and the partial archives
// among the backups (see TemporaryWork for what counts as left behind).
namespace LeftoverWork {

// Runs on the shared thread pool, so the start does not wait for it; every
// removal is logged. The answer lists what was removed.
QFuture<QStringList> removeInBackground(const QString& libraryRoot, const QString& backupsRoot);

}  // namespace LeftoverWork
