#pragma once

#include "BinderDragItem.h"
#include "BinderSortOrder.h"
#include "PendingEdit.h"
#include "SheetFileMove.h"
#include "StatusFilter.h"

#include <QList>
#include <QUuid>

#include <optional>

class Workspace;

// What the binder list does with items dropped on it and rows dragged
// within it. Items move through the binder moves, files first, so an item
// whose text cannot follow stays where it was.
namespace BinderDrops {

// A drop of binder items on a group row (the group then opens) or on a
// project row (no group: the project's top level): every flattened item goes
// to the end. Not taken when the payload decodes to no items or the project
// is the guide. The failures name the sheets that stayed.
struct DropResult {
    bool taken = false;
    QList<SheetMoveFailure> failures;
};
DropResult dropInto(const BinderDragItem& payload, const ProjectPtr& project, const GroupPtr& group,
                    Workspace& workspace, const FlushPendingEdit& flush);

// A drag within one level (the project's top level, or a group's children)
// under Manual with no filter, outside the guide: the moved items go before
// `destination` (a row of the level before the move, or its end), the new
// order is stored and the project saved. False when nothing may move.
bool reorderLevel(const ProjectPtr& project, const GroupPtr& group, const QList<QUuid>& moved, qsizetype destination,
                  BinderSortOrder order, const StatusFilter& filter);

// The alert after a drop some of whose sheets could not follow; empty when
// every item moved.
QString failureMessage(const QList<SheetMoveFailure>& failures);

}  // namespace BinderDrops
