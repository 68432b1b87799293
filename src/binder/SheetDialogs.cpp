/*
 * Carries out a confirmed merge, permanent deletion or tagging, and supplies the dialogs'
 * translated texts. Ids are resolved against the workspace only on confirmation, so sheets that
 * went away while the dialog was open drop out. Merging and deleting then write the new selection
 * through the binding and return an error text.
 */
#include "SheetDialogs.h"

#include "BinderTrash.h"
#include "SheetCreation.h"
#include "TagOperations.h"
#include "TrashedSheets.h"
#include "WorkspaceModels.h"

#include <QCoreApplication>

namespace SheetDialogs {

namespace {
QString tr(const char* text)
{
    return QCoreApplication::translate("SheetDialogs", text);
}
}  // namespace

QString mergeTitle(qsizetype count)
{
    return tr("Merge %1 sheets?").arg(count);
}

QString mergeMessage()
{
    return tr("They're combined in list order into one new sheet, separated by dividers. The originals move to the "
              "Trash.");
}

QString confirmMerge(const QSet<QUuid>& ids, Workspace& workspace, const SelectionBinding& selection,
                     const FlushPendingEdit& flush)
{
    QList<SheetInProject> pairs = workspace.sheetsWithIDs(ids);
    pairs.removeIf([](const SheetInProject& pair) { return pair.project->isGuide(); });
    // Counted after the guide is left out: two ids, one of them a guide sheet, leave one pair and
    // nothing is merged.
    if (pairs.size() < 2)
        return {};
    const auto [merged, error] = mergeSheets(pairs, flush);
    if (merged)
        selection.assign({merged->id()});
    return error;
}

QString deleteTitle(qsizetype count)
{
    return count == 1 ? tr("Delete this sheet permanently?") : tr("Delete %1 sheets permanently?").arg(count);
}

QString deleteMessage()
{
    return tr("They're removed from Tarnwicket. Their files and saved versions go to the Trash.");
}

QString confirmDelete(const QSet<QUuid>& ids, Workspace& workspace, const SelectionBinding& selection)
{
    QString firstError;
    for (const SheetInProject& pair : trashedSheets(workspace, ids)) {
        const AtomicFile::Result deleted = deleteSheetPermanently(pair.sheet, *pair.project);
        // Keeps the first failure and goes on, so one sheet that fails doesn't stop the others.
        if (firstError.isEmpty())
            firstError = deleted.error;
    }
    // Starts from the live selection, so selected sheets outside the request stay selected.
    QSet<QUuid> remaining = selection.value();
    remaining.subtract(ids);
    selection.assign(remaining);
    return firstError;
}

QString addTagMessage(qsizetype count)
{
    return tr("Adds the tag to %1 sheets.").arg(count);
}

void confirmAddTag(const QString& tag, const QSet<QUuid>& ids, Workspace& workspace)
{
    addTag(tag, workspace.sheetsWithIDs(ids), workspace);
}

}  // namespace SheetDialogs
