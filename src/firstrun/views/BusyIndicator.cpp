/*
 * Draws a three-quarter circle that a timer turns while the widget is shown; hiding the widget
 * stops the timer.
 */
#include "BusyIndicator.h"

#include <QPainter>
#include <QTimer>

BusyIndicator::BusyIndicator(QWidget* parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer->setInterval(50);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // 30 degrees every 50 ms make a full turn in 12 steps, about 0.6 seconds.
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

void BusyIndicator::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void BusyIndicator::showEvent(QShowEvent*)
{
    m_timer->start();
}

void BusyIndicator::hideEvent(QHideEvent*)
{
    m_timer->stop();
}

void BusyIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int side = std::min(width(), height()) - 3;
    const QRectF circle((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    QPen pen(m_color.isValid() ? m_color : palette().color(QPalette::ButtonText), 2, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    // Qt counts sixteenths of a degree, counterclockwise, so the negated angle turns the arc
    // clockwise.
    painter.drawArc(circle, -m_angle * 16, 270 * 16);
}
