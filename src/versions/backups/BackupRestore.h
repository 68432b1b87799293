#pragma once

#include "ModelPtr.h"
#include "RestoreFiles.h"

#include <QDateTime>
#include <QString>

#include <functional>

class QObject;

// A backup comes back as a new project beside the one it was made from: a
// new title ("My Novel (Backup Dec 13 5:04 PM)"), a folder of its own and
// new identifiers; the library's tag colours win over the archived ones.
// Nothing in the library is replaced.
namespace BackupRestore {

struct Result {
    ProjectPtr project;  // the restored project, appended to the library
    QString error;       // for the writer; empty on success
};

// The title a project restored from a backup of this date takes.
QString restoredTitle(const QString& archivedTitle, const QDateTime& backupDate);

// Unpacks, then syncs the files and moves them into the library, on the
// shared pool; stages the new title in between and loads the project on the
// main thread, and calls `done` there (never when `context` has gone). The
// library of `options` is the workspace's.
void restore(const QString& archive, const WorkspacePtr& workspace, QObject* context,
             std::function<void(Result)> done, RestoreFiles::Options options = {});

}  // namespace BackupRestore
