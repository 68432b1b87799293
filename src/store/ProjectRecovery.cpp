#include "ProjectStore.h"

#include "AtomicFile.h"
#include "Clock.h"
#include "Log.h"
#include "ProjectManifest.h"
#include "ProjectPaths.h"
#include "WorkspaceModels.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

namespace ProjectStore {
namespace {

std::optional<QByteArray> readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// Copies a damaged file into the project's hidden folder under a dated name
// that nothing has yet, so recovery never destroys what it could not read.
// Returns the copy's path relative to the project, or nothing.
std::optional<QString> keepDamagedCopy(const QString& folder, const QString& path, const QString& label)
{
    const auto bytes = readBytes(path);
    if (!bytes)
        return std::nullopt;
    const QString hidden = ProjectPaths::hiddenFolder(folder);
    ensureDirectory(hidden);
    const QString stamp = Clock::current().now().toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString stem = label + u'-' + stamp;
    QString name = stem + QStringLiteral(".json");
    for (int number = 2; QFileInfo::exists(QDir(hidden).filePath(name)); ++number)
        name = stem + u'-' + QString::number(number) + QStringLiteral(".json");
    if (!AtomicFile::write(QDir(hidden).filePath(name), *bytes))
        return std::nullopt;
    return QStringLiteral(".tarnwicket/") + name;
}

QString keptNote(const std::optional<QString>& kept)
{
    return kept ? QStringLiteral("; the damaged manifest is kept as ") + *kept
                : QStringLiteral("; the damaged manifest could not be kept");
}

// A project made from nothing but its folder: the sheet files fill it.
ProjectPtr emptyProject(const QString& folder)
{
    const QDateTime now = Clock::current().now();
    return ProjectDoc::create({
        .id = QUuid::createUuid(),
        .folderURL = folder,
        .title = QFileInfo(folder).fileName(),
        .statuses = defaultStatuses(),
        .creationDate = now,
        .lastModifiedDate = now,
    });
}

}  // namespace

ProjectPtr recoverProject(const QString& folder)
{
    const QString name = QFileInfo(folder).fileName();
    const auto kept = keepDamagedCopy(folder, ProjectPaths::manifest(folder), QStringLiteral("project.damaged"));

    const QString backupPath = ProjectPaths::manifestBackup(folder);
    const auto backupBytes = readBytes(backupPath);
    if (const auto backup = backupBytes ? ProjectManifest::decode(*backupBytes) : std::nullopt) {
        ProjectPtr project = backup->makeProjectDoc(folder);
        reconcileSheets(*project);
        saveManifest(*project);
        Log::warning(Log::ProjectStore, name + QStringLiteral(": restored from .tarnwicket/project.backup.json")
                                            + keptNote(kept));
        return project;
    }

    // The rebuild replaces the copy too, so a copy that exists keeps its bytes.
    if (backupBytes)
        keepDamagedCopy(folder, backupPath, QStringLiteral("project.backup.damaged"));
    ProjectPtr project = emptyProject(folder);
    reconcileSheets(*project);
    saveManifest(*project);
    Log::warning(Log::ProjectStore, name + QStringLiteral(": no readable backup copy; rebuilt from the sheet files")
                                        + keptNote(kept));
    return project;
}

}  // namespace ProjectStore
