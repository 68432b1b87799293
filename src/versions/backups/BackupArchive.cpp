/*
 * Names, writes, lists and tidies up the zip archives of project backups. An archive is written
 * under a partial name and renamed once complete, so an unfinished one does not appear under its
 * final name. The date put into the name is read back later and orders the listing, with the
 * file's modified time as the fallback. Grouping and the search for a project's latest backup
 * build on that listing, and a cleanup pass removes partial files left by interrupted runs.
 */
#include "BackupArchive.h"

#include "BackupsFolder.h"
#include "FileMove.h"
#include "FileNames.h"
#include "ProjectLinks.h"
#include "TemporaryWork.h"
#include "AtomicFile.h"
#include "ProjectPaths.h"
#include "ProjectZip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>
#include <cstring>

namespace Backups {

namespace {

// Texts in these formats are 16 and 19 characters long; backupDate depends on both lengths.
const QString MinutesFormat = QStringLiteral("yyyy-MM-dd HH.mm");
const QString SecondsFormat = QStringLiteral("yyyy-MM-dd HH.mm.ss");

// Names carry local wall-clock time with ASCII digits, whatever the locale.
QString formatted(const QDateTime& date, const QString& format)
{
    return QLocale::c().toString(date.toLocalTime(), format);
}

// Stands in when a file has neither a date in its name nor a modified time, and sorts it last.
QDateTime distantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

QString zipPath(const QString& folder, const QString& base)
{
    return QDir(folder).filePath(base + QStringLiteral(".zip"));
}

}  // namespace

// At 14:30:07 the name ends in "14.30"; if that is taken, in "14.30.07", then in "14.30.07 2" and
// so on. The check does not reserve the name: zipProject's rename has the final say.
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
        // Starts where the shortest date would just fit and steps towards the front. A date with
        // seconds is found three steps on, one followed by " 2" after five. Names under 16
        // characters never enter the loop.
        const QRegularExpressionMatch match =
            pattern.match(name, start, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!match.hasMatch())
            continue;
        const QString text = match.captured(0);
        // The text is read as local time, as it was written.
        const QDateTime date =
            QLocale::c().toDateTime(text, text.size() < 17 ? MinutesFormat : SecondsFormat);
        // Digits in the right shape but with an impossible value, such as month 13, end the
        // search; an earlier date in the title is not used instead.
        if (!date.isValid())
            return std::nullopt;
        return date;
    }
    return std::nullopt;
}

ArchiveResult zipProject(const QString& projectFolder, const QString& libraryTags, const QString& name,
                         const QString& destination, const QDateTime& started, const std::atomic<bool>* stop)
{
    // Reading would follow the link out of the library, as the loader will not.
    if (const auto linked = ProjectStore::linkedEntry(projectFolder))
        return {{}, QStringLiteral("cannot back up %1: %2 in %3 is a symbolic link")
                        .arg(projectFolder, *linked, QFileInfo(projectFolder).fileName())};
    // Checked before anything is written; the zip writer receives the same flag, which may be
    // null.
    if (stop && stop->load())
        return {{}, QStringLiteral("the backup was stopped")};
    // A missing tags file is no error: the project is then archived without one.
    const QString tags = !libraryTags.isEmpty() && QFileInfo(libraryTags).isFile() ? libraryTags : QString();
    const QString archive = QDir(destination).filePath(name);
    const QString partial = TemporaryWork::partialPath(archive);
    // Set up before the writing starts, so each failed return from here on removes the partial
    // file.
    auto removePartial = qScopeGuard([&] { QFile::remove(partial); });
    // Dated when the backup began: edits saved while it was made are newer
    // than the archive, so the next change test finds them.
    if (const QString error = writeProjectZip(projectFolder, tags, partial, started, stop); !error.isEmpty())
        return {{}, error};
    // Refuses to replace, so an archive that took the name in the meantime is kept and this backup
    // reports the error.
    if (const int error = FileMove::renameWithoutReplacing(partial, archive); error != 0)
        return {{}, QStringLiteral("cannot put %1 in place: %2").arg(archive, QString::fromLocal8Bit(std::strerror(error)))};
    // After the rename the partial path no longer belongs to this call.
    removePartial.dismiss();
    AtomicFile::syncFolder(destination);
    return {archive, {}};
}

QStringList removeLeftovers(const QString& root)
{
    QStringList removed = TemporaryWork::removeLeftovers(root);
    const QDateTime dayAgo = QDateTime::currentDateTimeUtc().addDays(-1);
    // Linked folders are left out, so the cleanup does not delete through a link.
    const QFileInfoList folders =
        QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::NoSort);
    for (const QFileInfo& folder : folders) {
        // Without a readable marker the folder may be someone else's, so its other files are not
        // touched.
        if (!readMarker(folder.filePath())) {
            // A backup cut off while it wrote the marker of a new folder
            // leaves only the marker's own partial file: that much is ours.
            const QStringList markerLeftovers = QDir(folder.filePath())
                                                    .entryList({QString::fromLatin1(MarkerName) + QStringLiteral(".partial-*")},
                                                               QDir::Files | QDir::Hidden | QDir::System);
            removed += TemporaryWork::removeLeftovers(folder.filePath(), markerLeftovers);
            continue;
        }
        removed += TemporaryWork::removeLeftovers(folder.filePath());
        // These partial names carry no suffix of their own, so a file must also be a day old and
        // have a backup's date in its name before it is deleted.
        const QFileInfoList earlier = QDir(folder.filePath()).entryInfoList({QStringLiteral("*.zip.partial")}, QDir::Files);
        for (const QFileInfo& partial : earlier) {
            // Only under the dated name a backup gives its archive: the
            // writer's own "draft.zip.partial" stays.
            if (!partial.isSymLink() && partial.lastModified() < dayAgo && backupDate(partial.filePath())
                && QFile::remove(partial.filePath()))
                removed.append(partial.filePath());
        }
    }
    return removed;
}

QStringList backupZips(const QString& folder)
{
    QStringList zips;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        // Only the last suffix counts: "a.ZIP" is taken and "a.zip.partial" is not. The result is
        // in no particular order.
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
        // Read once for the whole folder. Archives in a folder without a marker are still listed,
        // but with no project id.
        const std::optional<QUuid> projectID = readMarker(folder.filePath());
        for (const QString& zip : backupZips(folder.filePath())) {
            const QFileInfo file(zip);
            ProjectBackup backup;
            backup.url = zip;
            backup.projectID = projectID;
            backup.projectTitle = folder.fileName();
            const QDateTime modified = file.lastModified();
            // The name comes first because a copied or moved archive can lose its modified time.
            backup.date = backupDate(zip).value_or(modified.isValid() ? modified : distantPast());
            // The file may have vanished since the folder was read.
            backup.size = file.exists() ? file.size() : 0;
            backups.append(backup);
        }
    }
    // Newest first, which latestBackup relies on.
    std::stable_sort(backups.begin(), backups.end(),
                     [](const ProjectBackup& a, const ProjectBackup& b) { return a.date > b.date; });
    return backups;
}

QList<BackupGroup> groupBackups(const QList<ProjectBackup>& backups)
{
    QList<BackupGroup> groups;
    for (const ProjectBackup& backup : backups) {
        // A group is created together with its first backup, so none is empty and first() below is
        // valid.
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const BackupGroup& g) { return g.projectTitle == backup.projectTitle; });
        if (group == groups.end())
            groups.append({backup.projectTitle, {backup}});
        else
            group->backups.append(backup);
    }
    const auto newer = [](const ProjectBackup& a, const ProjectBackup& b) { return a.date > b.date; };
    // Must run before the groups are sorted: they are compared by their first backup, which has to
    // be the newest by then. The input may therefore come in any order.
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
        // An archive without a project id never equals the wanted one. The first match is the
        // newest, so the loop can stop there.
        if (backup.projectID == projectID)
            return backup;
    }
    return std::nullopt;
}

}  // namespace Backups
