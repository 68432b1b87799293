/*
 * Acts as a plain clickable area that draws nothing itself except a rounded shade while hovered or
 * pressed; its text comes from labels in the layout. The enter and leave handlers keep the hover
 * flag and ask for a repaint, which paintEvent turns into the shade.
 */
#include "InspectorRowButton.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

InspectorRowButton::InspectorRowButton(QWidget* parent)
    : QAbstractButton(parent)
    , m_lines(new QVBoxLayout(this))
{
    m_lines->setContentsMargins(8, 4, 8, 4);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QLabel* InspectorRowButton::makeLine(const QString& text, int maxLines, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    // Clicks and hovering pass through the label to the button beneath it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Text beyond the limit is cut off: two lines at a spacing of 16 allow 34 pixels.
    label->setMaximumHeight(label->fontMetrics().lineSpacing() * maxLines + 2);
    return label;
}

QSize InspectorRowButton::sizeHint() const
{
    return m_lines->sizeHint();
}

QSize InspectorRowButton::minimumSizeHint() const
{
    return m_lines->minimumSize();
}

void InspectorRowButton::paintEvent(QPaintEvent*)
{
    if (!m_hovered && !isDown())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor shade = palette().color(QPalette::Highlight);
    shade.setAlphaF(isDown() ? 0.25 : 0.12);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawRoundedRect(rect().adjusted(2, 1, -2, -1), 5, 5);
}

void InspectorRowButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void InspectorRowButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}
