/*
 * Reads and writes the title a rename request points at. Both functions switch on the request's
 * kind and look the item up again by id, so an item that went away while the dialog was open ends
 * in an empty string. Groups and sheets are found through the project that contains them, and that
 * project's manifest is the one saved.
 */
#include "RenameRequest.h"

#include "Clock.h"
#include "GroupRef.h"
#include "ProjectDoc.h"
#include "ProjectOperations.h"
#include "ProjectStore.h"
#include "SheetFileStore.h"
#include "SheetRef.h"
#include "Workspace.h"

QString currentTitle(const RenameRequest& request, const Workspace& workspace)
{
    switch (request.kind()) {
    case RenameRequest::Kind::none:
        return {};
    case RenameRequest::Kind::project:
        if (ProjectPtr project = workspace.project(request.id()))
            return project->title();
        return {};
    case RenameRequest::Kind::group:
        if (ProjectPtr project = workspace.projectContainingGroup(request.id()))
            if (GroupPtr group = project->group(request.id()))
                return group->title();
        return {};
    case RenameRequest::Kind::sheet:
        if (ProjectPtr project = workspace.projectContainingSheet(request.id()))
            if (SheetPtr sheet = project->sheet(request.id()))
                return sheet->title();
        return {};
    }
    // Each case above returns, so this is reached only if kind holds a value outside the
    // enumeration.
    return {};
}

QString commitRename(const RenameRequest& request, const QString& text, Workspace& workspace)
{
    // Trimming comes before the check: "  Act I " becomes "Act I", while a text of spaces alone
    // leaves the item as it was.
    const QString title = text.trimmed();
    if (title.isEmpty())
        return {};
    switch (request.kind()) {
    case RenameRequest::Kind::none:
        return {};
    case RenameRequest::Kind::project:
        // Only a project rename can return a message; the group and sheet branches give back an
        // empty string whatever happens.
        if (ProjectPtr project = workspace.project(request.id()))
            return renameProject(*project, workspace, title).error;
        return {};
    case RenameRequest::Kind::group:
        if (ProjectPtr project = workspace.projectContainingGroup(request.id())) {
            if (GroupPtr group = project->group(request.id())) {
                group->setTitle(title);
                group->setLastModifiedDate(Clock::current().now());
                // Saved last, so the manifest is written with both the new title and the new date
                // in place.
                ProjectStore::saveManifest(*project);
            }
        }
        return {};
    case RenameRequest::Kind::sheet:
        if (ProjectPtr project = workspace.projectContainingSheet(request.id())) {
            if (SheetPtr sheet = project->sheet(request.id())) {
                renameSheet(*sheet, *project, title);
                ProjectStore::saveManifest(*project);
            }
        }
        return {};
    }
    return {};
}
