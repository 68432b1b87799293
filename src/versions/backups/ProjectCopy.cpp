#include "ProjectCopy.h"

#include "FileBytes.h"
#include "FileNames.h"
#include "FolderTree.h"
#include "ProjectManifest.h"
#include "ProjectPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <cstring>

namespace Backups {

namespace {

// Rounds of taking the manifest again while sheets keep moving under it;
// after them the copy stays as it is rather than fail.
constexpr int maxRounds = 20;

QString sidecarOf(const QString& sheetFileName)
{
    return ProjectPaths::withoutExtension(sheetFileName) + QStringLiteral(".tiptap.json");
}

// A name the manifest gives a sheet file, taken only when it stays inside
// the sheets folder.
bool isPlainName(const QString& name)
{
    return !name.isEmpty() && !name.contains(u'/') && name != u"." && name != u"..";
}

// Copies the live file over the copy's (none when it is gone); false when
// the live folder no longer holds it.
bool fetch(const QString& from, const QString& to)
{
    QFile::remove(to);
    return FolderTree::copyFile(from, to).isEmpty();
}

}  // namespace

bool isInConsistentCopy(const QString& topEntryName)
{
    return topEntryName == QFileInfo(ProjectPaths::manifest(QString())).fileName()
        || topEntryName == QFileInfo(ProjectPaths::sheetsFolder(QString())).fileName();
}

QString copyManifestAndSheets(const QString& projectFolder, const QString& copy, const std::atomic<bool>* stop)
{
    if (const QFileInfo top(projectFolder); !top.isDir())
        return QStringLiteral("%1: %2").arg(projectFolder,
                                            QString::fromLocal8Bit(std::strerror(top.exists() ? ENOTDIR : ENOENT)));
    if (const QString error = ProjectStore::createDirectory(copy); !error.isEmpty())
        return QStringLiteral("%1: %2").arg(copy, error);
    const QString liveSheets = ProjectPaths::sheetsFolder(projectFolder);
    const QString copiedSheets = ProjectPaths::sheetsFolder(copy);
    if (const QFileInfo sheets(liveSheets); sheets.isDir() && !sheets.isSymLink()) {
        if (const QString error = FolderTree::copy(liveSheets, copiedSheets, {.inUse = true, .stop = stop});
            !error.isEmpty())
            return error;
    } else if (sheets.isFile() && !sheets.isSymLink()) {
        fetch(liveSheets, copiedSheets);  // no project's shape, yet kept as it is
    }
    const QString liveManifest = ProjectPaths::manifest(projectFolder);
    if (QFileInfo::exists(liveManifest)) {
        // Gone meanwhile, it is simply not in the copy.
        const QString error = FolderTree::copyFile(liveManifest, ProjectPaths::manifest(copy));
        if (!error.isEmpty() && QFileInfo::exists(liveManifest))
            return error;
    }

    for (int round = 0; round < maxRounds; ++round) {
        const std::optional<QByteArray> manifestBytes = FileBytes::read(ProjectPaths::manifest(projectFolder));
        if (!manifestBytes)
            return {};  // no manifest to match: the copy is what the folder held
        const std::optional<ProjectManifest> manifest = ProjectManifest::decode(*manifestBytes);
        if (!manifest)
            return {};
        // The copy is private and synced with its archive: no atomic write.
        if (const QString error = FileBytes::write(ProjectPaths::manifest(copy), *manifestBytes); !error.isEmpty())
            return error;

        QSet<QString> named;
        bool settled = true;
        for (const QString& name : manifest->sheetFileNames()) {
            if (!isPlainName(name))
                continue;
            named.insert(name);
            named.insert(sidecarOf(name));
            const QString copied = QDir(copiedSheets).filePath(name);
            if (QFileInfo::exists(copied))
                continue;
            QDir().mkpath(copiedSheets);
            if (!fetch(QDir(liveSheets).filePath(name), copied)) {
                settled = false;  // moved again since the manifest was read
                continue;
            }
            fetch(QDir(liveSheets).filePath(sidecarOf(name)), QDir(copiedSheets).filePath(sidecarOf(name)));
        }
        // What moved away while the folder was copied stays out of the copy.
        const QStringList copiedNames = QDir(copiedSheets).entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& name : copiedNames) {
            if (!named.contains(name) && !QFileInfo::exists(QDir(liveSheets).filePath(name)))
                QFile::remove(QDir(copiedSheets).filePath(name));
        }
        if (settled)
            return {};
    }
    return {};
}

}  // namespace Backups
