/*
 * Turns drags in the binder into model changes. A drop on a group or project is flattened to item
 * ids and passed to moveItems, while a drag within one level only permutes that level's list and
 * saves the manifest. Both refuse a null project or the guide before touching anything. Sheets
 * that could not follow come back as failures, which failureMessage turns into text for the user.
 */
#include "BinderDrops.h"

#include "BinderMoves.h"
#include "ProjectStore.h"
#include "WorkspaceModels.h"

#include <QCoreApplication>

namespace BinderDrops {

DropResult dropInto(const BinderDragItem& payload, const ProjectPtr& project, const GroupPtr& group,
                    Workspace& workspace, const FlushPendingEdit& flush)
{
    DropResult result;
    if (!project || project->isGuide())
        return result;
    const QList<DraggedItem> items = BinderDrag::flatten({payload});
    // Taken says only that the payload held items; it stays true even if sheets then fail to move.
    result.taken = !items.isEmpty();
    QList<QUuid> ids;
    for (const DraggedItem& item : items)
        ids.append(item.id);
    result.failures = moveItems(ids, project, group, std::nullopt, workspace, flush);
    return result;
}

bool reorderLevel(const ProjectPtr& project, const GroupPtr& group, const QList<QUuid>& moved, qsizetype destination,
                  BinderSortOrder order, const StatusFilter& filter)
{
    if (!project || project->isGuide() || !(order == BinderSortOrder::Case::manual) || !(filter == StatusFilter::all()))
        return false;
    const QList<BinderItem> level = group ? group->children() : project->items();
    // Move the named items, in their order, before the destination row.
    QList<BinderItem> before;
    QList<BinderItem> after;
    QList<BinderItem> movedItems;
    // The destination counts rows before the move, so moved rows are pulled out without shifting
    // it. With A B C D, moving B to 3 puts A and C before and D after, giving A C B D. Several
    // moved items keep their level order, not the order of the ids.
    for (qsizetype i = 0; i < level.size(); ++i) {
        if (moved.contains(level[i].id()))
            movedItems.append(level[i]);
        else
            (i < destination ? before : after).append(level[i]);
    }
    if (movedItems.isEmpty())
        return false;
    QList<QUuid> newOrder;
    for (const QList<BinderItem>* part : {&before, &movedItems, &after}) {
        for (const BinderItem& item : *part)
            newOrder.append(item.id());
    }
    const QList<BinderItem> reordered = reorderItems(level, newOrder);
    if (group)
        group->setChildren(reordered);
    else
        project->setItems(reordered);
    ProjectStore::saveManifest(*project);
    return true;
}

QString failureMessage(const QList<SheetMoveFailure>& failures)
{
    if (failures.isEmpty())
        return {};
    QStringList lines;
    // A failure without a sheet gets an empty title. Both values go in with one arg call, so a
    // "%2" inside a title is not replaced by the error.
    for (const SheetMoveFailure& failure : failures)
        lines.append(QCoreApplication::translate("BinderDrops", "“%1”: %2")
                         .arg(failure.sheet ? failure.sheet->title() : QString(), failure.error));
    return QCoreApplication::translate("BinderDrops", "These sheets stayed where they were, because their text could "
                                                      "not be moved:\n%1")
        .arg(lines.join(u'\n'));
}

}  // namespace BinderDrops
