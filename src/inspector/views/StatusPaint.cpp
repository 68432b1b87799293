/*
 * Draws a status as a pie, a capsule badge or a turned stamp on a painter the caller supplies. The
 * badge takes its frame from the same size function that layouts can ask, and draws its pie with
 * the shared routine. The stamp measures its text first, shrinking and then eliding it, and paints
 * only afterwards. Painter state is saved and restored around the drawing, so the caller's pen,
 * clip and transform survive.
 */
#include "StatusPaint.h"

#include "TextStyles.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace StatusPaint {

namespace {
constexpr qreal badgePie = 9;
constexpr qreal badgeSpacing = 3;
constexpr qreal badgePadX = 6;
constexpr qreal badgePadY = 1;

constexpr qreal stampPointSize = 34;
constexpr qreal stampMinimumScale = 0.2;
constexpr qreal stampTracking = 1.5;
constexpr qreal stampPadX = 7;
constexpr qreal stampPadY = 1;
constexpr qreal stampMargin = 18;
constexpr qreal stampOpacity = 0.22;
constexpr qreal stampAngle = -16;
constexpr qreal stampStroke = 2.5;

QFont stampFont(qreal pointSize)
{
    QFont font = TextStyles::font(TextStyle::body);
    font.setPointSizeF(pointSize);
    font.setWeight(QFont::Black);
    // The letter spacing shrinks with the font: at 17 pt it is 1.5 × 17 / 34 = 0.75.
    font.setLetterSpacing(QFont::AbsoluteSpacing, stampTracking * pointSize / stampPointSize);
    return font;
}
// The bounding size of a box turned by the stamp's angle.
QSizeF turned(const QSizeF& box)
{
    // abs() is needed because the angle, and so its sine, is negative. A 100 × 40 box turned by
    // 16° needs about 107 × 66.
    const qreal c = std::abs(std::cos(qDegreesToRadians(stampAngle)));
    const qreal s = std::abs(std::sin(qDegreesToRadians(stampAngle)));
    return {box.width() * c + box.height() * s, box.width() * s + box.height() * c};
}

// The widest box of that height whose turned bounds fit the room.
qreal widestTurnedWidth(const QSizeF& room, qreal height)
{
    // Solves turned() for the width, once per side of the room, and takes the smaller answer. For
    // a 162 × 98 room and height 40 the limits are about 157 and 216, so 157 wins; a room too
    // small for the height gives 0.
    const qreal c = std::abs(std::cos(qDegreesToRadians(stampAngle)));
    const qreal s = std::abs(std::sin(qDegreesToRadians(stampAngle)));
    return std::max<qreal>(std::min((room.width() - height * s) / c, (room.height() - height * c) / s), 0);
}
}  // namespace

QColor finishedColor()
{
    return QColor(0x2e, 0xa0, 0x43);
}

QColor unfinishedStampColor()
{
    return QColor(0xe0, 0x1b, 0x24);
}

void pie(QPainter& painter, const QRectF& rect, double fraction, const QColor& color)
{
    const qreal side = std::min(rect.width(), rect.height());
    const QRectF square(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1));
    painter.setBrush(Qt::NoBrush);
    // Half the pen's width is taken off each side so that the stroke stays inside the square.
    painter.drawEllipse(square.adjusted(0.5, 0.5, -0.5, -0.5));
    // At 0 or less only the ring remains. A fraction of 0.25 sweeps −90°, from 12 to 3 o'clock.
    if (fraction > 0) {
        QPainterPath wedge;
        wedge.moveTo(square.center());
        // Qt's angles run anticlockwise from 3 o'clock: start at 12 and sweep
        // a negative span to go clockwise.
        wedge.arcTo(square, 90, -std::min(fraction, 1.0) * 360);
        wedge.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPath(wedge);
    }
    painter.restore();
}

QColor pieColor(const StatusLook& look, const QPalette& palette)
{
    return look.pieFinished ? finishedColor() : TextStyles::secondary(palette);
}

QSizeF badgeSize(const StatusLook& look)
{
    const QFontMetricsF metrics(TextStyles::font(TextStyle::caption2));
    const qreal textWidth = metrics.horizontalAdvance(look.displayName);
    const qreal height = std::max(badgePie, metrics.height()) + 2 * badgePadY;
    // Text 30 wide gives 6 + 9 + 3 + 30 + 6 = 54. badge() lays out with the same terms, so change
    // both together.
    return {badgePadX + badgePie + badgeSpacing + textWidth + badgePadX, height};
}

void badge(QPainter& painter, const QPointF& topLeft, const StatusLook& look, const QPalette& palette, bool selected)
{
    const QSizeF size = badgeSize(look);
    const QRectF frame(topLeft, size);
    const QColor secondary = selected ? palette.color(QPalette::HighlightedText) : TextStyles::secondary(palette);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor outline = secondary;
    // Scaling the alpha, instead of setting it, keeps a colour that is already translucent fainter
    // in proportion.
    outline.setAlphaF(outline.alphaF() * 0.45);
    painter.setPen(QPen(outline, 0.5));
    painter.setBrush(Qt::NoBrush);
    const QRectF capsule = frame.adjusted(0.25, 0.25, -0.25, -0.25);
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    const QRectF pieRect(frame.left() + badgePadX, frame.center().y() - badgePie / 2, badgePie, badgePie);
    pie(painter, pieRect, look.pieFraction, selected && !look.pieFinished ? secondary : pieColor(look, palette));
    painter.setFont(TextStyles::font(TextStyle::caption2));
    painter.setPen(secondary);
    const QRectF textRect(pieRect.right() + badgeSpacing, frame.top(), frame.right() - badgePadX - pieRect.right() - badgeSpacing,
                          frame.height());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, look.displayName);
    painter.restore();
}

// The side margins apply only while they leave more than 0.6 of the width: a width of 200 gives
// max(164, 120) − 2 = 162, a width of 60 gives max(24, 36) − 2 = 34.
void stamp(QPainter& painter, const QRectF& rect, const StatusLook& look)
{
    const QColor color = look.stampFinished ? finishedColor() : unfinishedStampColor();
    // The turned box must lie inside the rectangle, less the side margins
    // where the rectangle is wide enough for them.
    const QSizeF room(std::max(rect.width() - 2 * stampMargin, rect.width() * 0.6) - 2, rect.height() - 2);
    QString text = look.displayName.toUpper();
    QFont font = stampFont(stampPointSize);
    QSizeF box;
    // Each round measures at the current scale, and a misfit lowers it: a fit of 0.5 at scale 1
    // leads to 0.49. The lower bound ends the loop even when nothing fits, and font and box keep
    // the last measured values.
    for (qreal scale = 1.0;;) {
        font = stampFont(stampPointSize * scale);
        const QFontMetricsF metrics(font);
        box = QSizeF(metrics.horizontalAdvance(text) + 2 * stampPadX, metrics.height() + 2 * stampPadY);
        const QSizeF turnedBox = turned(box);
        const qreal fit = std::min(room.width() / turnedBox.width(), room.height() / turnedBox.height());
        if (fit >= 1 || scale <= stampMinimumScale)
            break;
        // Text and padding do not shrink alike: a little more each round.
        scale = std::max(stampMinimumScale, scale * fit * 0.98);
    }
    // At the minimum scale the box may still be too wide, so the text is cut to the width left
    // after padding and the box is measured again.
    const qreal widest = widestTurnedWidth(room, box.height());
    if (box.width() > widest) {
        const QFontMetricsF metrics(font);
        text = metrics.elidedText(text, Qt::ElideRight, std::max<qreal>(widest - 2 * stampPadX, 0));
        box.setWidth(metrics.horizontalAdvance(text) + 2 * stampPadX);
    }
    // Without text no empty outline is drawn either; returning before save() keeps the painter's
    // state stack balanced.
    if (text.isEmpty())
        return;

    painter.save();
    // The clip is set before the rotation, so it follows the upright rectangle, and it can only
    // narrow a clip the caller has set.
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setOpacity(painter.opacity() * stampOpacity);
    // With the origin at the centre, the rotation turns the stamp about its own middle, which is
    // why the frame is laid out around (0, 0).
    painter.translate(rect.center());
    painter.rotate(stampAngle);
    const QRectF frame(-box.width() / 2, -box.height() / 2, box.width(), box.height());
    painter.setPen(QPen(color, stampStroke));
    painter.setBrush(Qt::NoBrush);
    const qreal inset = stampStroke / 2;
    painter.drawRoundedRect(frame.adjusted(inset, inset, -inset, -inset), 5, 5);
    painter.setFont(font);
    painter.drawText(frame, Qt::AlignCenter | Qt::TextSingleLine, text);
    painter.restore();
}

}  // namespace StatusPaint
