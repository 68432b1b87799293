#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Names of the work Tarnwicket has under way on disk, and the removal of
// what a Tarnwicket that is gone left behind.
//
// Every temporary folder, staging folder and partial file carries the
// maker's process id and a fresh UUID in its name:
//   in the temporary folder:  "Tarnwicket Backup 4242-<UUID>", "ScrivenerImport-4242-<UUID>"
//   beside what it becomes:   ".<name>.partial-4242-<UUID>" (a folder put together),
//                             "<name>.partial-4242-<UUID>" (a file written, an
//                             atomic write's among them)
// A process that is cut off (killed, a quit that could wait no longer)
// leaves them where they are; removeLeftovers() takes them away at the next
// start once their maker has ended, or a day after they last changed (a
// process id is used again in time). Nothing of another name is touched.
namespace TemporaryWork {

struct Folder {
    QString path;   // empty on failure
    QString error;  // names the folder and the system's reason
};

// The work done in the user's temporary folder.
enum class Kind { Backup, Restore, ScrivenerImport, WordConversion };

// Makes a new folder for work of that kind in the user's temporary folder,
// readable by this user only.
Folder makeTemporaryFolder(Kind kind);

// Where a folder is put together before it is renamed to `destination`:
// hidden, beside it, so the rename never crosses file systems.
QString stagingPath(const QString& destination);

// Where a file is written before it is renamed to `path`: beside it, with an
// extension that no reader of the finished files takes.
QString partialPath(const QString& path);

// What partialPath() puts after a path: ".partial-<maker>-<UUID>". The
// atomic writer (AtomicFile) names its temporaries so.
QString partialSuffix();

// For a name given by this file (or by Tarnwicket before makers were
// named), the maker's process id, 0 when the name does not say; nothing for
// any other name.
std::optional<qint64> makerOf(const QString& name);

// Removes the entries of `folder` (not below it) named by this file whose
// maker has ended or that have not changed for a day, never through a link
// and never another user's. Returns the paths removed.
QStringList removeLeftovers(const QString& folder);
// The same among these names of `folder`, for a caller that has listed it.
QStringList removeLeftovers(const QString& folder, const QStringList& names);

}  // namespace TemporaryWork
