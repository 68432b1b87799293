#pragma once

#include "BinderDragItem.h"
#include "CardBoard.h"
#include "IndexCards.h"
#include "PendingEdit.h"
#include "SheetFileMove.h"

#include <QSet>

#include <optional>

class Workspace;

// Dragging cards on the index-card board and dropping binder items on it:
// the drop zones of a card, what a drag carries, and a drop as one move of
// the binder plus the selection that follows.
namespace CardDrops {

// Where a drop lands on a card: `distance` from the card's visible leading
// edge (negative in the half gap before it, beyond `width` in the half gap
// after it), `width` the card's visible width. A sheet card splits in halves;
// a group card takes its middle half as "into".
IndexCards::DropPlacement placement(bool isGroup, double distance, double width);

// Whether a board takes drops at all, and whether it refuses them with the
// read-only hint (the guide); list boards refuse silently.
bool acceptsDrops(const CardBoard& board);
bool isReadOnly(const CardBoard& board);

// A drag of the card: every selected card of the board in board order when
// the card is selected, else the card alone. Selected ids not on the board
// are not carried.
BinderDragItem payload(const QList<CardItem>& cards, const QSet<QUuid>& selected, const CardItem& grabbed);
// The number on the drag picture's badge: every selected id when the card
// is selected (those not on the board included), else 1.
int badgeCount(const QSet<QUuid>& selected, const QUuid& grabbed);

// The ids a drop carries, in order; none for a payload that does not decode.
QList<QUuid> droppedIDs(const std::optional<BinderDragItem>& payload);

struct Result {
    bool moved = false;
    // The ids to select after the move; nothing to keep the selection.
    std::optional<QSet<QUuid>> select;
    // Sheets whose text could not follow them into another project.
    QList<SheetMoveFailure> failures;
};

// A drop on a card: into a group goes to the end of its children and selects
// the group alone; before or after a card of a container board places the
// items there and selects them.
Result dropOnCard(const QList<QUuid>& ids, const CardItem& card, IndexCards::DropPlacement placement,
                  const CardBoard& board, Workspace& workspace, const FlushPendingEdit& flush);
// A drop on the board's background: the end of the container shown.
Result appendToBoard(const QList<QUuid>& ids, const CardBoard& board, Workspace& workspace,
                     const FlushPendingEdit& flush);

}  // namespace CardDrops
