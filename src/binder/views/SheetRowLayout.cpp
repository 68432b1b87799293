/*
 * Computes the rectangles of a sheet row's parts and the height the row needs. The first line is
 * filled from the right, date and then marks, and the heading gets what remains; the optional
 * lines are stacked below. Placement and height are separate sums over the same fonts and gaps, so
 * a change to one needs the same change in the other.
 */
#include "SheetRowLayout.h"

#include "StatusPaint.h"
#include "TagChipPaint.h"
#include "TextStyles.h"

#include <QFontMetricsF>

namespace {
constexpr qreal padX = 10;
constexpr qreal padY = 4;
constexpr qreal lineSpacing = 2;
constexpr qreal markGap = 4;
constexpr qreal minimumSpacer = 6;

// The taller of badge and tag chip, plus one pixel that of() puts above the line. With a result of
// 17 the rectangle starts 2 + 1 below the previous line and is 16 high, 19 in all, matching the 2
// + 17 in height().
qreal statusLineHeight()
{
    return std::max(StatusPaint::badgeSize({}).height(), TagChipPaint::size({QStringLiteral("Ag"), {}, false}).height())
        + 1;
}
}  // namespace

namespace SheetRowFonts {
QFont heading()
{
    return TextStyles::font(TextStyle::body);
}
QFont date()
{
    return TextStyles::font(TextStyle::caption1);
}
QFont secondLine()
{
    return TextStyles::font(TextStyle::callout);
}
QFont mark()
{
    return TextStyles::font(TextStyle::caption2);
}
}  // namespace SheetRowFonts

SheetRowLayout SheetRowLayout::of(const QRectF& rect, const SheetRowContent& content)
{
    SheetRowLayout layout;
    const QRectF inner = rect.adjusted(padX, padY, -padX, -padY);
    const qreal lineHeight = QFontMetricsF(SheetRowFonts::heading()).height();
    const QFontMetricsF dateMetrics(SheetRowFonts::date());
    const qreal markSide = QFontMetricsF(SheetRowFonts::mark()).height();

    // The right edge still free. With an inner right of 290, a date 40 wide starts at 250 and the
    // next mark ends at 246.
    qreal right = inner.right();
    const qreal dateWidth = dateMetrics.horizontalAdvance(content.dateLabel);
    layout.date = QRectF(right - dateWidth, inner.top(), dateWidth, lineHeight);
    right -= dateWidth + markGap;
    // Marks sit before the date in the order missing, notes, reference, favourite.
    QList<Mark::Kind> kinds;
    if (content.isMissing)
        kinds.append(Mark::Kind::missing);
    if (content.hasNotes)
        kinds.append(Mark::Kind::notes);
    if (content.isReference)
        kinds.append(Mark::Kind::reference);
    if (content.isFavorite)
        kinds.append(Mark::Kind::favorite);
    // Placed from the right, so walked backwards; prepending restores the left-to-right order in
    // the list.
    for (auto it = kinds.rbegin(); it != kinds.rend(); ++it) {
        layout.marks.prepend({*it, QRectF(right - markSide, inner.top() + (lineHeight - markSide) / 2, markSide, markSide)});
        right -= markSide + markGap;
    }
    // In a narrow row the width stops at 0 instead of turning negative.
    layout.heading = QRectF(inner.left(), inner.top(), std::max<qreal>(right - minimumSpacer - inner.left(), 0), lineHeight);

    qreal y = inner.top() + lineHeight;
    if (!content.secondLine.isEmpty()) {
        const qreal secondHeight = QFontMetricsF(SheetRowFonts::secondLine()).lineSpacing() * 2;
        layout.secondLine = QRectF(inner.left(), y + lineSpacing, inner.width(), secondHeight);
        y = layout.secondLine.bottom();
    }
    if (content.hasStatusLine())
        layout.statusLine = QRectF(inner.left(), y + lineSpacing + 1, inner.width(), statusLineHeight() - 1);
    return layout;
}

qreal SheetRowLayout::height(const SheetRowContent& content)
{
    qreal height = 2 * padY + QFontMetricsF(SheetRowFonts::heading()).height();
    if (!content.secondLine.isEmpty())
        height += lineSpacing + QFontMetricsF(SheetRowFonts::secondLine()).lineSpacing() * 2;
    if (content.hasStatusLine())
        height += lineSpacing + statusLineHeight();
    return height;
}

const SheetRowLayout::Mark* SheetRowLayout::markAt(const QPointF& point) const
{
    for (const Mark& mark : marks) {
        // Two extra pixels on each side make neighbouring marks, 4 apart, meet without a dead gap.
        // The pointer returned leads into this layout's own list and must not outlive it.
        if (mark.rect.adjusted(-2, -2, 2, 2).contains(point))
            return &mark;
    }
    return nullptr;
}
