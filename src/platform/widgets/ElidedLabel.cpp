/*
 * Keeps the full text apart from the QLabel text, which holds the cut version recomputed on
 * setFullText and on each resize.
 */
#include "ElidedLabel.h"

ElidedLabel::ElidedLabel(Qt::TextElideMode mode, QWidget* parent) : QLabel(parent), m_mode(mode)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString& text)
{
    m_fullText = text;
    updateGeometry();
    elide();
}

QSize ElidedLabel::sizeHint() const
{
    QSize hint = QLabel::sizeHint();
    // Swaps the cut text's width for the full one's, keeping margins: a hint of 64 with 60 shown
    // and 200 in full becomes 204.
    hint.rwidth() += fontMetrics().horizontalAdvance(m_fullText) - fontMetrics().horizontalAdvance(text());
    return hint;
}

QSize ElidedLabel::minimumSizeHint() const
{
    QSize least = QLabel::minimumSizeHint();
    least.setWidth(std::min(sizeHint().width(), least.width() - fontMetrics().horizontalAdvance(text())
                                                   + fontMetrics().horizontalAdvance(QString(QChar(0x2026)))));
    return least;
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::elide()
{
    const QString shown = fontMetrics().elidedText(m_fullText, m_mode, std::max(width(), 1));
    // Setting a text can trigger a new layout, so an unchanged one is skipped.
    if (shown != text())
        setText(shown);
    setToolTip(shown != m_fullText ? m_fullText : QString());
}
