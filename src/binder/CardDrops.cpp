/*
 * Turns drags and drops on a card board into binder moves. A drag is packed as a payload and
 * unpacked into ids on arrival; the drop zone and those ids then select a target container and the
 * item to insert before. The moves themselves are left to `moveItems`, whose failures are handed
 * back along with the selection to apply. No state is kept between a drag and its drop.
 */
#include "CardDrops.h"

#include "BinderMoves.h"
#include "WorkspaceModels.h"

namespace CardDrops {

IndexCards::DropPlacement placement(bool isGroup, double distance, double width)
{
    using Placement = IndexCards::DropPlacement;
    if (isGroup) {
        // For a group 200 wide, distances under 50 mean before and over 150 after; exactly 50 or
        // 150 still means into. A negative distance, in the gap ahead of the card, falls under
        // before.
        if (distance < width * 0.25)
            return Placement::before;
        if (distance > width * 0.75)
            return Placement::after;
        return Placement::into;
    }
    return distance < width * 0.5 ? Placement::before : Placement::after;
}

bool acceptsDrops(const CardBoard& board)
{
    const auto* container = std::get_if<CardContainer>(&board);
    return container && container->project && !container->project->isGuide();
}

bool isReadOnly(const CardBoard& board)
{
    const auto* container = std::get_if<CardContainer>(&board);
    return container && container->project && container->project->isGuide();
}

BinderDragItem payload(const QList<CardItem>& cards, const QSet<QUuid>& selected, const CardItem& grabbed)
{
    const auto dragged = [](const CardItem& card) {
        return DraggedItem{card.item.isGroup() ? BinderItemKind::group : BinderItemKind::sheet, card.id()};
    };
    QList<DraggedItem> items;
    if (selected.contains(grabbed.id())) {
        // Walks the cards rather than the set because a QSet has no dependable order, and the
        // order carried here is the order the items are dropped in.
        for (const CardItem& card : cards)
            if (selected.contains(card.id()))
                items.append(dragged(card));
    } else {
        items.append(dragged(grabbed));
    }
    return *BinderDrag::forCards(items);
}

int badgeCount(const QSet<QUuid>& selected, const QUuid& grabbed)
{
    return selected.contains(grabbed) ? int(selected.size()) : 1;
}

QList<QUuid> droppedIDs(const std::optional<BinderDragItem>& payload)
{
    QList<QUuid> ids;
    if (!payload)
        return ids;
    for (const DraggedItem& item : BinderDrag::flatten({*payload}))
        ids.append(item.id);
    return ids;
}

namespace {

QSet<QUuid> asSet(const QList<QUuid>& ids)
{
    return QSet<QUuid>(ids.begin(), ids.end());
}

}  // namespace

Result dropOnCard(const QList<QUuid>& ids, const CardItem& card, IndexCards::DropPlacement placement,
                  const CardBoard& board, Workspace& workspace, const FlushPendingEdit& flush)
{
    Result result;
    // Returning with `select` unset leaves the current selection as it was.
    if (ids.isEmpty())
        return result;
    // Handled ahead of the container check, so a group card takes items on any kind of board, and
    // they go to the card's own project rather than the board's.
    if (placement == IndexCards::DropPlacement::into && card.item.isGroup()) {
        result.failures = moveItems(ids, card.project, card.item.group(), std::nullopt, workspace, flush);
        result.moved = true;
        result.select = QSet<QUuid>{card.id()};
        return result;
    }
    const auto* container = std::get_if<CardContainer>(&board);
    if (!container)
        return result;
    // Stays empty when there is no following card, which places the items at the end. With cards
    // A, B and C, a drop after B goes before C, and a drop after C goes to the end.
    std::optional<QUuid> before;
    if (placement == IndexCards::DropPlacement::before) {
        before = card.id();
    } else {
        // Reached for `after`, and also for `into` on a sheet card, which cannot hold children.
        const QList<CardItem> cards = IndexCards::cardItems(board);
        for (qsizetype i = 0; i + 1 < cards.size(); ++i)
            if (cards[i].id() == card.id())
                before = cards[i + 1].id();
    }
    result.failures = moveItems(ids, container->project, container->group, before, workspace, flush);
    // Set once the move has been requested, even if `failures` lists sheets.
    result.moved = true;
    result.select = asSet(ids);
    return result;
}

Result appendToBoard(const QList<QUuid>& ids, const CardBoard& board, Workspace& workspace,
                     const FlushPendingEdit& flush)
{
    Result result;
    const auto* container = std::get_if<CardContainer>(&board);
    if (ids.isEmpty() || !container)
        return result;
    result.failures = moveItems(ids, container->project, container->group, std::nullopt, workspace, flush);
    result.moved = true;
    result.select = asSet(ids);
    return result;
}

}  // namespace CardDrops
