#include "StatusPaint.h"

#include "TextStyles.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <algorithm>

namespace StatusPaint {

namespace {
constexpr qreal badgePie = 9;
constexpr qreal badgeSpacing = 3;
constexpr qreal badgePadX = 6;
constexpr qreal badgePadY = 1;

constexpr qreal stampPointSize = 34;
constexpr qreal stampMinimumScale = 0.3;
constexpr qreal stampTracking = 1.5;
constexpr qreal stampPadX = 7;
constexpr qreal stampPadY = 1;
constexpr qreal stampMargin = 18;
constexpr qreal stampOpacity = 0.22;
constexpr qreal stampAngle = -16;

QFont stampFont(qreal pointSize)
{
    QFont font = TextStyles::font(TextStyle::body);
    font.setPointSizeF(pointSize);
    font.setWeight(QFont::Black);
    font.setLetterSpacing(QFont::AbsoluteSpacing, stampTracking * pointSize / stampPointSize);
    return font;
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
    painter.drawEllipse(square.adjusted(0.5, 0.5, -0.5, -0.5));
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
    return {badgePadX + badgePie + badgeSpacing + textWidth + badgePadX, height};
}

void badge(QPainter& painter, const QPointF& topLeft, const StatusLook& look, const QPalette& palette)
{
    const QSizeF size = badgeSize(look);
    const QRectF frame(topLeft, size);
    const QColor secondary = TextStyles::secondary(palette);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor outline = secondary;
    outline.setAlphaF(outline.alphaF() * 0.45);
    painter.setPen(QPen(outline, 0.5));
    painter.setBrush(Qt::NoBrush);
    const QRectF capsule = frame.adjusted(0.25, 0.25, -0.25, -0.25);
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    const QRectF pieRect(frame.left() + badgePadX, frame.center().y() - badgePie / 2, badgePie, badgePie);
    pie(painter, pieRect, look.pieFraction, pieColor(look, palette));
    painter.setFont(TextStyles::font(TextStyle::caption2));
    painter.setPen(secondary);
    const QRectF textRect(pieRect.right() + badgeSpacing, frame.top(), frame.right() - badgePadX - pieRect.right() - badgeSpacing,
                          frame.height());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, look.displayName);
    painter.restore();
}

void stamp(QPainter& painter, const QRectF& rect, const StatusLook& look)
{
    const QString text = look.displayName.toUpper();
    const QColor color = look.stampFinished ? finishedColor() : unfinishedStampColor();
    const qreal available = std::max<qreal>(rect.width() - 2 * stampMargin - 2 * stampPadX, 1);
    const qreal naturalWidth = QFontMetricsF(stampFont(stampPointSize)).horizontalAdvance(text);
    const qreal scale = naturalWidth > available ? std::max(stampMinimumScale, available / naturalWidth) : 1.0;
    const QFont font = stampFont(stampPointSize * scale);
    const QFontMetricsF metrics(font);
    const QSizeF box(metrics.horizontalAdvance(text) + 2 * stampPadX, metrics.height() + 2 * stampPadY);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setOpacity(painter.opacity() * stampOpacity);
    painter.translate(rect.center());
    painter.rotate(stampAngle);
    const QRectF frame(-box.width() / 2, -box.height() / 2, box.width(), box.height());
    painter.setPen(QPen(color, 2.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(frame.adjusted(1.25, 1.25, -1.25, -1.25), 5, 5);
    painter.setFont(font);
    painter.drawText(frame, Qt::AlignCenter | Qt::TextSingleLine, text);
    painter.restore();
}

}  // namespace StatusPaint
