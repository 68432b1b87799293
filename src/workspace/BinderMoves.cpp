#include "BinderMoves.h"

#include "BinderNesting.h"
#include "BinderTree.h"
#include "Clock.h"
#include "GroupRef.h"
#include "ModelQueries.h"
#include "ProjectDoc.h"
#include "ProjectStore.h"
#include "SheetRef.h"
#include "Workspace.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// One item of a drop and the project it comes from.
struct MovedItem {
    BinderItem item;
    ProjectPtr source;
};

SheetPtr sheetInBinder(const ProjectDoc& project, const QUuid& id)
{
    const QList<SheetPtr> sheets = project.allSheets();
    const auto found = std::find_if(sheets.begin(), sheets.end(), [&](const SheetPtr& s) { return s->id() == id; });
    return found == sheets.end() ? nullptr : *found;
}

// The sheets whose files go along when the item changes project.
QList<SheetPtr> sheetsOf(const BinderItem& item)
{
    if (const SheetPtr sheet = item.sheet())
        return {sheet};
    return sheetsInItems(item.group()->children());
}

void touch(const BinderItem& item, const QDateTime& now)
{
    if (const SheetPtr sheet = item.sheet())
        sheet->setLastModifiedDate(now);
    else
        item.group()->setLastModifiedDate(now);
}

void collectIDs(const QList<BinderItem>& items, QSet<QUuid>& ids)
{
    for (const BinderItem& item : items) {
        ids.insert(item.id());
        if (const GroupPtr group = item.group())
            collectIDs(group->children(), ids);
    }
}

// Whether the group may go into the target group (or the target's top level):
// not into itself or its own subtree, and not deeper than a project can hold.
bool mayHold(const ProjectDoc& target, const GroupPtr& targetGroup, const GroupRef& group)
{
    if (targetGroup && group.containsGroup(*targetGroup))
        return false;
    return nestingFits(target, targetGroup, groupHeight(group));
}

// The ids in order as sheets of a binder or groups, each once. A group is
// left out when the target group may not hold it.
QList<MovedItem> resolve(const QList<QUuid>& ids, const ProjectDoc& target, const GroupPtr& targetGroup,
                         const Workspace& workspace)
{
    QList<MovedItem> resolved;
    QSet<QUuid> seen;
    for (const QUuid& id : ids) {
        if (seen.contains(id))
            continue;
        if (const ProjectPtr project = workspace.projectContainingSheet(id)) {
            if (const SheetPtr sheet = sheetInBinder(*project, id)) {
                resolved.append({BinderItem(sheet), project});
                seen.insert(id);
                continue;
            }
        }
        if (const ProjectPtr project = workspace.projectContainingGroup(id)) {
            const GroupPtr group = project->group(id);
            if (group && mayHold(target, targetGroup, *group)) {
                resolved.append({BinderItem(group), project});
                seen.insert(id);
            }
        }
    }
    return resolved;
}

// An item inside another dropped group travels with that group; dropped on
// its own as well, it would end up both inside the group and beside it.
void dropItemsInsideMovedGroups(QList<MovedItem>& moved)
{
    QSet<QUuid> inside;
    for (const MovedItem& entry : moved) {
        if (const GroupPtr group = entry.item.group())
            collectIDs(group->children(), inside);
    }
    moved.removeIf([&](const MovedItem& entry) { return inside.contains(entry.item.id()); });
}

// Carries the files of the items that change project; an item whose text
// cannot follow is taken out of the drop and reported.
QList<SheetMoveFailure> moveFilesAcross(QList<MovedItem>& moved, const ProjectPtr& target,
                                        const FlushPendingEdit& flush)
{
    QList<SheetMoveFailure> failures;
    const bool crossesProjects =
        std::any_of(moved.begin(), moved.end(), [&](const MovedItem& entry) { return entry.source != target; });
    if (!crossesProjects)
        return failures;
    flushPendingEdit(flush);
    moved.removeIf([&](const MovedItem& entry) {
        if (entry.source == target)
            return false;
        const std::optional<SheetMoveFailure> failure = moveSheetsFiles(sheetsOf(entry.item), *entry.source, *target);
        if (failure)
            failures.append(*failure);
        return failure.has_value();
    });
    return failures;
}

// Where the drop goes: the first item from `beforeID` on that is not itself
// moved; an id the list does not hold stays the anchor (and is not found,
// so the items go to the end).
std::optional<QUuid> anchorOf(const std::optional<QUuid>& beforeID, const QList<BinderItem>& list,
                              const QSet<QUuid>& movedIDs)
{
    if (!beforeID)
        return std::nullopt;
    const auto before =
        std::find_if(list.begin(), list.end(), [&](const BinderItem& item) { return item.id() == *beforeID; });
    if (before == list.end())
        return beforeID;
    const auto anchor =
        std::find_if(before, list.end(), [&](const BinderItem& item) { return !movedIDs.contains(item.id()); });
    if (anchor == list.end())
        return std::nullopt;
    return anchor->id();
}

QList<BinderItem> targetList(const ProjectPtr& target, const GroupPtr& targetGroup)
{
    return targetGroup ? targetGroup->children() : target->items();
}

void storeTargetList(const QList<BinderItem>& list, const ProjectPtr& target, const GroupPtr& targetGroup)
{
    if (targetGroup)
        targetGroup->setChildren(list);
    else
        target->setItems(list);
}

}  // namespace

std::optional<SheetMoveFailure> moveGroup(const QUuid& groupID, const ProjectPtr& target, const GroupPtr& targetGroup,
                                          Workspace& workspace, const FlushPendingEdit& flush)
{
    const ProjectPtr source = workspace.projectContainingGroup(groupID);
    const GroupPtr group = source ? source->group(groupID) : nullptr;
    if (!group || !mayHold(*target, targetGroup, *group))
        return std::nullopt;
    // The files go first: a group whose text cannot follow stays where it is.
    if (source != target) {
        flushPendingEdit(flush);
        if (std::optional<SheetMoveFailure> failure =
                moveSheetsFiles(sheetsInItems(group->children()), *source, *target))
            return failure;
    }
    if (!source->removeItem(groupID))
        return std::nullopt;
    group->setLastModifiedDate(Clock::current().now());
    if (targetGroup) {
        targetGroup->appendChild(BinderItem(group));
        targetGroup->setIsExpanded(true);
    } else {
        target->appendItem(BinderItem(group));
    }
    if (source != target)
        ProjectStore::saveManifest(*source);
    ProjectStore::saveManifest(*target);
    return std::nullopt;
}

QList<SheetMoveFailure> moveItems(const QList<QUuid>& ids, const ProjectPtr& target, const GroupPtr& targetGroup,
                                  const std::optional<QUuid>& beforeID, Workspace& workspace,
                                  const FlushPendingEdit& flush)
{
    QList<MovedItem> moved = resolve(ids, *target, targetGroup, workspace);
    dropItemsInsideMovedGroups(moved);
    const QList<SheetMoveFailure> failures = moveFilesAcross(moved, target, flush);
    if (moved.isEmpty())
        return failures;

    QSet<QUuid> movedIDs;
    for (const MovedItem& entry : moved)
        movedIDs.insert(entry.item.id());
    QSet<QUuid> heldBefore;
    for (const BinderItem& item : targetList(target, targetGroup))
        heldBefore.insert(item.id());
    const std::optional<QUuid> anchor = anchorOf(beforeID, targetList(target, targetGroup), movedIDs);

    for (const MovedItem& entry : moved)
        entry.source->removeItem(entry.item.id());

    QList<BinderItem> list = targetList(target, targetGroup);
    qsizetype position = list.size();
    if (anchor) {
        const auto found =
            std::find_if(list.begin(), list.end(), [&](const BinderItem& item) { return item.id() == *anchor; });
        if (found != list.end())
            position = found - list.begin();
    }
    for (const MovedItem& entry : moved)
        list.insert(position++, entry.item);
    storeTargetList(list, target, targetGroup);

    const QDateTime now = Clock::current().now();
    QList<ProjectPtr> sources;
    for (const MovedItem& entry : moved) {
        if (heldBefore.contains(entry.item.id()) && entry.source == target)
            continue;  // only reordered
        touch(entry.item, now);
        if (targetGroup)
            targetGroup->setIsExpanded(true);
        if (entry.source != target && !sources.contains(entry.source))
            sources.append(entry.source);
    }
    for (const ProjectPtr& source : sources)
        ProjectStore::saveManifest(*source);
    ProjectStore::saveManifest(*target);
    return failures;
}

QList<BinderItem> reorderItems(const QList<BinderItem>& items, const QList<QUuid>& ids)
{
    QHash<QUuid, BinderItem> byID;
    for (const BinderItem& item : items) {
        if (!byID.contains(item.id()))
            byID.insert(item.id(), item);
    }
    QList<BinderItem> ordered;
    for (const QUuid& id : ids) {
        if (const auto found = byID.constFind(id); found != byID.constEnd())
            ordered.append(*found);
    }
    const QSet<QUuid> listed(ids.begin(), ids.end());
    for (const BinderItem& item : items) {
        if (!listed.contains(item.id()))
            ordered.append(item);
    }
    return ordered;
}
