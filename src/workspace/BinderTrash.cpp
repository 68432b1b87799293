/*
 * Moves sheets between a project's binder and its trash, deletes their files, and dissolves
 * groups. The operations change the project in memory first and write its manifest last, so the
 * saved state holds the finished change. Restoring and permanent deletion share one helper that
 * filters the trash by sheet id.
 */
#include "BinderTrash.h"

#include "BinderTree.h"
#include "Clock.h"
#include "GroupRef.h"
#include "ProjectDoc.h"
#include "ProjectStore.h"
#include "SheetFileStore.h"
#include "SheetRef.h"
#include "Workspace.h"

#include <algorithm>

namespace {

// Every trash entry with the sheet's id goes; announced either way.
void removeFromTrash(const QUuid& sheetID, ProjectDoc& project)
{
    QList<SheetPtr> trash = project.trash();
    trash.removeIf([&](const SheetPtr& trashed) { return trashed->id() == sheetID; });
    project.setTrash(trash);
}

}  // namespace

AtomicFile::Result moveSheetToTrash(const SheetPtr& sheet, ProjectDoc& project)
{
    // The removal doubles as the membership test, so a sheet outside the binder is neither dated
    // nor added to the trash.
    if (!project.removeItem(sheet->id()))
        return {};
    sheet->setLastModifiedDate(Clock::current().now());
    project.appendToTrash(sheet);
    return ProjectStore::saveManifest(project);
}

AtomicFile::Result restoreSheet(const SheetPtr& sheet, ProjectDoc& project)
{
    // Leaving the trash comes first, so the sheet is never listed in both places.
    removeFromTrash(sheet->id(), project);
    sheet->setLastModifiedDate(Clock::current().now());
    project.appendItem(BinderItem(sheet));
    return ProjectStore::saveManifest(project);
}

AtomicFile::Result deleteSheetPermanently(const SheetPtr& sheet, ProjectDoc& project)
{
    removeFromTrash(sheet->id(), project);
    project.removeItem(sheet->id());
    const QString filesLeft = deleteSheetFiles(*sheet, project);
    // The save runs even when a file stayed behind, so a leftover file does not keep the sheet
    // listed in the manifest.
    const AtomicFile::Result saved = ProjectStore::saveManifest(project);
    return filesLeft.isEmpty() ? saved : AtomicFile::Result{filesLeft};
}

AtomicFile::Result emptyTrash(Workspace& workspace)
{
    AtomicFile::Result first;
    // Keeps the first failure: once one is stored, later results are ignored, yet the loop goes on
    // through the remaining sheets and projects.
    const auto note = [&first](const AtomicFile::Result& result) {
        if (first.ok())
            first = result;
    };
    for (const ProjectPtr& project : workspace.projects()) {
        const QList<SheetPtr> trash = project->trash();
        if (trash.isEmpty())
            continue;
        for (const SheetPtr& sheet : trash)
            note({deleteSheetFiles(*sheet, *project)});
        project->setTrash({});
        note(ProjectStore::saveManifest(*project));
    }
    return first;
}

AtomicFile::Result deleteGroup(const GroupRef& group, ProjectDoc& project)
{
    // The children go in right behind the group, last first so they keep
    // their order, then the group leaves; both searches find the same place.
    QList<BinderItem> items = project.items();
    const QList<BinderItem> children = group.children();
    // With children A and B behind group G, B goes in first (G, B), then A (G, A, B); removing G
    // leaves A, B.
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        insertItemAfter(*child, group.id(), items);
    removeItemWithID(group.id(), items);
    project.setItems(items);
    return ProjectStore::saveManifest(project);
}
