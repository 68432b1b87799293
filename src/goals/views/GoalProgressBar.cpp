/*
 * Paints a progress capsule from two stored values, a fraction and a tint. setProgress limits and
 * stores them and schedules a repaint; paintEvent draws the track, then the fill from whatever was
 * stored last.
 */
#include "GoalProgressBar.h"

#include "TextStyles.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

GoalProgressBar::GoalProgressBar(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(6);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void GoalProgressBar::setProgress(double fraction, const QColor& tint)
{
    m_fraction = std::clamp(fraction, 0.0, 1.0);
    m_tint = tint;
    update();
}

void GoalProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track = rect();
    const qreal radius = track.height() / 2;
    QColor faint = TextStyles::primary(palette());
    faint.setAlphaF(0.1);
    painter.setBrush(faint);
    painter.drawRoundedRect(track, radius, radius);
    if (m_fraction <= 0)
        return;
    QPainterPath clip;
    clip.addRoundedRect(track, radius, radius);
    painter.setClipPath(clip);
    painter.setBrush(m_tint);
    // The fill is never narrower than the bar is high, so a small fraction still shows as a dot:
    // at 120 by 6, 0.01 would be 1.2 wide and becomes 6.
    painter.drawRoundedRect(QRectF(0, 0, std::max(track.height(), track.width() * m_fraction), track.height()),
                            radius, radius);
}
