// The search's snapshot of the model, taken on the main thread. Kept apart
// from the search itself, which touches no model object, so that a program
// that only searches (the search benchmark's) links none of the store's
// other parts, nor the desktop services they bring.
#include "LibrarySearch.h"

#include "ProjectDoc.h"
#include "SheetFileStore.h"
#include "SheetNotes.h"
#include "SheetRef.h"
#include "Workspace.h"

namespace {
SearchableSheet searchableSheet(const SheetRef& sheet, const ProjectDoc& project, const QSet<QUuid>& noted)
{
    return {sheet.title(), sheet.tags(), sheet.synopsis(), sheetFileURL(sheet, project),
            noted.contains(sheet.id()) ? sheetNotesURL(sheet, project) : QString()};
}
}  // namespace

SearchSnapshot takeSearchSnapshot(const Workspace& workspace)
{
    SearchSnapshot snapshot;
    for (const ProjectPtr& project : workspace.projects()) {
        const QSet<QUuid> noted = project->notedSheetIDs();
        for (const SheetPtr& sheet : project->allSheets()) {
            snapshot.sheets.append(searchableSheet(*sheet, *project, noted));
            snapshot.entriesOf.insert(sheet->id(), snapshot.owners.size());
            snapshot.owners.append({sheet, project});
        }
    }
    return snapshot;
}

SearchableSheet searchableSheet(const SheetRef& sheet, const ProjectDoc& project)
{
    return searchableSheet(sheet, project, project.notedSheetIDs());
}

QList<SearchHit> searchWorkspace(const QString& query, const Workspace& workspace)
{
    const SearchSnapshot snapshot = takeSearchSnapshot(workspace);
    return SearchHits(searchSheets(query, snapshot.sheets), snapshot).toList();
}
