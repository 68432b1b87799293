#pragma once

#include "Snapshot.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class ProjectDoc;
class SheetRef;

// The rules of sheet versions: when a snapshot is taken, when the newest one
// is reused instead of writing a copy, how many automatic ones survive, and
// how one is relabelled or deleted. Texts are compared without the sheet's
// meta tags (see versionTextsEqual). Nothing is held between calls.

// An automatic snapshot waits until the newest snapshot of any kind is this old.
inline constexpr qint64 autoSnapshotIntervalSeconds = 300;
// Automatic snapshots kept per sheet; older ones are deleted for good.
inline constexpr qsizetype autoSnapshotsKept = 20;

// Keeps `html` (meta tags removed) as a Manual version. When the newest
// snapshot already holds that text it is reused: returned as it is when it
// is Manual and no name is wanted, relabelled Manual (keeping its name) when
// it is Auto or Before Restore and no name is wanted, or relabelled Manual
// with the wanted name when it has none. Otherwise a new file is written at
// the first free second from `date`. The name is normalised first. Nothing
// when a needed write failed; `reason`, when given, then receives the
// system's reason. Automatic snapshots still being written in the background
// land first.
std::optional<Snapshot> saveManualVersion(const SheetRef& sheet, const ProjectDoc& project, const QString& html,
                                          const std::optional<QString>& name, const QDateTime& date,
                                          QString* reason = nullptr);

// After an editor save: an Auto snapshot of `html`, unless the newest
// snapshot is younger than 300 seconds (by the timestamps in the file names,
// so no file is opened) or already holds the same text; then prunes. A failed
// write is only logged.
void autoSnapshot(const SheetRef& sheet, const ProjectDoc& project, const QString& html);
// The same for the snapshots folder of a sheet, at `now`. Touches no model
// object, so it may run on any thread (one call per folder at a time).
void autoSnapshotIn(const QString& folder, const QString& html, const QDateTime& now);
// autoSnapshotIn on the store's writer thread, after every write handed to
// it before (WriterThread); done then runs on the main thread, unless the
// receiver is gone by then. Quitting waits for it.
void autoSnapshotInBackground(const QString& folder, const QString& html, const QDateTime& now, QObject* receiver,
                              std::function<void()> done);

// Deletes, permanently, every Auto snapshot beyond the newest 20. Manual and
// Before Restore snapshots are never touched. Failed deletions are skipped.
void pruneAutoSnapshots(const SheetRef& sheet, const ProjectDoc& project);
void pruneAutoSnapshotsIn(const QString& folder);

// Rewrites the snapshot with another kind and name (written as given; none
// removes the name line) under the same timestamp; when the kind changed the
// old file is deleted. Nothing, and nothing changed, when the file name no
// longer parses, the snapshot's text cannot be read or the write failed
// (whose reason `reason`, when given, receives).
std::optional<Snapshot> relabelVersion(const Snapshot& snapshot, Snapshot::Kind kind,
                                       const std::optional<QString>& name, QString* reason = nullptr);

// Moves the snapshot's file to the Trash (deleting it when that fails).
void deleteVersion(const Snapshot& snapshot);
