/*
 * Draws a version row in two passes: the style paints the background, then the title, badge and
 * detail line are painted over it. Both sizeHint() and paint() take their rectangles from
 * layout(), so a change in spacing belongs there. The fonts used for measuring must stay the ones
 * used for drawing, or wrapping and badge width no longer match.
 */
#include "VersionRowDelegate.h"

#include "TextStyles.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int horizontalMargin = 10;
constexpr int verticalMargin = 6;
constexpr int lineSpacing = 2;
constexpr int badgeGap = 6;
constexpr int badgePaddingX = 5;
constexpr int badgePaddingY = 1;

// Shared by measuring and drawing, since the weight changes the text's width and so where it
// wraps.
QFont titleFont(const QModelIndex& index)
{
    QFont font = TextStyles::font(TextStyle::body);
    font.setWeight(index.data(VersionRowDelegate::namedRole).toBool() ? QFont::Medium : QFont::Normal);
    return font;
}

}  // namespace

VersionRowDelegate::Layout VersionRowDelegate::layout(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect area = option.rect.adjusted(horizontalMargin, verticalMargin, -horizontalMargin, -verticalMargin);
    Layout parts;
    int titleRight = area.right();
    const QString badge = index.data(badgeRole).toString();
    if (!badge.isEmpty()) {
        const QFontMetrics metrics(TextStyles::font(TextStyle::caption2));
        const QSize size(metrics.horizontalAdvance(badge) + 2 * badgePaddingX, metrics.height() + 2 * badgePaddingY);
        // QRect's right() is the last pixel inside, hence the + 1. In a row 270 wide starting at
        // 0, area spans 10 to 259; a badge text 40 wide gives a width of 50 and a left edge of 259
        // - 50 + 1 = 210, and the title then ends at 210 - 6 = 204.
        parts.badge = QRect(QPoint(area.right() - size.width() + 1, area.top()), size);
        titleRight = parts.badge.left() - badgeGap;
    }
    const QFontMetrics titleMetrics(titleFont(index));
    // Room for two lines, and at least one pixel of width when a wide badge leaves none.
    const QRect titleRoom(area.left(), area.top(), std::max(titleRight - area.left() + 1, 1), 2 * titleMetrics.lineSpacing());
    const QRect needed = titleMetrics.boundingRect(titleRoom, Qt::TextWordWrap, index.data(Qt::DisplayRole).toString());
    // A short title takes only the height it needs, a long one is held to two lines: with a line
    // spacing of 17, three lines need about 51 and get 34.
    parts.title = QRect(titleRoom.topLeft(), QSize(titleRoom.width(), std::min(needed.height(), titleRoom.height())));
    const QFontMetrics detailMetrics(TextStyles::font(TextStyle::caption1));
    const int detailTop = std::max(parts.title.bottom(), parts.badge.bottom()) + 1 + lineSpacing;
    parts.detail = QRect(area.left(), detailTop, area.width(), detailMetrics.height());
    return parts;
}

QSize VersionRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const Layout parts = layout(option, index);
    // A detail line ending at 38 in a row starting at 0 gives 38 - 0 + 1 + 6 = 45.
    return {option.rect.width(), parts.detail.bottom() - option.rect.top() + 1 + verticalMargin};
}

void VersionRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // Must follow initStyleOption(), which fills in the text; otherwise the style would draw the
    // title as well.
    background.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    const bool selected = option.state & QStyle::State_Selected;
    QPalette palette = option.palette;
    const QColor primary = selected ? palette.color(QPalette::HighlightedText) : TextStyles::primary(palette);
    // On a selected row the usual secondary tone gives way to the highlight's text colour,
    // slightly transparent.
    QColor secondary = selected ? palette.color(QPalette::HighlightedText) : TextStyles::secondary(palette);
    if (selected)
        secondary.setAlphaF(0.8f);
    const Layout parts = layout(option, index);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setFont(titleFont(index));
    painter->setPen(primary);
    // Cuts off the lines beyond the second. It is lifted again below because the badge and the
    // detail line lie outside this rectangle.
    painter->setClipRect(parts.title);
    painter->drawText(parts.title, Qt::TextWordWrap, index.data(Qt::DisplayRole).toString());
    painter->setClipping(false);

    const QString badge = index.data(badgeRole).toString();
    if (!badge.isEmpty()) {
        QColor fill = selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::WindowText);
        fill.setAlphaF(0.12f);
        QPainterPath capsule;
        const QRectF shape = QRectF(parts.badge).adjusted(0.5, 0.5, -0.5, -0.5);
        // A radius of half the height makes the ends round: a badge 15 high gives a shape of 14
        // and a radius of 7.
        capsule.addRoundedRect(shape, shape.height() / 2, shape.height() / 2);
        painter->fillPath(capsule, fill);
        painter->setFont(TextStyles::font(TextStyle::caption2));
        painter->setPen(secondary);
        painter->drawText(parts.badge, Qt::AlignCenter, badge);
    }

    painter->setFont(TextStyles::font(TextStyle::caption1));
    painter->setPen(secondary);
    // Measured with the painter's current font, so the caption font has to be set first. Text that
    // is too long ends in an ellipsis, as only one line is reserved.
    const QString detail = painter->fontMetrics().elidedText(index.data(detailRole).toString(), Qt::ElideRight,
                                                             parts.detail.width());
    painter->drawText(parts.detail, Qt::AlignLeft | Qt::AlignVCenter, detail);
    painter->restore();
}
