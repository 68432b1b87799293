#pragma once

#include "Snapshot.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class ProjectDoc;
class SheetRef;

// Where a sheet's snapshots live and how they are listed, read and written.
// The folder is the whole truth: nothing is cached, every call reads it
// afresh, and nothing here creates it except writing a snapshot.

// <project folder>/versions/<sheet id, upper-case UUID>.
QString versionsFolderURL(const SheetRef& sheet, const ProjectDoc& project);

// The folder's ".html" entries (extension in any case), hidden ones left
// out, in the order the file system lists them. Empty for a missing folder.
QStringList listSnapshotFiles(const QString& folder);

// The snapshot of a file whose name parses; its header gives the word count
// and name. Nothing for a name that does not parse (no file is opened then).
std::optional<Snapshot> loadSnapshot(const QString& path);

// The snapshots of a folder, newest first; equal timestamps keep the listing
// order. Files whose names do not parse are skipped.
QList<Snapshot> listVersionsIn(const QString& folder);
QList<Snapshot> listVersions(const SheetRef& sheet, const ProjectDoc& project);

// A path in the folder (created when missing) for a new snapshot of that
// kind: the first second at or after `date` that no snapshot file of any
// kind in the folder uses yet.
QString uniqueSnapshotFileURL(const QString& folder, const QDateTime& date, Snapshot::Kind kind);

// Writes the header and the body atomically, replacing any file at the path,
// and returns the snapshot as read back. A failed write is logged as
// "[Versions] couldn't write <file name>: <error>" and gives nothing; an
// earlier file at the path is then left as it was, and `reason`, when
// given, receives the system's reason.
std::optional<Snapshot> writeSnapshotFile(const QString& html, const std::optional<QString>& name, const QString& path,
                                          QString* reason = nullptr);
