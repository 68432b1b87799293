/*
 * Changes the model status first, so the meta block is then rewritten from a sheet that already
 * holds it; touched projects are collected and saved after the loop.
 */
#include "SheetStatus.h"

#include "ChangedProjects.h"
#include "ProjectDoc.h"
#include "SheetFileStore.h"
#include "SheetRef.h"

void setStatus(const std::optional<QString>& statusID, const QList<SheetInProject>& sheets)
{
    ChangedProjects changed;
    for (const SheetInProject& pair : sheets) {
        if (pair.project->isGuide() || pair.sheet->status() == statusID)
            continue;
        pair.sheet->setStatus(statusID);
        syncSheetMetaBlock(*pair.sheet, *pair.project);
        changed.note(pair.project);
    }
    changed.saveAll();
}
