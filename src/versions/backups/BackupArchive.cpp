#include "BackupArchive.h"

#include "BackupsFolder.h"
#include "FileMove.h"
#include "FileNames.h"
#include "FolderTree.h"
#include "AtomicFile.h"
#include "JsonText.h"
#include "ProjectPaths.h"
#include "ZipWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace Backups {

namespace {

const QString MinutesFormat = QStringLiteral("yyyy-MM-dd HH.mm");
const QString SecondsFormat = QStringLiteral("yyyy-MM-dd HH.mm.ss");

// Names carry local wall-clock time with ASCII digits, whatever the locale.
QString formatted(const QDateTime& date, const QString& format)
{
    return QLocale::c().toString(date.toLocalTime(), format);
}

QDateTime distantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

QString zipPath(const QString& folder, const QString& base)
{
    return QDir(folder).filePath(base + QStringLiteral(".zip"));
}

// Adds the folder's entries below `prefix` (which ends in "/"): each folder
// before what it holds, names in a fixed order so archives are reproducible.
void addFolder(ZipWriter& zip, const QString& folder, const QString& prefix)
{
    zip.addFolder(prefix, QFileInfo(folder).lastModified());
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink())
            continue;
        if (entry.isDir())
            addFolder(zip, entry.filePath(), prefix + entry.fileName() + u'/');
        else if (entry.isFile())
            zip.addFile(prefix + entry.fileName(), entry.filePath(), ZipWriter::Compression::Deflated,
                        entry.lastModified());
    }
}

// Streams the archive of `folder` into `path`, synced once at the end and
// given the modification time `dated`.
QString writeArchive(const QString& folder, const QString& path, const QDateTime& dated)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    ZipWriter zip(file);
    addFolder(zip, folder, QFileInfo(folder).fileName() + u'/');
    const ZipWriter::Result result = zip.finish();
    if (!result.ok())
        return result.error;
    if (!file.flush())
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    if (::fdatasync(file.handle()) != 0)
        return QStringLiteral("cannot sync %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    if (!file.setFileTime(dated, QFileDevice::FileModificationTime))
        return QStringLiteral("cannot date %1: %2").arg(path, file.errorString());
    return {};
}

QString copyLibraryTags(const QString& libraryTags, const QString& copy)
{
    if (libraryTags.isEmpty() || !QFileInfo(libraryTags).isFile())
        return {};
    const QString hidden = ProjectPaths::hiddenFolder(copy);
    if (const QString error = ProjectStore::createDirectory(hidden); !error.isEmpty())
        return QStringLiteral("cannot make %1: %2").arg(hidden, error);
    // A project unpacked by hand from an earlier backup may already hold one.
    const QString target = QDir(hidden).filePath(QStringLiteral("library-tags.json"));
    QFile::remove(target);
    QFile source(libraryTags);
    if (!source.copy(target))
        return QStringLiteral("cannot copy %1: %2").arg(libraryTags, source.errorString());
    return {};
}

}  // namespace

QString backupArchiveName(const QString& title, const QDateTime& date, const QString& folder)
{
    const QString base = backupSafeName(title) + u' ';
    QString candidate = base + formatted(date, MinutesFormat);
    if (!ProjectPaths::existsAt(zipPath(folder, candidate)))
        return candidate + QStringLiteral(".zip");
    const QString seconds = base + formatted(date, SecondsFormat);
    candidate = seconds;
    for (int counter = 2; ProjectPaths::existsAt(zipPath(folder, candidate)); ++counter)
        candidate = seconds + u' ' + QString::number(counter);
    return candidate + QStringLiteral(".zip");
}

std::optional<QDateTime> backupDate(const QString& archivePath)
{
    static const QRegularExpression pattern(QStringLiteral("\\d{4}-\\d{2}-\\d{2} \\d{2}\\.\\d{2}(\\.\\d{2})?"));
    const QString name = ProjectPaths::withoutExtension(QFileInfo(archivePath).fileName());
    // The last occurrence: a title may carry a date of its own.
    for (qsizetype start = name.size() - 16; start >= 0; --start) {
        const QRegularExpressionMatch match =
            pattern.match(name, start, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!match.hasMatch())
            continue;
        const QString text = match.captured(0);
        const QDateTime date =
            QLocale::c().toDateTime(text, text.size() < 17 ? MinutesFormat : SecondsFormat);
        if (!date.isValid())
            return std::nullopt;
        return date;
    }
    return std::nullopt;
}

ArchiveResult zipProject(const QString& projectFolder, const QString& libraryTags, const QString& name,
                         const QString& destination, const QDateTime& copyStarted)
{
    const QString temporary = QDir(QDir::tempPath())
                                  .filePath(QStringLiteral("Tarnwicket Backup ") + JsonText::uuidText(QUuid::createUuid()));
    if (const QString error = ProjectStore::createDirectory(temporary); !error.isEmpty())
        return {{}, QStringLiteral("cannot make the temporary folder %1: %2").arg(temporary, error)};
    const auto removeTemporary = qScopeGuard([&] { QDir(temporary).removeRecursively(); });

    const QString copy = QDir(temporary).filePath(QFileInfo(projectFolder).fileName());
    if (const QString error = FolderTree::copy(projectFolder, copy); !error.isEmpty())
        return {{}, QStringLiteral("cannot copy the project: ") + error};
    if (const QString error = copyLibraryTags(libraryTags, copy); !error.isEmpty())
        return {{}, error};

    const QString archive = QDir(destination).filePath(name);
    const QString partial = archive + QStringLiteral(".partial");
    QFile::remove(partial);
    auto removePartial = qScopeGuard([&] { QFile::remove(partial); });
    // Dated when the copy began: edits saved while it was made are newer than
    // the archive, so the next change test finds them.
    if (const QString error = writeArchive(copy, partial, copyStarted); !error.isEmpty())
        return {{}, error};
    if (const int error = FileMove::renameWithoutReplacing(partial, archive); error != 0)
        return {{}, QStringLiteral("cannot put %1 in place: %2").arg(archive, QString::fromLocal8Bit(std::strerror(error)))};
    removePartial.dismiss();
    AtomicFile::syncFolder(destination);
    return {archive, {}};
}

QStringList backupZips(const QString& folder)
{
    QStringList zips;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        if (entry.suffix().compare(QStringLiteral("zip"), Qt::CaseInsensitive) == 0)
            zips.append(entry.filePath());
    }
    return zips;
}

QList<ProjectBackup> listBackups(const QString& root)
{
    QList<ProjectBackup> backups;
    const QFileInfoList folders =
        QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::NoSort);
    for (const QFileInfo& folder : folders) {
        const std::optional<QUuid> projectID = readMarker(folder.filePath());
        for (const QString& zip : backupZips(folder.filePath())) {
            const QFileInfo file(zip);
            ProjectBackup backup;
            backup.url = zip;
            backup.projectID = projectID;
            backup.projectTitle = folder.fileName();
            const QDateTime modified = file.lastModified();
            backup.date = backupDate(zip).value_or(modified.isValid() ? modified : distantPast());
            backup.size = file.exists() ? file.size() : 0;
            backups.append(backup);
        }
    }
    std::stable_sort(backups.begin(), backups.end(),
                     [](const ProjectBackup& a, const ProjectBackup& b) { return a.date > b.date; });
    return backups;
}

QList<BackupGroup> groupBackups(const QList<ProjectBackup>& backups)
{
    QList<BackupGroup> groups;
    for (const ProjectBackup& backup : backups) {
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const BackupGroup& g) { return g.projectTitle == backup.projectTitle; });
        if (group == groups.end())
            groups.append({backup.projectTitle, {backup}});
        else
            group->backups.append(backup);
    }
    const auto newer = [](const ProjectBackup& a, const ProjectBackup& b) { return a.date > b.date; };
    for (BackupGroup& group : groups)
        std::stable_sort(group.backups.begin(), group.backups.end(), newer);
    std::stable_sort(groups.begin(), groups.end(), [&](const BackupGroup& a, const BackupGroup& b) {
        return newer(a.backups.first(), b.backups.first());
    });
    return groups;
}

std::optional<ProjectBackup> latestBackup(const QUuid& projectID, const QString& root)
{
    for (const ProjectBackup& backup : listBackups(root)) {
        if (backup.projectID == projectID)
            return backup;
    }
    return std::nullopt;
}

}  // namespace Backups
