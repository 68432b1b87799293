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

void confirmMerge(const QSet<QUuid>& ids, Workspace& workspace, const SelectionBinding& selection,
                  const FlushPendingEdit& flush)
{
    QList<SheetInProject> pairs = workspace.sheetsWithIDs(ids);
    pairs.removeIf([](const SheetInProject& pair) { return pair.project->isGuide(); });
    if (pairs.size() < 2)
        return;
    if (const SheetPtr merged = mergeSheets(pairs, flush))
        selection.assign({merged->id()});
}

QString deleteTitle(qsizetype count)
{
    return count == 1 ? tr("Delete this sheet permanently?") : tr("Delete %1 sheets permanently?").arg(count);
}

QString deleteMessage()
{
    return tr("They're removed from Tarnwicket. Their files and saved versions go to the Trash.");
}

void confirmDelete(const QSet<QUuid>& ids, Workspace& workspace, const SelectionBinding& selection)
{
    for (const SheetInProject& pair : trashedSheets(workspace, ids))
        deleteSheetPermanently(pair.sheet, *pair.project);
    QSet<QUuid> remaining = selection.value();
    remaining.subtract(ids);
    selection.assign(remaining);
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
