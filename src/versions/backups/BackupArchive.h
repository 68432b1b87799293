#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <atomic>
#include <optional>

// One backup is a ZIP archive of a whole project folder, with a copy of the
// library's tag colours, named after the project and the local time it was
// made: "My Novel 2025-05-01 14.30.zip".
namespace Backups {

// One archive as the listing sees it.
struct ProjectBackup {
    QString url;                    // the archive file
    std::optional<QUuid> projectID; // from the marker of the folder holding it
    QString projectTitle;           // the name of the folder holding it
    QDateTime date;
    qint64 size = 0;                // 0 when it cannot be read

    friend bool operator==(const ProjectBackup&, const ProjectBackup&) = default;
};

// The name the next archive of the project takes in its folder: with
// minutes, or with seconds when that is taken, then with " 2", " 3" ...
QString backupArchiveName(const QString& title, const QDateTime& date, const QString& folder);

// The date in an archive's file name (its last "yyyy-MM-dd HH.mm[.ss]", in
// local time); nothing when there is none or it is no valid date.
std::optional<QDateTime> backupDate(const QString& archivePath);

struct ArchiveResult {
    QString archive;  // the finished archive
    QString error;    // empty on success
};

// Archives the project folder as `destination`/`name`, reading its files
// straight from the project while the writer may be saving into them (see
// writeProjectZip: the archive's manifest names only sheets it holds), with
// the library's tag file, when there is one, as
// ".tarnwicket/library-tags.json". The archive is streamed into a partial
// file beside the destination, synced, dated `started` and renamed into
// place without replacing anything. On failure, or once `stop` is set,
// nothing new stays behind.
ArchiveResult zipProject(const QString& projectFolder, const QString& libraryTags, const QString& name,
                         const QString& destination, const QDateTime& started,
                         const std::atomic<bool>* stop = nullptr);

// Removes the partial archives that backups cut off (a killed process, a
// quit that could wait no longer) left in the per-project folders of the
// backups root: those of makers no longer running (TemporaryWork), and a
// day after they last changed those named "<title> <date>.zip.partial" by
// earlier versions; and in a folder without its marker, only the marker's own
// partial file. Returns the paths removed.
QStringList removeLeftovers(const QString& root);

// The ".zip" files (any letter case) of one folder, hidden ones left out.
QStringList backupZips(const QString& folder);

// Every archive of every per-project folder of the backups root, newest
// first (a stable sort). Never fails: what cannot be read counts as empty.
QList<ProjectBackup> listBackups(const QString& root);

struct BackupGroup {
    QString projectTitle;
    QList<ProjectBackup> backups;  // newest first
};

// The archives grouped by the name of their folder, newest first inside a
// group, and the group with the newest archive first.
QList<BackupGroup> groupBackups(const QList<ProjectBackup>& backups);

// The newest archive of the project whose marker holds the id.
std::optional<ProjectBackup> latestBackup(const QUuid& projectID, const QString& root);

}  // namespace Backups
