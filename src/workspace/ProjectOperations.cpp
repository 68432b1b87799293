#include "ProjectOperations.h"

#include "AtomicFile.h"
#include "Clock.h"
#include "FileMove.h"
#include "FileNames.h"
#include "ProjectDoc.h"
#include "ProjectStore.h"
#include "Trash.h"
#include "Workspace.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString untitledProject = QStringLiteral("Untitled Project");

}  // namespace

ProjectOperationResult renameProject(ProjectDoc& project, Workspace& workspace, const QString& newTitle)
{
    ProjectOperationResult result;
    const QString currentFolder = project.folderURL();
    // The fitted base, not the bare sanitised title: a long title is cut to
    // fit a file name, and the cut name must count as unchanged.
    if (ProjectStore::fileNameBase(newTitle, untitledProject) != QDir(currentFolder).dirName()) {
        const QString target = ProjectStore::uniqueProjectFolder(workspace.rootURL(), newTitle);
        if (const int error = FileMove::renameWithoutReplacing(currentFolder, target); error == 0) {
            AtomicFile::syncFolder(workspace.rootURL());
            project.setFolderURL(target);
        } else {
            // Pointing the project at a folder nothing was moved to would
            // save a manifest without its sheets there.
            result.error = QStringLiteral("Couldn't rename the project folder “%1” to “%2”: %3")
                               .arg(QDir(currentFolder).dirName(), QDir(target).dirName(), qt_error_string(error));
        }
    }
    project.setTitle(newTitle);
    project.setLastModifiedDate(Clock::current().now());
    ProjectStore::saveManifest(project);
    return result;
}

ProjectOperationResult moveProjectToTrash(const ProjectDoc& project, Workspace& workspace)
{
    const QFileInfo folder(project.folderURL());
    // A folder already gone leaves nothing to trash; the entry still goes.
    if (folder.exists() || folder.isSymLink()) {
        if (const Trash::Result trashed = Trash::moveToTrash(project.folderURL()); !trashed)
            return {QStringLiteral("Couldn't move “%1” to the Trash: %2").arg(project.title(), trashed.error)};
    }
    QList<ProjectPtr> projects = workspace.projects();
    const QUuid id = project.id();
    projects.removeIf([&](const ProjectPtr& listed) { return listed->id() == id; });
    workspace.setProjects(projects);
    return {};
}
