/*
 * Draws a ring through a free function that works on a caller's painter, and wraps it in a widget
 * that stores progress, tint and line width. The setters store and schedule a repaint; progress is
 * kept as given and limited only while painting.
 */
#include "ProgressRing.h"

#include <QPainter>

#include <algorithm>

namespace ProgressRingPaint {

void paint(QPainter& painter, const QRectF& rect, double progress, const QColor& tint, qreal lineWidth)
{
    // A pen is centred on its outline, so the circle shrinks by one line width: 140 with a line of
    // 10 gives 130.
    const qreal side = std::min(rect.width(), rect.height()) - lineWidth;
    const QRectF circle(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor track = tint;
    track.setAlphaF(0.2);
    painter.setPen(QPen(track, lineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
    // The negative span below runs clockwise: 0.5 gives -2880 sixteenths, half a turn.
    const double shown = std::clamp(progress, 0.0, 1.0);
    if (shown > 0) {
        painter.setPen(QPen(tint, lineWidth, Qt::SolidLine, Qt::RoundCap));
        // Qt counts sixteenths of a degree anticlockwise from 3 o'clock.
        painter.drawArc(circle, 90 * 16, -int(shown * 360 * 16));
    }
    painter.restore();
}

}  // namespace ProgressRingPaint

ProgressRing::ProgressRing(QWidget* parent) : QWidget(parent) {}

void ProgressRing::setProgress(double progress, const QColor& tint)
{
    m_progress = progress;
    m_tint = tint;
    update();
}

void ProgressRing::setLineWidth(qreal width)
{
    m_lineWidth = width;
    update();
}

void ProgressRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    ProgressRingPaint::paint(painter, rect(), m_progress, m_tint, m_lineWidth);
}
