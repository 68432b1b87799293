#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

// The file half of restoring a backup, off the main thread: the archive's
// project folder is found and its title, identifiers and the library tag
// colours saved with it are read from the archive itself; then, once the
// disks have shown room for it, that folder alone is unpacked into a
// temporary folder one entry at a time, every identifier of its manifest
// renewed in every text file and file name on the way. Any entry that is not
// whole (by its checksum, its sizes, its headers) refuses the whole restore,
// and nothing of it is left behind.
namespace RestoreFiles {

inline constexpr char UnreadableMessage[] = "The backup couldn't be opened. Is it a .zip made by Tarnwicket?";
inline constexpr char NotAProjectMessage[] = "There is no Tarnwicket project in this .zip.";
// The space it needs, the space free, and a folder on the disk short of it.
inline constexpr char NoSpaceMessage[] =
    "There isn't enough free space to restore this backup: it needs %1, and only %2 is free on the disk of %3.";
// The damaged entry's name in the archive.
inline constexpr char DamagedEntryMessage[] =
    "The backup is damaged: “%1” is not as it was saved, so nothing was restored.";
// A file that starts as a zip but whose end is missing: cut off while it was
// written or copied.
inline constexpr char IncompleteMessage[] =
    "The backup is damaged or incomplete: its end is missing, so nothing was restored.";
// An entry name the archive lists twice, whose two copies cannot both be right.
inline constexpr char RepeatedEntryMessage[] =
    "The backup is damaged: it holds “%1” twice, so nothing was restored.";
// A sheet the manifest names whose file the archive holds only under a name
// that leads out of the project ("Novel/sheets/../../Chapter.html"), which
// no restore writes.
inline constexpr char SheetOutsideMessage[] =
    "The backup is damaged: it holds the sheet “%1” under a name leading outside the project, so nothing was restored.";
inline constexpr char EntryTooLargeMessage[] =
    "The backup is damaged: “%1” claims more than its data can hold, so nothing was restored.";

struct Failure {
    enum class Kind { Unreadable, Incomplete, NotAProject, NoSpace, DamagedEntry, RepeatedEntry, EntryTooLarge, File };
    Kind kind = Kind::File;
    QString message;  // for the writer
};

struct Unpacked {
    QString temporary;  // "Tarnwicket Restore <maker>-<UUID>" in the temporary folder
    QString folder;     // the project folder inside it (maybe the same)
    QString title;      // as archived; never the temporary folder's name
    QMap<QString, QString> tagColors;
};

struct Result {
    std::optional<Unpacked> unpacked;
    Failure failure;  // when there is nothing unpacked
};

// The bytes this user may still write on the disk holding a folder; nothing
// when the system does not say.
std::optional<qint64> freeSpace(const QString& folder);

struct Options {
    // The library the project moves into: its disk must hold the project too.
    QString library;
    // Asked for the temporary folder and the library (tests make a disk small).
    std::function<std::optional<qint64>(const QString& folder)> freeSpace = RestoreFiles::freeSpace;
};

Result unpack(const QString& archive, const Options& options = {});

// Every UUID of the text (any case) that the map holds (by its upper-case
// form) becomes the map's value; others stay exactly as they are. With a
// piece size, the text is taken in pieces of that size, as a large file is.
QByteArray replaceIdentifiers(QByteArrayView text, const QHash<QByteArray, QByteArray>& identifiers,
                              qsizetype piece = 0);

}  // namespace RestoreFiles
