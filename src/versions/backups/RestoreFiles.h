#pragma once

#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>

// The file half of restoring a backup, off the main thread: the archive is
// unpacked into a temporary folder, its project folder found, its title and
// the library tag colours saved with it read, and every identifier of its
// manifest renewed in every text file and file name.
namespace RestoreFiles {

inline constexpr char UnreadableMessage[] = "The backup couldn't be opened. Is it a .zip made by Tarnwicket?";
inline constexpr char NotAProjectMessage[] = "There is no Tarnwicket project in this .zip.";

struct Failure {
    enum class Kind { Unreadable, NotAProject, File };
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

Result unpack(const QString& archive);

// The folder holding a project: the folder itself or one of its visible
// children; nothing deeper is searched. A "project.json" of another program
// (no title, no backup copy, no sheets) makes no project.
std::optional<QString> findProjectFolder(const QString& folder);

// Gives every UUID in the manifest text a new one, everywhere below the
// project folder. Returns an error, or empty.
QString renewIdentifiers(const QString& projectFolder, const QString& manifestText);

// Every UUID of the text (any case) that the map holds, upper-cased, becomes
// the map's value; others stay exactly as they are.
QString replaceIdentifiers(const QString& text, const QHash<QString, QString>& identifiers);

// Deepest paths first; paths of equal depth keep their order.
void sortDeepestFirst(QStringList& paths);

}  // namespace RestoreFiles
