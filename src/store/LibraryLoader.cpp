#include "ProjectStore.h"

#include "LocalizedOrder.h"
#include "Log.h"
#include "ProjectIdentity.h"
#include "ProjectManifest.h"
#include "ProjectPaths.h"
#include "SheetReconciler.h"
#include "TagLibrary.h"
#include "WorkspaceModels.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <optional>

namespace ProjectStore {
namespace {

// What a folder holds, read and decoded off the main thread; the model is
// built from it on the main thread.
struct FolderScan {
    QString folder;
    bool hasManifest = false;  // a readable "project.json"
    std::optional<ProjectManifest> manifest;
    SheetsListing sheets;
};

FolderScan scanFolder(const QString& folder)
{
    FolderScan scan;
    scan.folder = folder;
    const QString manifestPath = ProjectPaths::manifest(folder);
    if (!QFileInfo::exists(manifestPath))
        return scan;
    QFile file(manifestPath);
    if (!file.open(QIODevice::ReadOnly))
        return scan;
    scan.hasManifest = true;
    scan.manifest = ProjectManifest::decode(file.readAll());
    if (scan.manifest)
        scan.sheets = listSheetsFolder(folder, scan.manifest->sheetFileNames());
    return scan;
}

// The project of the folder, or null when the folder holds none.
ProjectPtr loadProject(const FolderScan& scan)
{
    if (!scan.hasManifest)
        return nullptr;
    if (!scan.manifest) {
        Log::warning(Log::ProjectStore, QStringLiteral("manifest decode failed at ") + QFileInfo(scan.folder).fileName()
                                            + QStringLiteral("; attempting recovery"));
        return recoverProject(scan.folder);
    }
    ProjectPtr project = scan.manifest->makeProjectDoc(scan.folder);
    reconcileSheets(*project, scan.sheets);
    return project;
}

// The visible folders of the root, sorted by code point.
QStringList projectFolders(const QString& root)
{
    QStringList folders;
    // Without QDir::Hidden the listing leaves out dot folders.
    for (const QFileInfo& entry : QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted))
        folders.append(entry.absoluteFilePath());
    std::sort(folders.begin(), folders.end());
    return folders;
}

// The sheet and group ids of the projects loaded so far; only a copied
// project, rare, needs them.
QSet<QUuid> itemIDs(const QList<ProjectPtr>& projects)
{
    QSet<QUuid> ids;
    for (const ProjectPtr& project : projects)
        ids.unite(ProjectIdentity::itemIDs(*project));
    return ids;
}

QMap<QString, QString> loadTagColors(const QString& root)
{
    QFile file(ProjectPaths::tagLibrary(root));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return TagLibrary::decode(file.readAll()).value_or(QMap<QString, QString>());
}

}  // namespace

WorkspacePtr loadWorkspace(const QString& root)
{
    ensureDirectory(root);
    WorkspacePtr workspace = Workspace::create(root);

    QList<ProjectPtr> projects;
    QSet<QUuid> projectIDs;
    // Reading and decoding manifests takes most of a load; the folders are
    // independent, so that part runs on every core.
    for (const FolderScan& scan : QtConcurrent::blockingMapped(projectFolders(root), scanFolder)) {
        ProjectPtr project = loadProject(scan);
        if (!project)
            continue;
        if (projectIDs.contains(project->id()))
            project = ProjectIdentity::withOwnIdentity(*project, itemIDs(projects));
        projectIDs.insert(project->id());
        projects.append(project);
    }
    sortProjectsByTitle(projects);
    workspace->setProjects(projects);
    workspace->setTagColors(loadTagColors(root));
    return workspace;
}

void sortProjectsByTitle(QList<ProjectPtr>& projects)
{
    LocalizedOrder::stableSortByName(projects, [](const ProjectPtr& project) { return project->title(); });
}

}  // namespace ProjectStore
