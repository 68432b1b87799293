/*
 * Turns a sidebar selection and a trail of group ids into the board to show, its cards and the
 * sheet to open from it. A project or group selection has its trail walked by resolveTrail, and
 * the last group reached becomes the container; tags and library rows take a finished list
 * instead. cardItems then reads either form of board into cards, and sheetToShow chooses among
 * their sheets. Ids are looked up in the live model on each call, so a stale one shortens the
 * trail or gives no result.
 */
#include "IndexCards.h"

#include <algorithm>

namespace IndexCards {

namespace {

const QString folderSymbol = QStringLiteral("folder");

std::optional<Location> projectLocation(const QUuid& projectID, const QList<QUuid>& trail, const Workspace& workspace)
{
    const ProjectPtr project = workspace.project(projectID);
    if (!project)
        return std::nullopt;
    // When no group of the trail resolves, the container's group is null, which cardItems and
    // shownCards read as the project's own top level.
    const QList<GroupPtr> resolved = resolveTrail(trail, project->items());
    return Location{CardContainer{project, resolved.isEmpty() ? nullptr : resolved.last()}, project->title(),
                    project->iconName().value_or(folderSymbol), resolved};
}

std::optional<Location> groupLocation(const QUuid& groupID, const QList<QUuid>& trail, const Workspace& workspace)
{
    const ProjectPtr project = workspace.projectContainingGroup(groupID);
    const GroupPtr group = project ? project->group(groupID) : nullptr;
    if (!group)
        return std::nullopt;
    const QList<GroupPtr> resolved = resolveTrail(trail, group->children());
    // The heading stays the selected group's even further down the trail.
    return Location{CardContainer{project, resolved.isEmpty() ? group : resolved.last()}, group->title(), folderSymbol,
                    resolved};
}

std::optional<Location> libraryLocation(LibraryScope scope, const LibrarySheetLists& library)
{
    // Turned away before the lists are asked, because the other scopes are gathered afresh on
    // every call. hasLocation repeats this test, so a scope added here must be added there too.
    if (scope != LibraryScope::all && scope != LibraryScope::recent)
        return std::nullopt;
    return Location{library.sheets(scope), scope.title(), scope.symbolName(), {}};
}

Location tagLocation(const QString& tag, const LibrarySheetLists& library)
{
    return Location{library.sheetsWithTag(tag), tag, QStringLiteral("tag"), {}};
}

QList<SheetPtr> sheetsOf(const QList<CardItem>& cards)
{
    QList<SheetPtr> sheets;
    for (const CardItem& card : cards) {
        if (SheetPtr sheet = card.item.sheet())
            sheets.append(std::move(sheet));
    }
    return sheets;
}

SheetPtr sheetToShowOnList(const QList<SheetPtr>& sheets, const QHash<QUuid, QUuid>& lastEditedSheet)
{
    if (sheets.isEmpty())
        return nullptr;
    // A list can mix projects, so only the remembered sheet ids count, not whose they are. List
    // order decides: with S1, S2, S3 listed and S3 and S2 remembered, S2 is shown.
    const QList<QUuid> remembered = lastEditedSheet.values();
    const auto found = std::find_if(sheets.begin(), sheets.end(),
                                    [&](const SheetPtr& sheet) { return remembered.contains(sheet->id()); });
    return found == sheets.end() ? sheets.first() : *found;
}

SheetPtr sheetToShowOnContainer(const ProjectDoc& project, const QList<SheetPtr>& sheets,
                                const QHash<QUuid, QUuid>& lastEditedSheet)
{
    const auto last = lastEditedSheet.constFind(project.id());
    if (last != lastEditedSheet.constEnd()) {
        // The remembered sheet wins wherever it is in the project's tree.
        if (SheetPtr found = findSheet(project.items(), *last))
            return found;
    }
    // With nothing remembered, or the remembered sheet gone from the tree, a sheet on the level
    // shown is preferred to one deeper in the project.
    if (!sheets.isEmpty())
        return sheets.first();
    SheetPtr first;
    // Reached when the level holds no sheets, perhaps only groups. Returning true stops the walk
    // at the first sheet met; with none in the tree the result stays null.
    anySheetItem(project.items(), [&](const BinderItem& item) {
        first = item.sheet();
        return true;
    });
    return first;
}

}  // namespace

std::optional<Location> location(const std::optional<SidebarSelection>& selection, const QList<QUuid>& trail,
                                 const LibrarySheetLists& library)
{
    const Workspace& workspace = library.workspace();
    if (!selection)
        return std::nullopt;
    switch (selection->kind()) {
    case SidebarSelection::Kind::project: return projectLocation(*selection->projectID(), trail, workspace);
    case SidebarSelection::Kind::group: return groupLocation(*selection->groupID(), trail, workspace);
    case SidebarSelection::Kind::tag: return tagLocation(*selection->tagName(), library);
    case SidebarSelection::Kind::library: return libraryLocation(*selection->libraryScope(), library);
    }
    return std::nullopt;
}

// Has to give the same answer as location for each kind of selection. A tag counts even when no
// sheet carries it, since location then still returns a board with an empty list.
bool hasLocation(const std::optional<SidebarSelection>& selection, const Workspace& workspace)
{
    if (!selection)
        return false;
    switch (selection->kind()) {
    case SidebarSelection::Kind::project: return workspace.project(*selection->projectID()) != nullptr;
    case SidebarSelection::Kind::group: {
        const ProjectPtr project = workspace.projectContainingGroup(*selection->groupID());
        return project && project->group(*selection->groupID());
    }
    case SidebarSelection::Kind::tag: return true;
    case SidebarSelection::Kind::library: {
        const LibraryScope scope = *selection->libraryScope();
        return scope == LibraryScope::all || scope == LibraryScope::recent;
    }
    }
    return false;
}

QList<GroupPtr> resolveTrail(const QList<QUuid>& trail, const QList<BinderItem>& items)
{
    QList<GroupPtr> resolved;
    QList<BinderItem> level = items;
    for (const QUuid& id : trail) {
        // Only groups are followed, even when a sheet carries the id.
        const auto found = std::find_if(level.begin(), level.end(),
                                        [&](const BinderItem& item) { return item.isGroup() && item.id() == id; });
        // The groups found so far are kept. For the trail A, B, C with B deleted, or moved out of
        // A, the result is A alone and C is not looked for, because each id is sought only among
        // the children of the group before it.
        if (found == level.end())
            break;
        resolved.append(found->group());
        level = found->group()->children();
    }
    return resolved;
}

QList<CardItem> cardItems(const CardBoard& board)
{
    QList<CardItem> cards;
    if (const auto* list = std::get_if<QList<SheetInProject>>(&board)) {
        for (const SheetInProject& pair : *list)
            cards.append({BinderItem(pair.sheet), pair.project});
        return cards;
    }
    const CardContainer& container = std::get<CardContainer>(board);
    // Groups among the children become cards themselves; their contents are not entered.
    const QList<BinderItem> level = container.group ? container.group->children() : container.project->items();
    for (const BinderItem& item : level)
        cards.append({item, container.project});
    return cards;
}

std::optional<ShownCards> shownCards(const CardBoard& board)
{
    const auto* container = std::get_if<CardContainer>(&board);
    if (!container)
        return std::nullopt;
    const ProjectDoc& project = *container->project;
    // An empty path means the project's top level, while no value at all means the board is a
    // list.
    return ShownCards{project.id(), container->group ? groupIDPath(*container->group, project) : QList<QUuid>()};
}

QList<QUuid> groupIDPath(const GroupRef& group, const ProjectDoc& project)
{
    QList<QUuid> path;
    // A group that is not found in the project counts as having no ancestors, so the path is then
    // just its own id.
    for (const GroupPtr& ancestor : ancestors(group.id(), project.items()).value_or(QList<GroupPtr>()))
        path.append(ancestor->id());
    path.append(group.id());
    return path;
}

std::optional<QList<GroupPtr>> ancestors(const QUuid& id, const QList<BinderItem>& items, const QList<GroupPtr>& path)
{
    // An item on the top level gives an empty list, which callers must tell apart from no value,
    // the sign that the id was not found.
    if (std::any_of(items.begin(), items.end(), [&](const BinderItem& item) { return item.id() == id; }))
        return path;
    for (const BinderItem& item : items) {
        const GroupPtr group = item.group();
        if (!group)
            continue;
        // Each branch gets its own lengthened copy of the path, so a search that fails leaves
        // nothing behind for the next sibling. For a sheet inside B inside A the path grows from
        // empty to A, then to A, B, and is returned as soon as the sheet is seen among B's
        // children.
        if (auto found = ancestors(id, group->children(), QList<GroupPtr>(path) << group))
            return found;
    }
    return std::nullopt;
}

SheetPtr sheetToShow(const CardBoard& board, const QHash<QUuid, QUuid>& lastEditedSheet)
{
    const QList<SheetPtr> sheets = sheetsOf(cardItems(board));
    if (const auto* container = std::get_if<CardContainer>(&board))
        return sheetToShowOnContainer(*container->project, sheets, lastEditedSheet);
    return sheetToShowOnList(sheets, lastEditedSheet);
}

}  // namespace IndexCards
