#pragma once

#include "ProjectTemplate.h"
#include "SheetFileStore.h"
#include "WorkspaceModels.h"

#include <QString>

// Bringing new things into the library: a sheet with its files, an empty
// project and a project built from a template. Every new sheet, whoever makes
// it, comes from newSheetFile. Main thread only, like the model.
namespace ProjectStore {

// A new sheet titled exactly as given (only its file name is made safe and
// unique), with its HTML file (the meta block alone) and an empty sidecar
// written. It is in no binder yet and the manifest is not saved: the caller
// places the sheet and saves. A failed write is logged, and the sheet is
// returned all the same (it shows as missing at the next load); the write's
// outcome goes to `written` when given.
SheetPtr newSheetFile(const ProjectDoc& project, const QString& title, SheetWriteResult* written = nullptr);

// The outcome of creating a project: the project, or why there is none.
struct ProjectCreation {
    ProjectPtr project;  // null when the project could not be created
    QString error;       // for the writer; empty on success

    bool ok() const { return project != nullptr; }
    explicit operator bool() const { return ok(); }
};

// A new project with no sheets in a new folder of the library root named
// after the title ("Untitled Project" when nothing usable is left, numbered
// when taken); the project takes the folder's name as its title. Its
// "sheets" folder and manifest are written and it is appended at the end of
// the workspace's projects. When its folder or manifest cannot be written,
// nothing is appended, whatever was made on disk is removed and the error
// says why.
ProjectCreation createProject(Workspace& workspace, const QString& title);

// The same with the icon and colour given and the template's outline as its
// binder; a template without nodes gives one sheet titled "Untitled".
ProjectCreation createProjectFromTemplate(Workspace& workspace, const QString& title, const QString& iconName,
                                          const QString& colorKey, const ProjectTemplate& projectTemplate);

// One node of a template outline made real in the project: a group with
// everything below it, or a sheet with its file holding the node's starter
// text. Sheets are made depth first in outline order, so equal titles are
// numbered in that order.
BinderItem buildTemplateItem(const ProjectTemplate::Node& node, const ProjectDoc& project);

}  // namespace ProjectStore
