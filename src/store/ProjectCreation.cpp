#include "ProjectCreation.h"

#include "Clock.h"
#include "FileNames.h"
#include "ProjectPaths.h"
#include "ProjectStore.h"
#include "SheetFileStore.h"
#include "WordCounter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ProjectStore {

namespace {

const QString htmlExtension = QStringLiteral("html");

QString tr(const char* text)
{
    return QCoreApplication::translate("ProjectStore", text);
}

// Steps shared by both ways of making a project: the model object and its
// folder with the "sheets" folder inside. Null, with the reason in error,
// when the folder cannot be made.
ProjectPtr makeProjectFolder(const Workspace& workspace, const QString& title, std::optional<QString> iconName,
                             std::optional<QString> colorKey, QString& error)
{
    const QString folder = uniqueProjectFolder(workspace.rootURL(), title);
    const QDateTime now = Clock::current().now();
    ProjectPtr project = ProjectDoc::create({.id = QUuid::createUuid(),
                                             .folderURL = folder,
                                             .title = QFileInfo(folder).fileName(),
                                             .iconName = std::move(iconName),
                                             .colorName = std::move(colorKey),
                                             .statuses = defaultStatuses(),
                                             .creationDate = now,
                                             .lastModifiedDate = now});
    if (const QString reason = createDirectory(ProjectPaths::sheetsFolder(folder)); !reason.isEmpty()) {
        error = tr("The folder “%1” could not be created: %2").arg(folder, reason);
        // A parent made before the "sheets" folder failed is ours too.
        QDir(folder).removeRecursively();
        return nullptr;
    }
    return project;
}

// Saves the new project and adds it to the library. A project whose manifest
// is not on disk would be gone at the next start, so it is taken back whole.
ProjectCreation saveAndAppend(Workspace& workspace, const ProjectPtr& project)
{
    saveManifest(*project);
    // A new project has no older manifest, so one on disk is the one just
    // written. The write's own failure is in the log.
    const QString manifest = ProjectPaths::manifest(project->folderURL());
    if (!QFileInfo(manifest).isFile()) {
        QDir(project->folderURL()).removeRecursively();
        return {.project = nullptr,
                .error = tr("The project “%1” could not be saved: “%2” could not be written.")
                             .arg(project->title(), manifest)};
    }
    workspace.appendProject(project);
    return {.project = project, .error = {}};
}

}  // namespace

SheetPtr newSheetFile(const ProjectDoc& project, const QString& title, SheetWriteResult* written)
{
    const QDateTime now = Clock::current().now();
    SheetPtr sheet = SheetRef::create({.id = QUuid::createUuid(),
                                       .title = title,
                                       .fileName = uniqueSheetFileName(project, title, htmlExtension),
                                       .creationDate = now,
                                       .lastModifiedDate = now});
    // A failed write is logged there; the sheet then shows as missing.
    const SheetWriteResult result = writeSheetFiles(*sheet, project, {}, {});
    if (written)
        *written = result;
    stampSheetID(*sheet, project);
    return sheet;
}

ProjectCreation createProject(Workspace& workspace, const QString& title)
{
    QString error;
    const ProjectPtr project = makeProjectFolder(workspace, title, std::nullopt, std::nullopt, error);
    if (!project)
        return {.project = nullptr, .error = error};
    return saveAndAppend(workspace, project);
}

ProjectCreation createProjectFromTemplate(Workspace& workspace, const QString& title, const QString& iconName,
                                          const QString& colorKey, const ProjectTemplate& projectTemplate)
{
    QString error;
    const ProjectPtr project = makeProjectFolder(workspace, title, iconName, colorKey, error);
    if (!project)
        return {.project = nullptr, .error = error};
    if (projectTemplate.nodes.isEmpty()) {
        project->appendItem(BinderItem(newSheetFile(*project, QStringLiteral("Untitled"))));
    } else {
        QList<BinderItem> items;
        for (const ProjectTemplate::Node& node : projectTemplate.nodes)
            items.append(buildTemplateItem(node, *project));
        project->setItems(items);
    }
    return saveAndAppend(workspace, project);
}

BinderItem buildTemplateItem(const ProjectTemplate::Node& node, const ProjectDoc& project)
{
    if (node.kind == ProjectTemplate::Node::Kind::group) {
        // Children first: sheet files are named in depth-first outline order.
        QList<BinderItem> children;
        for (const ProjectTemplate::Node& child : node.children)
            children.append(buildTemplateItem(child, project));
        const QDateTime now = Clock::current().now();
        return BinderItem(GroupRef::create({.id = QUuid::createUuid(),
                                            .title = node.title,
                                            .isExpanded = true,
                                            .children = children,
                                            .creationDate = now,
                                            .lastModifiedDate = now}));
    }
    SheetPtr sheet = newSheetFile(project, node.title);
    if (!node.html.isEmpty()) {
        (void)writeSheetFiles(*sheet, project, node.html, {});
        stampSheetID(*sheet, project);
        sheet->setWordCount(countWordsInHTML(node.html));
    }
    sheet->setIsReference(node.isReference);
    return BinderItem(std::move(sheet));
}

}  // namespace ProjectStore
