#pragma once

#include "IndexCards.h"

#include <QList>
#include <QString>

#include <optional>

// What the board's bottom bar and its empty state show for a location.
namespace CardBoardBar {

// One step of the way back up: the heading, then each group of the trail.
// A step with a depth is a button that shows the trail to that depth; the
// last step is a plain label.
struct TrailStep {
    QString title;
    QString symbol;
    std::optional<int> depth;
};
QList<TrailStep> trailSteps(const IndexCards::Location& location);
QString trailButtonTip();

// What stands after the card count: the add menu of a container outside the
// guide, the read-only badge of the guide, nothing on a list board.
enum class Addition { none, addMenu, readOnlyBadge };
Addition addition(const CardBoard& board);
bool isGuideBoard(const CardBoard& board);

struct EmptyBoard {
    QString symbol;
    QString title;
    QString message;
};
EmptyBoard emptyBoard(const CardBoard& board);

// The read-only banner's two lines; the first is also the badge's tooltip.
QString readOnlyTitle();
QString readOnlyMessage();

}  // namespace CardBoardBar
