/*
 * Builds the callbacks behind the sheet menus. Some change the model at once, while merging,
 * permanent deletion and tag entry only store their targets in the dialog state, whose dialogs
 * take over from there. The callbacks look their sheets up when they run, so they act on the
 * library as it is at that moment. Write errors from duplicating, trashing and restoring go
 * through one shared reporter.
 */
#include "SheetMenuActions.h"

#include "BinderTrash.h"
#include "SheetCreation.h"
#include "SheetDialogState.h"
#include "TagOperations.h"
#include "TrashedSheets.h"
#include "WorkspaceModels.h"

#include <QPointer>

#include <algorithm>

namespace {

QList<SheetInProject> withoutGuide(QList<SheetInProject> pairs)
{
    pairs.removeIf([](const SheetInProject& pair) { return pair.project->isGuide(); });
    return pairs;
}

QList<QUuid> idsOf(const QList<SheetInProject>& pairs)
{
    QList<QUuid> ids;
    for (const SheetInProject& pair : pairs)
        ids.append(pair.sheet->id());
    return ids;
}

}  // namespace

SheetMenuActions SheetMenuActions::standard(Workspace& workspace, const SelectionBinding& selection,
                                            SheetDialogState& dialogs,
                                            std::function<void(const ExportTarget&)> requestExport,
                                            AfterEditorFlush afterFlush)
{
    // Captured as a plain pointer, so the workspace must outlive the actions. The dialog state is
    // held by a QPointer instead, and callbacks that need it do nothing once it is gone.
    Workspace* library = &workspace;
    QPointer<SheetDialogState> state(&dialogs);
    SheetMenuActions actions;
    actions.selection = selection.value();
    // A failure to write is shown by the sheet dialogs.
    const auto report = [state](const QString& error) {
        // Skipping empty errors keeps a later success in the same loop from wiping an earlier
        // failure. With several failures the last one stays.
        if (state && !error.isEmpty())
            state->setSaveError(error);
    };
    actions.duplicate = [library, selection, afterFlush, report](const Ids& ids) {
        afterEditorFlush(afterFlush, FlushedCommand::duplicate, [library, selection, report, ids] {
            // Looked up inside the flushed step, so the copies start from the library as it is
            // after the flush.
            const QList<SheetInProject> pairs = withoutGuide(library->sheetsWithIDs(ids));
            if (pairs.isEmpty())
                return;
            Ids copies;
            for (const SheetInProject& pair : pairs) {
                const auto [copy, error] = duplicateSheet(pair.sheet, pair.project, {});
                report(error);
                if (copy)
                    copies.insert(copy->id());
            }
            selection.assign(copies);
        });
    };
    actions.merge = [state](const Ids& ids) {
        if (state)
            state->setPendingMerge(ids);
    };
    actions.exportSheets = [library, requestExport](const Ids& ids) {
        // Guide sheets stay in here, unlike in duplicate and moveToTrash.
        const QList<SheetInProject> pairs = library->sheetsWithIDs(ids);
        if (!pairs.isEmpty() && requestExport)
            requestExport(ExportTarget::sheets(idsOf(pairs)));
    };
    actions.moveToTrash = [library, selection, report](const Ids& ids) {
        const QList<SheetInProject> pairs = withoutGuide(library->sheetsWithIDs(ids));
        if (pairs.isEmpty())
            return;
        // The live selection, not the snapshot in actions.selection, so sheets selected since the
        // actions were built stay selected.
        Ids remaining = selection.value();
        for (const SheetInProject& pair : pairs) {
            report(moveSheetToTrash(pair.sheet, *pair.project).error);
            remaining.remove(pair.sheet->id());
        }
        selection.assign(remaining);
    };
    actions.restore = [library, report](const Ids& ids) {
        for (const SheetInProject& pair : trashedSheets(*library, ids))
            report(restoreSheet(pair.sheet, *pair.project).error);
    };
    actions.deletePermanently = [state](const Ids& ids) {
        if (state)
            state->setPendingDelete(ids);
    };
    actions.toggleTag = [library](const Ids& ids, const QString& tag) {
        const QList<SheetInProject> pairs = library->sheetsWithIDs(ids);
        // With three sheets of which two have the tag, one lacks it, so the tag is added; once all
        // three have it, the next toggle removes it. Case is ignored: "draft" counts as "Draft".
        const bool someLack = std::any_of(pairs.begin(), pairs.end(), [&](const SheetInProject& pair) {
            return !pair.sheet->tags().contains(tag, Qt::CaseInsensitive);
        });
        if (someLack)
            ::addTag(tag, pairs, *library);
        else
            ::removeTag(tag, pairs);
    };
    actions.editTags = [library, state](const QUuid& id) {
        if (!state)
            return;
        const ProjectPtr project = library->projectContainingSheet(id);
        state->setTagEditorSheet(project ? project->sheet(id) : SheetPtr());
    };
    actions.addTag = [state](const Ids& ids) {
        if (state)
            state->setBulkTagTargets(ids);
    };
    return actions;
}

QSet<QUuid> menuTargets(const QSet<QUuid>& selection, const QUuid& sheetID)
{
    // With A and B selected, a menu on A acts on both, and a menu on C acts on C alone.
    if (selection.contains(sheetID) && selection.size() >= 2)
        return selection;
    return {sheetID};
}
