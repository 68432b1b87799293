/*
 * Turns the sidebar selection into the place where new items go. A helper picks the project, and
 * for a group row the group, by the kind of selection; the public function then turns down the
 * guide in one place, whichever row led to it. Nothing is changed here, and a failed lookup gives
 * no target.
 */
#include "InsertionTarget.h"

#include "GroupRef.h"
#include "ProjectDoc.h"
#include "Workspace.h"

namespace {

std::optional<InsertionTarget> targetOfSelection(const SidebarSelection& selection,
                                                 const std::optional<QUuid>& selectedSheetID,
                                                 const Workspace& workspace)
{
    // Each case dereferences the value that belongs to its kind without a check, so a selection
    // must carry the id or scope its kind promises.
    switch (selection.kind()) {
    case SidebarSelection::Kind::project:
        if (ProjectPtr project = workspace.project(*selection.projectID()))
            return InsertionTarget{project, nullptr};
        return std::nullopt;
    case SidebarSelection::Kind::group: {
        const QUuid groupID = *selection.groupID();
        const ProjectPtr project = workspace.projectContainingGroup(groupID);
        if (!project)
            return std::nullopt;
        if (GroupPtr group = project->group(groupID))
            return InsertionTarget{project, group};
        return std::nullopt;
    }
    case SidebarSelection::Kind::tag:
        return std::nullopt;
    case SidebarSelection::Kind::library: {
        const LibraryScope scope = *selection.libraryScope();
        // These rows name no project of their own, so the selected sheet decides; other scopes, or
        // no selected sheet, give no target.
        if ((scope != LibraryScope::all && scope != LibraryScope::recent) || !selectedSheetID)
            return std::nullopt;
        // Finds a sheet in a trash too: a new sheet then goes to its project.
        const ProjectPtr project = workspace.projectContainingSheet(*selectedSheetID);
        if (!project || project->isArchived())
            return std::nullopt;
        // The target is the project's top level, even when the selected sheet lies in a group.
        return InsertionTarget{project, nullptr};
    }
    }
    return std::nullopt;
}

}  // namespace

std::optional<InsertionTarget> insertionTarget(const std::optional<SidebarSelection>& selection,
                                               const std::optional<QUuid>& selectedSheetID,
                                               const Workspace& workspace)
{
    if (!selection)
        return std::nullopt;
    std::optional<InsertionTarget> target = targetOfSelection(*selection, selectedSheetID, workspace);
    if (target && target->project->isGuide())
        return std::nullopt;
    return target;
}
