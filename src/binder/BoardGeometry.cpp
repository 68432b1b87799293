/*
 * Lays out equal cards in a grid and maps both ways between positions and content coordinates. The
 * column count comes first, the card width follows from it, and frames, heights, visible ranges
 * and hit tests all derive from those two. Nothing is cached, so changed inputs take effect on the
 * next call.
 */
#include "BoardGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Caps a column count that is not a finite number in the range of integers.
constexpr double maximumColumns = 10000;

}  // namespace

int BoardGeometry::columnCount() const
{
    // A row of n cards has n - 1 gaps, so one gap is added to the width before dividing by card
    // plus gap. A board 800 wide with the defaults gives 778 / 258, about 3.02, hence 3 columns.
    const double fitting = (boardWidth - 2 * margin + spacing) / (spacing + cardWidth);
    // Tested before the cast, since converting NaN or an out-of-range double to int is undefined.
    if (!std::isfinite(fitting) || fitting < 1)
        return 1;
    return int(std::min(std::trunc(fitting), maximumColumns));
}

double BoardGeometry::fittedCardWidth() const
{
    const int columns = columnCount();
    const double shared = (boardWidth - 2 * margin - (columns - 1) * spacing) / columns;
    // With 3 columns on a board 800 wide, `shared` is 724 / 3, about 241, below the growth limit
    // of 324, so the cards fill the row.
    const double width = std::min(cardWidth * growthLimit, shared);
    // A NaN card width passes through `std::min` as its first argument; the cards then take the
    // shared width if that is usable.
    if (!std::isfinite(width))
        return std::isfinite(shared) && shared > 1 ? shared : 1;
    return std::max(1.0, width);
}

QRectF BoardGeometry::cardRect(int position) const
{
    const int columns = columnCount();
    const double width = fittedCardWidth();
    const double height = width * aspect;
    const int row = position / columns;
    const int column = position % columns;
    return {margin + column * (width + spacing), margin + row * (height + spacing), width, height};
}

int BoardGeometry::rowCount(int cards) const
{
    const int columns = columnCount();
    // Rounds up, so a partly filled row counts: 7 cards in 3 columns give 9 / 3 = 3 rows.
    return cards <= 0 ? 0 : (cards + columns - 1) / columns;
}

double BoardGeometry::contentHeight(int cards) const
{
    const int rows = rowCount(cards);
    if (rows == 0)
        return 2 * margin;
    return 2 * margin + rows * cardHeight() + (rows - 1) * spacing;
}

double BoardGeometry::contentWidth() const
{
    const int columns = columnCount();
    return 2 * margin + columns * fittedCardWidth() + (columns - 1) * spacing;
}

BoardGeometry::Range BoardGeometry::cardsMeeting(double top, double height, int cards, int extraRows) const
{
    if (cards <= 0)
        return {};
    const double pitch = cardHeight() + spacing;
    const int rows = rowCount(cards);
    const auto rowAt = [&](double y) {
        const double row = std::floor((y - margin) / pitch);
        // A band wholly above or below the cards still yields the first or last row.
        return int(std::clamp(row, 0.0, double(rows - 1)));
    };
    const int firstRow = std::max(0, rowAt(top) - extraRows);
    const int lastRow = std::min(rows - 1, rowAt(top + height) + extraRows);
    const int columns = columnCount();
    return {std::min(cards, firstRow * columns), std::min(cards, (lastRow + 1) * columns)};
}

int BoardGeometry::cardAreaAt(QPointF point, int cards) const
{
    const double width = fittedCardWidth();
    const double height = width * aspect;
    const double half = spacing / 2;
    const int columns = columnCount();
    // Shifting by half the gap starts the first area at x = 11 with the default margin 20 and gap
    // 18.
    const double columnIndex = std::floor((point.x() - margin + half) / (width + spacing));
    const double rowIndex = std::floor((point.y() - margin + half) / (height + spacing));
    if (columnIndex < 0 || columnIndex >= columns || rowIndex < 0)
        return -1;
    // Compared as a double before the cast, so a point far below the cards cannot overflow an int;
    // the empty places of the last row are rejected here too.
    const double position = rowIndex * columns + columnIndex;
    return position < cards ? int(position) : -1;
}

int BoardGeometry::cardAt(QPointF point, int cards) const
{
    const int position = cardAreaAt(point, cards);
    return position >= 0 && cardRect(position).contains(point) ? position : -1;
}
