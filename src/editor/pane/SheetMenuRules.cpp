/*
 * Decides which menu commands a sheet allows, from the project's guide flag and its trash, and
 * carries out the reference toggle.
 */
#include "SheetMenuRules.h"

#include "ProjectDoc.h"
#include "ProjectStore.h"
#include "SheetRef.h"

#include <algorithm>

SheetMenuState sheetMenuState(const SheetRef& sheet, const ProjectDoc& project)
{
    // The sheet counts as trashed when an item directly in the trash list has its id.
    const QList<SheetPtr> trash = project.trash();
    const bool trashed = std::any_of(trash.cbegin(), trash.cend(),
                                     [&sheet](const SheetPtr& item) { return item->id() == sheet.id(); });
    const bool guide = project.isGuide();
    return {!guide, !guide && !trashed, !guide};
}

AtomicFile::Result setSheetIsReference(SheetRef& sheet, ProjectDoc& project, bool isReference)
{
    sheet.setIsReference(isReference);
    return ProjectStore::saveManifest(project);
}
