/*
 * Draws a tool button with its text cut to fit, giving the text whatever width the style's own
 * parts leave.
 */
#include "PathEntryButton.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

PathEntryButton::PathEntryButton(QWidget* parent) : QToolButton(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

int PathEntryButton::textWidth(const QString& text) const
{
    // As the tool button measures its text for its size hint.
    return fontMetrics().size(Qt::TextShowMnemonic, text).width();
}

int PathEntryButton::widthBesideText() const
{
    // The hint covers the whole text: a hint of 120 with text 80 wide leaves 40.
    return sizeHint().width() - textWidth(text());
}

QString PathEntryButton::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, width() - widthBesideText());
}

QSize PathEntryButton::minimumSizeHint() const
{
    QSize hint = sizeHint();
    hint.setWidth(widthBesideText() + textWidth(QStringLiteral("\u2026")));
    return hint;
}

void PathEntryButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // Only the drawing option gets the cut text; text() stays whole, so the size hint does not
    // shrink.
    option.text = shownText();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}
