#pragma once

#include <QRectF>

// The grid of the index-card board: equal cards in columns that reflow with
// the board's width. Every value is recomputed from the four inputs; all
// lengths are in points.
struct BoardGeometry {
    static constexpr double defaultSpacing = 18;
    static constexpr double defaultMargin = 20;
    static constexpr double defaultCardWidth = 240;
    // The card-size slider's range.
    static constexpr double minimumCardWidth = 180;
    static constexpr double maximumCardWidth = 420;
    // Cards grow to fill a row, but no wider than this times the preferred width.
    static constexpr double growthLimit = 1.35;
    static constexpr double aspect = 0.62;

    double boardWidth = 0;
    double cardWidth = defaultCardWidth;
    double spacing = defaultSpacing;
    double margin = defaultMargin;

    // At least 1, whatever the inputs (a stored width of NaN or −18 included).
    int columnCount() const;
    // At least 1.
    double fittedCardWidth() const;
    double cardHeight() const { return fittedCardWidth() * aspect; }

    // The frame of the card at that position, in content coordinates (the
    // top of the scrolled content is 0).
    QRectF cardRect(int position) const;
    int rowOf(int position) const { return position / columnCount(); }
    int rowCount(int cards) const;
    double contentHeight(int cards) const;
    double contentWidth() const;

    // The positions, first and one past the last, of the cards whose rows meet
    // the vertical band [top, top + height], with `extraRows` more rows on
    // either side; an empty range when there are no cards.
    struct Range {
        int first = 0;
        int end = 0;
    };
    Range cardsMeeting(double top, double height, int cards, int extraRows = 1) const;

    // The card whose area, widened by half the gap on every side, holds the
    // point; -1 for none. The gaps between cards thus belong to the cards
    // beside them.
    int cardAreaAt(QPointF point, int cards) const;
    // The card whose visible frame holds the point; -1 for none.
    int cardAt(QPointF point, int cards) const;
};
