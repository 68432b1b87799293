#pragma once

#include "BinderItem.h"
#include "ModelPtr.h"
#include "PendingEdit.h"
#include "SheetFileMove.h"

#include <QList>
#include <QUuid>

#include <optional>

class Workspace;

// Moving sheets and groups within a project's binder and between projects.
// A moved item is the same object before and after, with its id, fields and
// children; moving it to another project carries its sheets' files along
// (moveSheetsFiles), and an item whose text cannot follow stays, unchanged,
// where it was and is reported. The editor's pending change is delivered
// before any file moves.

// Appends the group to the end of the target group (which then shows
// expanded) or of the target project's top level. Nothing happens when no
// project holds the group, the target group is the group or lies in it, or
// the group would nest deeper than a project can hold.
std::optional<SheetMoveFailure> moveGroup(const QUuid& groupID, const ProjectPtr& target, const GroupPtr& targetGroup,
                                          Workspace& workspace, const FlushPendingEdit& flush);

// The drop of binder items: the sheets and groups named by the ids, in that
// order, go before the item `beforeID` of the target list (the target group's
// children or the target project's top level), or at its end. Ids that name
// nothing, sheets of a trash, a group dropped into itself and items lying
// inside another dropped group are left out, as are groups that would nest
// deeper than a project can hold. A reorder within one list
// changes no dates and saves only that project; otherwise the moved items
// get the current time, a collapsed target group opens, and each source
// project is saved before the target. Returns the items that could not go.
QList<SheetMoveFailure> moveItems(const QList<QUuid>& ids, const ProjectPtr& target, const GroupPtr& targetGroup,
                                  const std::optional<QUuid>& beforeID, Workspace& workspace,
                                  const FlushPendingEdit& flush);

// The items named by the ids in that order (unknown ids skipped), then the
// others in their old order. Changes and saves nothing.
QList<BinderItem> reorderItems(const QList<BinderItem>& items, const QList<QUuid>& ids);
