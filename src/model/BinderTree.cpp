/*
 * Searches and edits trees of sheets and groups. Insertion and removal share editLevelFirst, which
 * tries a whole list before it enters the groups in it and stops at the first success. Edits below
 * the top work on copies of the children, which go back through the group's setter. The remaining
 * functions look sheets and groups up across projects and measure how deep groups are nested.
 */
#include "BinderTree.h"

#include "GroupRef.h"
#include "ModelQueries.h"
#include "ProjectDoc.h"
#include "SheetRef.h"
#include "Workspace.h"

#include <algorithm>

namespace {

// Applies `edit` to the list and, when it does nothing there, to the children
// of each group of the list in turn, recursively; a group whose children were
// changed gets them back through its setter. Stops at the first success.
template <typename Result, typename Edit>
Result editLevelFirst(QList<BinderItem>& items, const Edit& edit)
{
    // The result doubles as the success flag, so Result has to convert to bool: a plain bool or an
    // optional.
    if (Result done = edit(items))
        return done;
    for (const BinderItem& item : items) {
        const GroupPtr group = item.group();
        if (!group)
            continue;
        QList<BinderItem> children = group->children();
        if (Result done = editLevelFirst<Result>(children, edit)) {
            // The setter runs for each group on the way back up, innermost first. If A holds B and
            // B holds the removed item, B gets its new children and then A gets its list, whose
            // ids are the same as before.
            group->setChildren(children);
            return done;
        }
    }
    return Result{};
}

qsizetype indexOfID(const QList<BinderItem>& items, const QUuid& id)
{
    const auto found = std::find_if(items.begin(), items.end(), [&](const BinderItem& item) { return item.id() == id; });
    return found == items.end() ? -1 : found - items.begin();
}

}  // namespace

bool insertItemAfter(const BinderItem& item, const QUuid& siblingID, QList<BinderItem>& items)
{
    return editLevelFirst<bool>(items, [&](QList<BinderItem>& level) {
        const qsizetype sibling = indexOfID(level, siblingID);
        if (sibling < 0)
            return false;
        // Behind the last sibling this is an append: index 2 in a list of 3 inserts at 3, which is
        // still a valid position.
        level.insert(sibling + 1, item);
        return true;
    });
}

QList<SheetPtr> sheetsInItems(const QList<BinderItem>& items)
{
    return collectSheets(items);
}

std::optional<BinderItem> removeBinderItem(const QUuid& id, QList<BinderItem>& items)
{
    return editLevelFirst<std::optional<BinderItem>>(items, [&](QList<BinderItem>& level) -> std::optional<BinderItem> {
        const qsizetype found = indexOfID(level, id);
        if (found < 0)
            return std::nullopt;
        return level.takeAt(found);
    });
}

bool removeItemWithID(const QUuid& id, QList<BinderItem>& items)
{
    return removeBinderItem(id, items).has_value();
}

std::optional<BinderItem> ProjectDoc::removeItem(const QUuid& id)
{
    // This is a copy; the project's own list stays as it is until setItems.
    QList<BinderItem> top = items();
    std::optional<BinderItem> removed = removeBinderItem(id, top);
    // A removal inside a group already went through the group's setter; the
    // top level then holds the same ids and announces nothing.
    if (removed)
        setItems(top);
    return removed;
}

bool GroupRef::containsGroup(const GroupRef& other) const
{
    // A group counts as containing itself. Groups are matched by id here, not by object.
    if (other.id() == id())
        return true;
    const QList<GroupPtr> inner = subgroups();
    return std::any_of(inner.begin(), inner.end(), [&](const GroupPtr& group) { return group->containsGroup(other); });
}

QList<SheetInProject> Workspace::sheetsWithIDs(const QSet<QUuid>& ids) const
{
    QList<SheetInProject> found;
    if (ids.isEmpty())
        return found;
    for (const ProjectPtr& project : projects()) {
        // The callback answers false for each sheet, so a match does not end the walk and one
        // project can add several sheets. The result follows project order, and ids that match no
        // sheet are simply left out.
        anySheetItem(project->items(), [&](const BinderItem& item) {
            if (ids.contains(item.id()))
                found.append({item.sheet(), project});
            return false;
        });
    }
    return found;
}

ProjectPtr Workspace::projectContainingSheet(const QUuid& sheetID) const
{
    // ProjectDoc::sheet looks through the tree, then the trash.
    const QList<ProjectPtr> all = projects();
    // The projects are held in a local list so that both iterators belong to the same container;
    // the result is copied out before the list ends.
    const auto found = std::find_if(all.begin(), all.end(), [&](const ProjectPtr& p) { return p->sheet(sheetID) != nullptr; });
    return found == all.end() ? nullptr : *found;
}

ProjectPtr Workspace::projectContainingGroup(const QUuid& groupID) const
{
    const QList<ProjectPtr> all = projects();
    const auto found = std::find_if(all.begin(), all.end(), [&](const ProjectPtr& p) { return p->group(groupID) != nullptr; });
    return found == all.end() ? nullptr : *found;
}

int groupDepth(const GroupRef& group, const QList<BinderItem>& items)
{
    // Goes down one level of the tree per round. For a group inside a top-level group, the first
    // round finds no match and gathers the children, and the second finds it and returns 2.
    QList<BinderItem> level = items;
    for (int depth = 1; !level.isEmpty(); ++depth) {
        QList<BinderItem> next;
        for (const BinderItem& item : level) {
            const GroupPtr candidate = item.group();
            if (!candidate)
                continue;
            // Compares the object itself, so another group object with the same id is not a match.
            if (candidate.get() == &group)
                return depth;
            next += candidate->children();
        }
        level = std::move(next);
    }
    return 0;
}

int groupHeight(const GroupRef& group)
{
    // Each non-empty level below the group adds one: with a single subgroup that has none of its
    // own, the loop runs once and the result is 2.
    int height = 1;
    for (QList<GroupPtr> level = group.subgroups(); !level.isEmpty(); ++height) {
        QList<GroupPtr> next;
        for (const GroupPtr& child : level)
            next += child->subgroups();
        level = std::move(next);
    }
    return height;
}
