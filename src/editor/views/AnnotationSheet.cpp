/*
 * Shows a dialog for one note and hands the outcome to the caller's callback. Adding, updating and
 * removing call m_onApply and then accept(), while a rejected dialog leaves the callback uncalled.
 * Both accept() and reject() end in done(), which first deals with the keyboard.
 */
#include "AnnotationSheet.h"

#include "KeyboardBackAfterBox.h"
#include "SheetParts.h"
#include "TextStyles.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int noteHeight = 96;
constexpr int noteMargin = 6;

}  // namespace

AnnotationSheet::AnnotationSheet(const QString& note, OnApply onApply, QWidget* parent)
    : QDialog(parent), m_onApply(std::move(onApply))
{
    // Tests the untrimmed note, so one of blanks alone opens as an edit, with the confirm button
    // off.
    const bool isNew = note.isEmpty();
    QVBoxLayout* column = SheetParts::makeColumn(*this, 12, isNew ? tr("Add Annotation") : tr("Edit Annotation"));

    auto* explanation = new QLabel(tr("A note on the selected text, shown as a dotted underline with a tooltip. "
                                      "The note is left out of exports; the text stays."),
                                   this);
    explanation->setWordWrap(true);
    TextStyles::setTextTone(explanation, TextTone::secondary);
    column->addWidget(explanation);

    m_note = new QPlainTextEdit(this);
    m_note->setObjectName(QStringLiteral("note"));
    m_note->setFixedHeight(noteHeight);
    m_note->document()->setDocumentMargin(noteMargin);
    column->addWidget(m_note);

    m_confirm = SheetParts::addButtonRow(*this, *column, isNew ? QString() : tr("Remove Annotation"),
                                         [this] { remove(); }, isNew ? tr("Add") : tr("Update"), [this] { apply(); });
    connect(m_note, &QPlainTextEdit::textChanged, this,
            [this] { m_confirm->setEnabled(!m_note->toPlainText().trimmed().isEmpty()); });

    // Filled in only after m_confirm is set, because the change may run the lambda above, which
    // uses it.
    m_note->setPlainText(note);
    m_confirm->setEnabled(!note.trimmed().isEmpty());
    m_note->setFocus();
}

void AnnotationSheet::done(int result)
{
    // Comes before the base call, which hides the dialog.
    KeyboardBackAfterBox::answering(this);
    QDialog::done(result);
}

void AnnotationSheet::apply()
{
    // A blank note would read as "remove"; only the remove button does that.
    const QString note = m_note->toPlainText().trimmed();
    if (note.isEmpty())
        return;
    // The callback runs first, while the dialog is still open.
    m_onApply(note);
    accept();
}

void AnnotationSheet::remove()
{
    m_onApply(QString());
    accept();
}
