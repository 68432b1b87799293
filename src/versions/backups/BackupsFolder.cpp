/*
 * Settles which root folder backups go to, and finds or makes one project's folder inside it. The
 * root is looked for in a per-run memory first, then in the stored user default, and last falls
 * back to the default path. Choosing a folder fills both the memory and the stored value,
 * resetting clears both, and forgetting clears the memory alone. Project folders are recognised by
 * their marker and not by name, so the title matters only when a new folder is made.
 */
#include "BackupsFolder.h"

#include "AtomicFile.h"
#include "FileNames.h"
#include "FolderPanel.h"
#include "Graphemes.h"
#include "JsonText.h"
#include "Log.h"
#include "ProjectPaths.h"
#include "StrictUtf8.h"
#include "UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

namespace Backups {

namespace {

constexpr qsizetype MaxNameLength = 80;

// The chosen folder once it has been used in this run.
std::optional<QString>& accessedBackupsFolder()
{
    // Handed out by reference: callers fill and clear this one static through the accessor.
    static std::optional<QString> folder;
    return folder;
}

QString tr(const char* text)
{
    return QCoreApplication::translate("Backups", text);
}

// A leading dot would hide the folder, and the listing in projectBackupFolder passes hidden
// entries by, so its marker would not be found again.
bool isTrimmed(QChar c)
{
    return c.isSpace() || c == u'.';
}

// Whether the folder is the library root or lies inside it, links resolved.
bool liesInLibrary(const QString& folder, const QString& libraryRoot)
{
    if (libraryRoot.isEmpty())
        return false;
    const QString root = QFileInfo(libraryRoot).canonicalFilePath();
    const QString path = QFileInfo(folder).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, so a missing folder or library
    // counts as outside.
    if (root.isEmpty() || path.isEmpty())
        return false;
    // The slash keeps a sibling out: with the root /a/Lib, the folder /a/Lib2 is not inside.
    return path == root || path.startsWith(root + u'/');
}

}  // namespace

// Replaces first and trims second, so "..A/B: draft. " becomes "..A-B- draft. " and then "A-B-
// draft". A title of slashes alone turns into dashes and is kept.
QString backupSafeName(const QString& title)
{
    static const QString forbidden = QStringLiteral("/\\:?%*|\"<>");
    QString name = title;
    for (QChar& c : name) {
        if (forbidden.contains(c))
            c = u'-';
    }
    qsizetype start = 0;
    qsizetype end = name.size();
    while (start < end && isTrimmed(name.at(start)))
        ++start;
    while (end > start && isTrimmed(name.at(end - 1)))
        --end;
    // Reached by an empty title and by one made of blanks and dots alone.
    if (start == end)
        return QStringLiteral("Untitled Project");
    return Graphemes::left(QStringView(name).sliced(start, end - start), MaxNameLength).toString();
}

QString defaultBackupsFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(data).filePath(QStringLiteral("Tarnwicket/Backups"));
}

bool hasChosenBackupsFolder()
{
    return UserDefaults::standard().dataValue(FolderKey).has_value();
}

std::optional<QString> chosenBackupsFolder(const QString& libraryRoot)
{
    // A folder already used in this run is returned without looking at the disk or at libraryRoot
    // again.
    if (accessedBackupsFolder())
        return accessedBackupsFolder();
    const auto stored = UserDefaults::standard().dataValue(FolderKey);
    if (!stored || stored->isEmpty())
        return std::nullopt;
    const QString folder = QString::fromUtf8(*stored);
    // The stored choice is left in place here, so a folder that is missing now can be used once it
    // is back.
    if (!QFileInfo(folder).isAbsolute() || !ProjectPaths::existsAt(folder))
        return std::nullopt;
    if (liesInLibrary(folder, libraryRoot)) {
        // Once per run: every backup asks again.
        static QSet<QString> reported;
        if (!reported.contains(folder)) {
            reported.insert(folder);
            Log::warning(Log::Backup, QStringLiteral("the chosen backups folder %1 lies inside the library %2; "
                                                     "using the default folder")
                                          .arg(folder, libraryRoot));
        }
        return std::nullopt;
    }
    // Set only after the checks above, since later calls skip them.
    accessedBackupsFolder() = folder;
    return folder;
}

QString currentBackupsFolder(const QString& libraryRoot)
{
    return chosenBackupsFolder(libraryRoot).value_or(defaultBackupsFolder());
}

// Cancelling returns both fields empty, a refusal fills only the refusal, and success fills only
// the folder.
FolderChoice chooseBackupsFolder(FolderPanel& panel, const QString& libraryRoot)
{
    FolderPanel::Request request;
    request.title = tr("Choose a Backup Folder");
    request.message = tr("Tarnwicket keeps its backups here. Backups already made stay where they are.");
    request.prompt = tr("Choose");
    request.startFolder = currentBackupsFolder(libraryRoot);
    const std::optional<QString> chosen = panel.chooseFolder(request);
    if (!chosen || chosen->isEmpty())
        return {};
    // Made absolute because chosenBackupsFolder ignores a stored path that is relative.
    const QString folder = QFileInfo(*chosen).absoluteFilePath();
    // Checked before anything is cleared or stored, which is what keeps the earlier choice on a
    // refusal.
    if (liesInLibrary(folder, libraryRoot)) {
        return {std::nullopt, tr("Backups can't be kept inside your library. Choose a folder outside “%1”.")
                                  .arg(QDir::toNativeSeparators(libraryRoot))};
    }
    resetBackupsFolder();
    UserDefaults::standard().setValue(FolderKey, folder.toUtf8());
    accessedBackupsFolder() = folder;
    return {folder, {}};
}

void resetBackupsFolder()
{
    accessedBackupsFolder().reset();
    UserDefaults::standard().remove(FolderKey);
}

void forgetUsedBackupsFolder()
{
    accessedBackupsFolder().reset();
}

std::optional<QUuid> readMarker(const QString& projectBackupFolder)
{
    const auto text = StrictUtf8::readFile(QDir(projectBackupFolder).filePath(MarkerName));
    if (!text)
        return std::nullopt;
    return JsonText::parseUuid(text->trimmed());
}

FolderResult projectBackupFolder(const QUuid& projectID, const QString& title, const QString& root)
{
    // The root must exist first: mkdir below makes a single level only.
    if (const QString error = ProjectStore::createDirectory(root); !error.isEmpty())
        return {{}, QStringLiteral("cannot make the backups folder %1: %2").arg(root, error)};

    const QDir rootDir(root);
    // Hidden entries and links are no project's folder.
    const QStringList entries = rootDir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                                                  QDir::NoSort);
    for (const QString& entry : entries) {
        const QString folder = rootDir.filePath(entry);
        // An entry without a readable marker gives an empty optional, which equals no id, so stray
        // files and folders are skipped.
        if (readMarker(folder) == projectID)
            return {folder, {}};
    }

    const QString name = backupSafeName(title);
    QString folder = rootDir.filePath(name);
    // For the title "Song" this tries "Song", "Song 2", "Song 3" and so on.
    for (int counter = 2; ProjectPaths::existsAt(folder); ++counter)
        folder = rootDir.filePath(name + u' ' + QString::number(counter));
    // mkdir also fails when the folder has appeared since the check, so a folder made by someone
    // else is not taken over.
    if (!QDir().mkdir(folder))
        return {{}, QStringLiteral("cannot make the backup folder %1").arg(folder)};
    // Later calls know the folder only by this marker; without it they would make another.
    const auto written = AtomicFile::write(QDir(folder).filePath(MarkerName), JsonText::uuidText(projectID).toUtf8());
    if (!written)
        return {{}, written.error};
    return {folder, {}};
}

}  // namespace Backups
