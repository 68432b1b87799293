/*
 * Finds the folder that holds the library and remembers it in the user defaults. Resolution tries
 * the stored root, then the default folder under Documents, then the folder panel, and stops at
 * the first that gives a path. A default or chosen folder is saved on the way, so the next run
 * finds it in the first step. The stored form is a folder plus a subpath: saving splits the root
 * into the two, and reading joins them again.
 */
#include "LibraryRoot.h"

#include "AtomicFile.h"
#include "FileNames.h"
#include "FolderPanel.h"
#include "StrictUtf8.h"
#include "UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString bookmarkKey = QStringLiteral("workspaceRootBookmark");
const QString subpathKey = QStringLiteral("workspaceRootSubpath");
const QString productFolder = QStringLiteral("Tarnwicket");

// The free functions and members here share one translation context, named explicitly because the
// class is no QObject.
QString tr(const char* text)
{
    return QCoreApplication::translate("LibraryRoot", text);
}

// The path with symbolic links resolved where it exists, standardised either way.
QString resolvedPath(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

QString defaultRoot()
{
    return QDir(ProjectStore::documentsFolder()).filePath(productFolder);
}

}  // namespace

// The panel is held by reference and must outlive this object.
LibraryRoot::LibraryRoot(FolderPanel& panel, Alert alert) : m_panel(panel), m_alert(std::move(alert)) {}

std::optional<QString> LibraryRoot::resolveWithoutFallback()
{
    if (auto stored = storedWorkspaceRoot())
        return stored;
    const QString candidate = defaultRoot();
    // Preferences found unreadable at start may have named another root: the
    // writer chooses again rather than having it replaced without a word.
    if (isWritableFolder(candidate) && !UserDefaults::standard().startedFromDamagedFile()) {
        // Folder and root are the same here, so the stored subpath is empty and the next run takes
        // the folder itself as root.
        saveWorkspaceRootBookmark(candidate, candidate);
        return candidate;
    }
    if (const auto choice = chooseWorkspaceRoot(candidate)) {
        saveWorkspaceRootBookmark(choice->folder, choice->root);
        return choice->root;
    }
    return std::nullopt;
}

QString LibraryRoot::resolveWorkspaceRoot()
{
    if (auto root = resolveWithoutFallback())
        return *root;
    // Nothing is remembered, so the next run asks again and will not open
    // this folder on its own: the writer must know where this run writes.
    const QString fallback = fallbackWorkspaceRoot();
    // The alert comes before the return, so the writer has read the location before the caller
    // gets the folder.
    m_alert(tr("No Writing Folder Chosen"),
            tr("For now Tarnwicket keeps your writing in “%1”. Next time Tarnwicket asks for a writing folder; "
               "choose this one to keep working with what you write today.")
                .arg(QDir::toNativeSeparators(fallback)));
    return fallback;
}

std::optional<QString> LibraryRoot::resolveWorkspaceRootForOnboarding()
{
    return resolveWithoutFallback();
}

std::optional<QString> LibraryRoot::storedWorkspaceRoot() const
{
    const auto bookmark = UserDefaults::standard().dataValue(bookmarkKey);
    if (!bookmark)
        return std::nullopt;
    // The stored path stands in for a bookmark: it resolves while the folder exists.
    const auto folder = StrictUtf8::decode(*bookmark);
    // A value that does not decode, is relative or no longer names a folder counts as nothing
    // remembered, and resolution goes on to the default folder.
    if (!folder || !QDir::isAbsolutePath(*folder) || !QFileInfo(*folder).isDir())
        return std::nullopt;
    const QString subpath = UserDefaults::standard().stringValue(subpathKey).value_or(QString());
    const QString root = subpath.isEmpty() ? QDir::cleanPath(*folder) : QDir(*folder).filePath(subpath);
    // The folder was just found to exist, so only the part below it may need making.
    ProjectStore::ensureDirectory(root);
    return root;
}

std::optional<LibraryRoot::Choice> LibraryRoot::chooseWorkspaceRoot(const QString& startFolder)
{
    const auto chosen = m_panel.chooseFolder({
        .title = tr("Choose Your Writing Folder"),
        .message = tr("Tarnwicket will create a “Tarnwicket” folder here to store all your writing."),
        .prompt = tr("Create Tarnwicket Here"),
        .startFolder = startFolder,
        .size = QSize(620, 420),
    });
    // An empty path is treated like a cancelled panel; it would otherwise be taken as a folder
    // name.
    if (!chosen || chosen->isEmpty())
        return std::nullopt;
    const QString folder = *chosen;
    const bool isDocuments = resolvedPath(folder) == resolvedPath(ProjectStore::documentsFolder());
    const QString root = isDocuments ? QDir(folder).filePath(productFolder) : folder;
    ProjectStore::ensureDirectory(root);
    return Choice{folder, root};
}

QString LibraryRoot::fallbackWorkspaceRoot()
{
    // Qt gives an empty string when it can determine no such location, hence the check before the
    // folder is made.
    QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (base.isEmpty() || !QDir().mkpath(base))
        base = QDir::tempPath();
    const QString root = QDir(base).filePath(productFolder);
    ProjectStore::ensureDirectory(root);
    return root;
}

void LibraryRoot::saveWorkspaceRootBookmark(const QString& folder, const QString& root)
{
    const QString folderPath = resolvedPath(folder);
    const QString rootPath = resolvedPath(root);
    // For folder /home/u/Documents and root /home/u/Documents/Notes the rest is "/Notes", stored
    // as "Notes"; when both are equal it is empty.
    QString subpath = rootPath.startsWith(folderPath) ? rootPath.mid(folderPath.size()) : QString();
    // A leading slash has to go because QDir::filePath returns an absolute path unchanged, and the
    // root would lose its folder when read back.
    while (subpath.startsWith(u'/'))
        subpath.remove(0, 1);
    while (subpath.endsWith(u'/'))
        subpath.chop(1);
    // The folder as named (a link stays a link), like a bookmark of it.
    UserDefaults::standard().setValue(bookmarkKey, QDir::cleanPath(QFileInfo(folder).absoluteFilePath()).toUtf8());
    // Written even when empty, so the subpath of an earlier choice is not joined to the new
    // folder.
    UserDefaults::standard().setValue(subpathKey, subpath);
}

bool LibraryRoot::isWritableFolder(const QString& folder)
{
    // Makes the folder, with any missing parents, as a side effect; it stays even if the probe
    // then fails.
    if (!QDir().mkpath(folder))
        return false;
    const QString probe = QDir(folder).filePath(QStringLiteral(".tw-write-probe"));
    // Actually writing an empty file tests what permission flags alone may not show; the probe is
    // removed again on success.
    if (!AtomicFile::write(probe, QByteArray()))
        return false;
    QFile::remove(probe);
    return true;
}

bool LibraryRoot::hasWorkspaceRootBookmark()
{
    // Looks only for the stored key, so it can be true while storedWorkspaceRoot gives nothing
    // because the folder is gone.
    return UserDefaults::standard().dataValue(bookmarkKey).has_value();
}
