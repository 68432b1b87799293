/*
 * Shows the outcome of an action as a symbol beside wrapped, selectable text. It takes up no room
 * in a layout until showError() or showSuccess() fills it through show(), and clear() hides it
 * again.
 */
#include "OutcomeLine.h"

#include "SymbolIcons.h"
#include "TextStyles.h"

#include <QHBoxLayout>
#include <QLabel>

OutcomeLine::OutcomeLine(QWidget* parent) : QWidget(parent), m_icon(new QLabel(this)), m_text(new QLabel(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(m_icon, 0, Qt::AlignTop);
    layout->addWidget(m_text, 1);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    TextStyles::apply(m_text, TextStyle::callout);
    setVisible(false);
}

QColor OutcomeLine::warningColor()
{
    return QColor(0xff, 0x95, 0x00);
}

void OutcomeLine::showError(const QString& text)
{
    m_isError = true;
    show(text, QStringLiteral("exclamationmark.triangle.fill"), warningColor());
}

void OutcomeLine::showSuccess(const QString& text)
{
    m_isError = false;
    show(text, QStringLiteral("checkmark.circle.fill"), TextStyles::secondary(palette()));
}

void OutcomeLine::clear()
{
    m_text->clear();
    setVisible(false);
}

QString OutcomeLine::text() const
{
    return m_text->text();
}

void OutcomeLine::show(const QString& text, const QString& symbol, const QColor& color)
{
    // The symbol is as tall as one line of text, and stays level with the first line when the text
    // wraps.
    const int size = m_text->fontMetrics().height();
    m_icon->setPixmap(SymbolIcons::pixmap(symbol, size, color, devicePixelRatioF()));
    m_text->setText(text);
    // The show() of this class hides QWidget's by name, so visibility is set directly.
    setVisible(true);
}
