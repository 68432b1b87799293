/*
 * Measures and paints the tag capsule from a Look. The font and the padding both follow from
 * whether the chip is removable, and size() and paint() add up the same parts in the same order,
 * so a change to one has to be made in the other.
 */
#include "TagChipPaint.h"

#include "ProjectColor.h"
#include "TextStyles.h"
#include "Workspace.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>

#include <algorithm>

namespace TagChipPaint {

namespace {
constexpr qreal dot = 6;
constexpr qreal spacing = 4;

QFont fontOf(const Look& look)
{
    return TextStyles::font(look.removable ? TextStyle::callout : TextStyle::caption2);
}

QSizeF padding(const Look& look)
{
    return look.removable ? QSizeF(9, 4) : QSizeF(6, 1);
}
}  // namespace

std::optional<QColor> colorOf(const Workspace* workspace, const QString& tag)
{
    if (!workspace)
        return std::nullopt;
    const std::optional<QString> key = workspace->tagColor(tag);
    if (!key)
        return std::nullopt;
    return ProjectColor::colorForKey(key);
}

qreal removeButtonWidth()
{
    return 14;
}

QSizeF size(const Look& look)
{
    const QFontMetricsF metrics(fontOf(look));
    const QSizeF pad = padding(look);
    // A coloured, removable chip with a name 40 wide comes to 40 + 10 for the dot + 18 for the
    // button + 18 of padding = 86.
    qreal width = metrics.horizontalAdvance(look.name);
    if (look.color)
        width += dot + spacing;
    if (look.removable)
        width += spacing + removeButtonWidth();
    return {width + 2 * pad.width(), metrics.height() + 2 * pad.height()};
}

void paint(QPainter& painter, const QRectF& rect, const Look& look, const QPalette& palette, bool selected)
{
    QColor fill = look.color.value_or(selected ? QColor(Qt::black) : TextStyles::accent(palette));
    fill.setAlphaF(look.color ? 0.2 : 0.14);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // A radius of half the height makes both ends half circles.
    painter.drawRoundedRect(rect, rect.height() / 2, rect.height() / 2);

    qreal x = rect.left() + padding(look).width();
    if (look.color) {
        painter.setBrush(*look.color);
        painter.drawEllipse(QRectF(x, rect.center().y() - dot / 2, dot, dot));
        x += dot + spacing;
    }
    // In the chip of width 86, x has reached 19 and this gives 59, which leaves exactly the 40 the
    // name measured.
    const qreal right = rect.right() - padding(look).width() - (look.removable ? spacing + removeButtonWidth() : 0);
    painter.setFont(fontOf(look));
    // The name in the text colour: small words in the accent blur into the
    // accent-tinted fill.
    painter.setPen(selected ? palette.color(QPalette::HighlightedText) : TextStyles::primary(palette));
    // A rectangle too narrow for its parts gives the name a width of 0, not a negative one.
    painter.drawText(QRectF(x, rect.top(), std::max<qreal>(right - x, 0), rect.height()),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, look.name);
    painter.restore();
}

}  // namespace TagChipPaint
