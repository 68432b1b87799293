/*
 * Lists, loads and writes the snapshot files of a sheet's folder. A listing goes from directory
 * entries to parsed names, then to the files' headers, and is sorted by time at the end. For a new
 * snapshot, uniqueSnapshotFileURL picks the path and makes the folder, then writeSnapshotFile puts
 * the header before the body and reads the result back. Nothing reserves the path between these
 * two steps, so they must not overlap with another writer of the same folder.
 */
#include "SnapshotFiles.h"

#include "AtomicFile.h"
#include "FileNames.h"
#include "Log.h"
#include "ProjectDoc.h"
#include "SheetRef.h"
#include "SnapshotFileName.h"
#include "SnapshotHeader.h"
#include "WordCounter.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

QString versionsFolderURL(const SheetRef& sheet, const ProjectDoc& project)
{
    return project.folderURL() + QStringLiteral("/versions/") + sheet.id().toString(QUuid::WithoutBraces).toUpper();
}

QStringList listSnapshotFiles(const QString& folder)
{
    // A sheet's versions are read and written only in a folder of the
    // project, never through a symbolic link that could lead anywhere.
    if (QFileInfo(folder).isSymLink())
        return {};
    // Without QDir::Hidden, names that begin with "." stay out.
    const QDir dir(folder, QString(), QDir::Unsorted, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    QStringList files;
    for (const QFileInfo& entry : dir.entryInfoList()) {
        if (entry.suffix().toLower() == u"html" && !entry.isSymLink())
            files.append(entry.filePath());
    }
    return files;
}

std::optional<Snapshot> loadSnapshot(const QString& path)
{
    // The name alone decides: a file whose header can't be read still becomes a snapshot, with 0
    // words and no name.
    const std::optional<SnapshotFileName> fileName = parseSnapshotFileName(path);
    if (!fileName)
        return std::nullopt;
    const SnapshotHeader header = readSnapshotHeader(path);
    return Snapshot{QFileInfo(path).completeBaseName(), path, fileName->timestamp, fileName->kind,
                    header.wordCount, header.name};
}

QList<Snapshot> listVersionsIn(const QString& folder)
{
    QList<Snapshot> versions;
    for (const QString& file : listSnapshotFiles(folder)) {
        if (std::optional<Snapshot> snapshot = loadSnapshot(file))
            versions.append(std::move(*snapshot));
    }
    // The comparison must stay strict, since the sort needs equal timestamps to count as neither
    // before the other.
    std::stable_sort(versions.begin(), versions.end(),
                     [](const Snapshot& a, const Snapshot& b) { return a.timestamp > b.timestamp; });
    return versions;
}

QList<Snapshot> listVersions(const SheetRef& sheet, const ProjectDoc& project)
{
    return listVersionsIn(versionsFolderURL(sheet, project));
}

QString uniqueSnapshotFileURL(const QString& folder, const QDateTime& date, Snapshot::Kind kind)
{
    // A folder that cannot be made shows up as the write's failure.
    ProjectStore::ensureDirectory(folder);
    // Seconds are gathered whatever the kind, because relabelling changes the kind and keeps the
    // timestamp: two files sharing a second could end up at one path.
    QSet<QString> used;
    for (const QString& file : listSnapshotFiles(folder)) {
        if (const std::optional<SnapshotFileName> fileName = parseSnapshotFileName(file))
            used.insert(fileName->timestampText);
    }
    QDateTime second = QDateTime::fromSecsSinceEpoch(date.toSecsSinceEpoch(), Qt::UTC);
    QString timestampText = formatSnapshotTimestamp(second);
    // With 091500Z and 091501Z taken on a day, a date of 09:15:00.700 first drops to 09:15:00 and
    // then moves on to 091502Z.
    while (used.contains(timestampText)) {
        second = second.addSecs(1);
        timestampText = formatSnapshotTimestamp(second);
    }
    return QDir(folder).filePath(snapshotFileName(timestampText, kind));
}

namespace {

// The system's reason alone, for a short message: the atomic writer names
// the file first and its reason after it.
QString systemReason(const QString& error, const QString& path)
{
    const qsizetype named = error.indexOf(path);
    // For the path "/v/a.html", the error "/v/a.html: disk full" gives "disk full": the two
    // characters after the path go too. An error that doesn't hold the path is passed on whole.
    return named < 0 ? error : error.mid(named + path.size()).remove(0, 2);
}

}  // namespace

std::optional<Snapshot> writeSnapshotFile(const QString& html, const std::optional<QString>& name, const QString& path,
                                          QString* reason)
{
    const QString text = snapshotHeaderText(countWordsInHTML(html), name) + html;
    // Checked before the write because listSnapshotFiles gives nothing for a linked folder, so a
    // snapshot written there would not be listed.
    if (QFileInfo(QFileInfo(path).absolutePath()).isSymLink()) {
        Log::warning(Log::Versions, QStringLiteral("couldn't write %1: its folder is a symbolic link").arg(path));
        if (reason)
            *reason = QStringLiteral("its folder is a symbolic link");
        return std::nullopt;
    }
    if (const AtomicFile::Result written = AtomicFile::write(path, text.toUtf8()); !written) {
        Log::warning(Log::Versions,
                     QStringLiteral("couldn't write %1: %2").arg(QFileInfo(path).fileName(), written.error));
        if (reason)
            *reason = systemReason(written.error, path);
        return std::nullopt;
    }
    // This goes through the name again, so a path whose name does not parse gives nothing even
    // though the file was written.
    return loadSnapshot(path);
}
