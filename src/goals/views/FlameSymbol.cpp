/*
 * Paints a flame from one path, with an orange gradient when lit and a pale palette colour when
 * not. setLit() only stores the state and asks for a repaint; paintEvent() does the rest.
 */
#include "FlameSymbol.h"

#include "TextStyles.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// A flame in a 1 × 1 box: an outer tongue with an inner cut-out.
QPainterPath flame()
{
    QPainterPath outer;
    outer.moveTo(0.50, 0.00);
    outer.cubicTo(0.58, 0.20, 0.90, 0.38, 0.90, 0.66);
    outer.cubicTo(0.90, 0.88, 0.72, 1.00, 0.50, 1.00);
    outer.cubicTo(0.28, 1.00, 0.10, 0.88, 0.10, 0.66);
    outer.cubicTo(0.10, 0.50, 0.20, 0.40, 0.28, 0.32);
    outer.cubicTo(0.30, 0.44, 0.36, 0.50, 0.42, 0.52);
    outer.cubicTo(0.40, 0.30, 0.46, 0.14, 0.50, 0.00);
    QPainterPath inner;
    inner.moveTo(0.50, 0.56);
    inner.cubicTo(0.56, 0.68, 0.68, 0.74, 0.68, 0.84);
    inner.cubicTo(0.68, 0.93, 0.60, 0.97, 0.50, 0.97);
    inner.cubicTo(0.40, 0.97, 0.32, 0.93, 0.32, 0.84);
    inner.cubicTo(0.32, 0.74, 0.44, 0.68, 0.50, 0.56);
    // Cutting the inner shape out, instead of painting over it, lets the background show through.
    return outer.subtracted(inner);
}

}  // namespace

FlameSymbol::FlameSymbol(QWidget* parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
}

void FlameSymbol::setLit(bool lit)
{
    m_lit = lit;
    update();
}

void FlameSymbol::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen would be scaled up along with the path and swamp the flame.
    painter.setPen(Qt::NoPen);
    const qreal side = height();
    // Centres a square as high as the widget: at 30 × 20 it starts at x = 5.
    painter.translate((width() - side) / 2, 0);
    painter.scale(side, side);
    if (m_lit) {
        // Set in the path's 1 × 1 coordinates, so it runs from tip to base at every size.
        QLinearGradient gradient(0.5, 0, 0.5, 1);
        gradient.setColorAt(0, QColor(0xFF, 0xB3, 0x40));
        gradient.setColorAt(1, QColor(0xFF, 0x6A, 0x00));
        painter.setBrush(gradient);
    } else {
        painter.setBrush(TextStyles::tertiary(palette()));
    }
    painter.drawPath(flame());
}
