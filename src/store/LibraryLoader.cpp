#include "ProjectStore.h"

#include "AtomicFile.h"
#include "FolderNames.h"
#include "LocalizedOrder.h"
#include "Log.h"
#include "ProjectIdentity.h"
#include "ProjectLinks.h"
#include "ProjectManifest.h"
#include "ProjectPaths.h"
#include "SheetReconciler.h"
#include "TagLibrary.h"
#include "TemporaryWork.h"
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

// Removes the atomic writer's temporaries among the names of a folder that a
// write cut off left behind: those whose maker has ended (TemporaryWork).
// Nothing else goes, however much it looks like a temporary or however old it
// is: a name says only that a process of the program made a file when it
// carries that process. Never a link or a folder.
void removeStaleTemporaries(const QString& folder, const QStringList& names)
{
    QStringList temporaries;
    for (const QString& name : names) {
        if (!AtomicFile::isTemporaryName(name))
            continue;
        const QFileInfo entry(QDir(folder).filePath(name));
        if (!entry.isSymLink() && entry.isFile())
            temporaries.append(name);
    }
    if (temporaries.isEmpty())
        return;
    for (const QString& path : TemporaryWork::removeLeftovers(folder, temporaries))
        Log::warning(Log::ProjectStore, QStringLiteral("removed a temporary file a write cut off left behind: ") + path);
}

// The same for a folder not yet listed; most hold no temporary at all.
void removeStaleTemporaries(const QString& folder)
{
    const QStringList names = FolderNames(folder).temporaryNames();
    if (!names.isEmpty())
        removeStaleTemporaries(folder, names);
}

FolderScan scanFolder(const QString& folder)
{
    FolderScan scan;
    scan.folder = folder;
    const QString manifestPath = ProjectPaths::manifest(folder);
    if (!QFileInfo::exists(manifestPath))
        return scan;
    if (const auto linked = linkedEntry(folder)) {
        Log::warning(Log::ProjectStore, QStringLiteral("project not loaded: %1 in %2 is a symbolic link")
                                            .arg(*linked, QFileInfo(folder).fileName()));
        return scan;
    }
    QFile file(manifestPath);
    if (!file.open(QIODevice::ReadOnly))
        return scan;
    scan.hasManifest = true;
    scan.manifest = ProjectManifest::decode(file.readAll());
    if (scan.manifest) {
        scan.sheets = listSheetsFolder(folder, scan.manifest->sheetFileNames());
        removeStaleTemporaries(ProjectPaths::sheetsFolder(folder), scan.sheets.temporaries);
        removeStaleTemporaries(folder);
        removeStaleTemporaries(ProjectPaths::hiddenFolder(folder));
        removeStaleTemporaries(ProjectPaths::notesFolder(folder));
    }
    return scan;
}

// Every sheet and group id of a manifest's binder and trash.
void collectNodeIDs(const QList<ProjectManifest::Node>& nodes, QSet<QUuid>& ids)
{
    for (const ProjectManifest::Node& node : nodes) {
        ids.insert(node.id);
        collectNodeIDs(node.children, ids);
    }
}

// How many sheets and groups the nodes hold, at every depth.
qsizetype countNodes(const QList<ProjectManifest::Node>& nodes)
{
    qsizetype count = nodes.size();
    for (const ProjectManifest::Node& node : nodes)
        count += countNodes(node.children);
    return count;
}

// The project of the folder, or null when the folder holds none. A sheet file
// the binder does not know takes none of the ids in takenIDs and libraryIDs.
ProjectPtr loadProject(const FolderScan& scan, const QSet<QUuid>& takenIDs, const QSet<QUuid>& libraryIDs)
{
    if (!scan.hasManifest)
        return nullptr;
    if (!scan.manifest) {
        Log::warning(Log::ProjectStore, QStringLiteral("manifest decode failed at ") + QFileInfo(scan.folder).fileName()
                                            + QStringLiteral("; attempting recovery"));
        return recoverProject(scan.folder);
    }
    ProjectPtr project = scan.manifest->makeProjectDoc(scan.folder);
    // Only files the binder does not know need the ids: the union of two
    // library-sized sets is made only for them.
    reconcileSheets(*project, scan.sheets, scan.sheets.matchesBinder ? QSet<QUuid>() : takenIDs + libraryIDs);
    return project;
}

// The visible folders of the root, sorted by code point. A folder reached
// through a symbolic link is not one: it is another project of the root (or
// the root itself), loaded by its own path, or lies outside the library.
QStringList projectFolders(const QString& root)
{
    QStringList folders;
    // Without QDir::Hidden the listing leaves out dot folders.
    for (const QFileInfo& entry : QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted)) {
        if (entry.isSymLink()) {
            Log::warning(Log::ProjectStore, QStringLiteral("not loaded as a project: %1 is a symbolic link to %2")
                                                .arg(entry.fileName(), entry.symLinkTarget()));
            continue;
        }
        folders.append(entry.absoluteFilePath());
    }
    std::sort(folders.begin(), folders.end());
    return folders;
}

QMap<QString, QString> loadTagColors(const QString& root)
{
    removeStaleTemporaries(ProjectPaths::hiddenFolder(root));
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
    const QList<FolderScan> scans = QtConcurrent::blockingMapped(projectFolders(root), scanFolder);
    // A sheet file copied from one project into another must not bring its
    // id along: the ids every manifest names are taken before any folder's
    // unknown files are adopted.
    // Only a folder with sheet files its binder does not know needs them.
    QSet<QUuid> takenIDs;
    qsizetype nodeCount = 0;
    for (const FolderScan& scan : scans)
        nodeCount += scan.manifest ? countNodes(scan.manifest->items) + countNodes(scan.manifest->trash) : 0;
    if (std::any_of(scans.cbegin(), scans.cend(),
                    [](const FolderScan& scan) { return scan.manifest && !scan.sheets.matchesBinder; })) {
        takenIDs.reserve(nodeCount);
        for (const FolderScan& scan : scans) {
            if (scan.manifest) {
                collectNodeIDs(scan.manifest->items, takenIDs);
                collectNodeIDs(scan.manifest->trash, takenIDs);
            }
        }
    }
    QSet<QUuid> libraryIDs;  // the item ids of the projects loaded so far
    libraryIDs.reserve(nodeCount);
    for (const FolderScan& scan : scans) {
        ProjectPtr project = loadProject(scan, takenIDs, libraryIDs);
        if (!project)
            continue;
        QSet<QUuid> ids = ProjectIdentity::itemIDs(*project);
        // A copied folder, or a manifest copied by hand: ids stay unique
        // across the library, the first project keeps them.
        const bool copied = projectIDs.contains(project->id());
        if (copied || ids.intersects(libraryIDs)) {
            project = ProjectIdentity::withOwnIdentity(
                *project, libraryIDs, copied ? ProjectIdentity::ProjectID::renew : ProjectIdentity::ProjectID::keep);
            ids = ProjectIdentity::itemIDs(*project);
        }
        projectIDs.insert(project->id());
        libraryIDs.unite(ids);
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
