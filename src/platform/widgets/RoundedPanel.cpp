/*
 * Paints a widget's background as one antialiased rounded rectangle, its colour either fixed or
 * read from the palette at each paint.
 */
#include "RoundedPanel.h"

#include <QPainter>

#include <algorithm>

RoundedPanel::RoundedPanel(QPalette::ColorRole role, qreal radius, QWidget* parent)
    : QWidget(parent)
    , m_role(role)
    , m_radius(radius)
{
}

RoundedPanel::RoundedPanel(const QColor& fill, qreal radius, QWidget* parent)
    : QWidget(parent)
    , m_fill(fill)
    , m_radius(radius)
{
}

void RoundedPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_fill.value_or(palette().color(m_role)));
    // Capped at half the height: radius 20 on a panel 24 high paints as 12.
    const qreal radius = std::min(m_radius, height() / 2.0);
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
}
