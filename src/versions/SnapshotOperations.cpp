/*
 * Decides when a snapshot is written, relabelled or removed by holding the new text against the
 * newest snapshot in the folder. Manual and automatic saves both strip the meta tags first, then
 * list, compare and write. Automatic ones may run on the writer's thread, so a manual save waits
 * for that thread before it looks at the folder.
 */
#include "SnapshotOperations.h"

#include "Clock.h"
#include "SheetFileStore.h"
#include "SheetMeta.h"
#include "SnapshotFileName.h"
#include "SnapshotFiles.h"
#include "VersionNames.h"
#include "VersionText.h"
#include "WriterThread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace {

// True only when the snapshot could be read and holds the text: an
// unreadable snapshot is never taken for a copy of anything.
bool holdsText(const Snapshot& snapshot, const QString& body)
{
    const std::optional<QString> stored = readVersionBody(snapshot);
    return stored && versionTextsEqual(*stored, body);
}

// The newest timestamp among the folder's file names; no file is opened.
std::optional<QDateTime> newestSnapshotTime(const QString& folder)
{
    std::optional<QDateTime> newest;
    for (const QString& file : listSnapshotFiles(folder)) {
        const std::optional<SnapshotFileName> fileName = parseSnapshotFileName(file);
        if (fileName && (!newest || fileName->timestamp > *newest))
            newest = fileName->timestamp;
    }
    return newest;
}

}  // namespace

std::optional<Snapshot> saveManualVersion(const SheetRef& sheet, const ProjectDoc& project, const QString& html,
                                          const std::optional<QString>& name, const QDateTime& date, QString* reason)
{
    // Without this wait, the listing could miss an automatic snapshot still being written, and
    // both could pick the same second.
    WriterThread::waitForWrites();
    const QString body = stripMetaTags(html);
    const std::optional<QString> wantedName = normalizeVersionName(name);
    const QString folder = versionsFolderURL(sheet, project);
    // Only the newest snapshot is ever reused.
    const QList<Snapshot> versions = listVersionsIn(folder);
    if (!versions.isEmpty() && holdsText(versions.first(), body)) {
        const Snapshot& newest = versions.first();
        // The same text is already kept by hand, so nothing is written and the snapshot keeps any
        // name it has.
        if (!wantedName && newest.kind == Snapshot::Kind::manual)
            return newest;
        // An automatic or before-restore snapshot becomes a manual one under its own name, which
        // also takes it out of reach of pruning.
        if (!wantedName)
            return relabelVersion(newest, Snapshot::Kind::manual, newest.name, reason);
        // A newest snapshot that already has a name isn't renamed: control falls through and the
        // same text is written again under the wanted name.
        if (!newest.name)
            return relabelVersion(newest, Snapshot::Kind::manual, wantedName, reason);
    }
    return writeSnapshotFile(body, wantedName, uniqueSnapshotFileURL(folder, date, Snapshot::Kind::manual), reason);
}

void autoSnapshot(const SheetRef& sheet, const ProjectDoc& project, const QString& html)
{
    autoSnapshotIn(versionsFolderURL(sheet, project), html, Clock::current().now());
}

void autoSnapshotIn(const QString& folder, const QString& html, const QDateTime& now)
{
    // A newest time in the future holds snapshots back too.
    const std::optional<QDateTime> newest = newestSnapshotTime(folder);
    // This needs file names alone, so it comes before the listing that opens files. A newest
    // snapshot exactly as old as the interval no longer holds a new one back.
    if (newest && newest->secsTo(now) < autoSnapshotIntervalSeconds)
        return;
    const QString body = stripMetaTags(html);
    const QList<Snapshot> versions = listVersionsIn(folder);
    if (!versions.isEmpty() && holdsText(versions.first(), body))
        return;
    (void)writeSnapshotFile(body, std::nullopt, uniqueSnapshotFileURL(folder, now, Snapshot::Kind::automatic));
    // Runs after the write, so the new snapshot counts among those kept.
    pruneAutoSnapshotsIn(folder);
}

void autoSnapshotInBackground(const QString& folder, const QString& html, const QDateTime& now, QObject* receiver,
                              std::function<void()> done)
{
    // Captured by value, because the caller's arguments may be gone when the work runs.
    WriterThread::shared().run([folder, html, now, receiver = QPointer<QObject>(receiver), done = std::move(done)] {
        autoSnapshotIn(folder, html, now);
        // The receiver is looked at on the main thread only.
        return std::function<void()>([receiver, done] {
            if (receiver && done)
                done();
        });
    });
}

void pruneAutoSnapshots(const SheetRef& sheet, const ProjectDoc& project)
{
    pruneAutoSnapshotsIn(versionsFolderURL(sheet, project));
}

void pruneAutoSnapshotsIn(const QString& folder)
{
    qsizetype autos = 0;
    for (const Snapshot& snapshot : listVersionsIn(folder)) {
        // The count rises for automatic snapshots alone, and the list is newest first: with two
        // more of them than autoSnapshotsKept, the two oldest go.
        if (snapshot.kind == Snapshot::Kind::automatic && ++autos > autoSnapshotsKept)
            QFile::remove(snapshot.url);
    }
}

std::optional<Snapshot> relabelVersion(const Snapshot& snapshot, Snapshot::Kind kind,
                                       const std::optional<QString>& name, QString* reason)
{
    const std::optional<SnapshotFileName> fileName = parseSnapshotFileName(snapshot.url);
    if (!fileName)
        return std::nullopt;
    // Read before the write, which replaces this very file when the kind stays the same.
    const std::optional<QString> body = readVersionBody(snapshot);
    if (!body)
        return std::nullopt;
    // Keeping the timestamp text keeps the snapshot's place in the order of versions.
    const QString relabelled = QFileInfo(snapshot.url).dir().filePath(snapshotFileName(fileName->timestampText, kind));
    std::optional<Snapshot> result = writeSnapshotFile(*body, name, relabelled, reason);
    // The old file goes only once the new one is written and read back, so a failed write loses
    // nothing. When just the name changes, both paths are the same and removing would delete the
    // result.
    if (result && relabelled != snapshot.url)
        QFile::remove(snapshot.url);
    return result;
}

void deleteVersion(const Snapshot& snapshot)
{
    (void)trashOrRemove(snapshot.url);  // logged there
}
