/*
 * Walks each project's trash and tests its sheets against the id set, so an id found in no trash
 * adds nothing.
 */
#include "TrashedSheets.h"

#include "WorkspaceModels.h"

QList<SheetInProject> trashedSheets(const Workspace& workspace, const QSet<QUuid>& ids)
{
    QList<SheetInProject> pairs;
    for (const ProjectPtr& project : workspace.projects()) {
        for (const SheetPtr& sheet : project->trash()) {
            if (ids.contains(sheet->id()))
                pairs.append({sheet, project});
        }
    }
    return pairs;
}
