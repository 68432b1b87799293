/*
 * A text field for one short edit that reports its end by signal and leaves saving or discarding
 * to its owner. Return, Escape and loss of focus all lead to a commit or cancel signal, and a flag
 * set by the two keys keeps the focus loss that may follow from committing again. It also reports
 * when its text changes size, so that the owner can ask for the new fitting height.
 */
#include "SynopsisField.h"

#include "IndexCardPainter.h"
#include "TextStyles.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTextBlock>

namespace {

constexpr int maximumLines = 4;
constexpr int padX = 5;
constexpr int padY = 4;

}  // namespace

SynopsisField::SynopsisField(const QString& text, QWidget* parent) : QPlainTextEdit(text, parent)
{
    setAccessibleName(tr("Synopsis"));
    setPlaceholderText(tr("Synopsis"));
    setFrameShape(QFrame::NoFrame);
    setFont(TextStyles::font(TextStyle::callout));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setViewportMargins(padX, padY, padX, padY);
    setTabChangesFocus(true);
    applyLook();
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &SynopsisField::fittingHeightChanged);
}

// Counts wrapped lines, not paragraphs, and takes a block not yet laid out as one. Paragraphs of 2
// and 1 lines, with a spacing of 16 and a document margin of 4, give 3 * 16 + 8 + 8 = 64; six
// lines count as 4.
int SynopsisField::fittingHeight() const
{
    const int lineHeight = fontMetrics().lineSpacing();
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    lines = std::clamp(lines, 1, maximumLines);
    return lines * lineHeight + 2 * padY + 2 * int(document()->documentMargin());
}

void SynopsisField::keyPressEvent(QKeyEvent* event)
{
    // With Shift or Alt held, Return goes on to the base class as ordinary typing.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !(event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier))) {
        m_ended = true;
        emit commitRequested();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Set before the signal, because a receiver that hides the field takes its focus, and
        // focusOutEvent() would then commit the cancelled text. Nothing sets it back, so a field
        // serves one edit.
        m_ended = true;
        emit cancelRequested();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void SynopsisField::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
}

void SynopsisField::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    // A context menu of the field itself keeps the edit going.
    if (!m_ended && event->reason() != Qt::PopupFocusReason)
        emit commitRequested();
}

void SynopsisField::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyLook();
}

void SynopsisField::applyLook()
{
    // The application's palette: the style sheet changes the field's own.
    const QPalette application = QGuiApplication::palette();
    const QColor fill = IndexCardPainter::cardFill(IndexCardPainter::isDark(application));
    const QString sheet = QStringLiteral("SynopsisField { background: %1; border: 1.5px solid %2; border-radius: 5px; }")
                              .arg(fill.name(), TextStyles::accent(application).name());
    // Setting a style sheet can itself cause a palette change, which leads back here through
    // changeEvent(); the comparison ends that circle.
    if (styleSheet() != sheet)
        setStyleSheet(sheet);
}
