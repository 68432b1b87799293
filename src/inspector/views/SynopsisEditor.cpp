/*
 * Keeps a text field and a draft object in step. Typing reaches the draft through textChanged, and
 * the draft comes back into the field through showDraft; m_showing is set during that second step
 * so that text set by the program is not taken for typing. The draft also decides whether the
 * first-paragraph button is offered, and it is told to save when the field loses focus. The
 * handlers dereference the draft, so the destructor cuts them off before the draft goes.
 */
#include "SynopsisEditor.h"

#include <QPointer>

#include "CtrlTabLeaves.h"
#include "SheetRef.h"
#include "SynopsisDraft.h"
#include "TextStyles.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A plain text field that asks for 80 points and grows no further than 160.
class SynopsisField final : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
    QSize sizeHint() const override { return {QPlainTextEdit::sizeHint().width(), 80}; }
};

}  // namespace

// The sheet is copied into m_sheet before it is moved into the draft. That relies on m_sheet being
// declared before m_draft, because members are initialised in order of declaration.
SynopsisEditor::SynopsisEditor(SheetPtr sheet, ProjectPtr project, AfterEditorFlush afterEditorFlush,
                               QWidget* parent, Scheduler& scheduler)
    : QWidget(parent)
    , m_sheet(sheet)
    , m_draft(std::make_unique<SynopsisDraft>(std::move(sheet), std::move(project), scheduler))
    , m_afterEditorFlush(std::move(afterEditorFlush))
    , m_field(new SynopsisField(this))
    , m_useFirstParagraph(new QPushButton(tr("Use First Paragraph"), this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    m_field->setMinimumHeight(54);
    m_field->setMaximumHeight(160);
    m_field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_field->setFrameShape(QFrame::StyledPanel);
    m_field->setPlaceholderText(tr("A line or two about this sheet, shown on its index card."));
    m_field->setAccessibleName(tr("Synopsis"));
    TextStyles::apply(m_field, TextStyle::body);
    m_field->setEnabled(!m_draft->isReadOnly());
    m_field->installEventFilter(this);
    // Tab writes a tab here; Ctrl+Tab goes on to the next widget.
    CtrlTabLeaves::install(m_field);
    column->addWidget(m_field);

    m_useFirstParagraph->setFlat(true);
    m_useFirstParagraph->setCursor(Qt::PointingHandCursor);
    m_useFirstParagraph->setToolTip(tr("Start the synopsis from the sheet's opening sentences"));
    applyColours();
    column->addWidget(m_useFirstParagraph, 0, Qt::AlignLeft);

    connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
        if (m_showing)
            return;
        m_draft->edit(m_field->toPlainText());
        m_useFirstParagraph->setVisible(m_draft->offersFirstParagraph());
    });
    connect(m_useFirstParagraph, &QPushButton::clicked, this, [this] {
        ::afterEditorFlush(m_afterEditorFlush, [self = QPointer<SynopsisEditor>(this)] {
            // The guarded pointer covers an editor that is destroyed before the flush calls back;
            // nothing is done then.
            if (self && self->m_draft->useFirstParagraph({}))
                self->showDraft();
        });
    });
    connect(m_sheet.get(), &SheetRef::synopsisChanged, this, [this] {
        // The draft is told whether the writer is in the field and answers whether the field has
        // to be loaded again.
        if (m_draft->followStoredSynopsis(m_field->hasFocus()))
            showDraft();
    });
    showDraft();
}

SynopsisEditor::~SynopsisEditor()
{
    // The field is a child widget, deleted by QWidget's destructor after the members here are
    // gone. Its filter and signals are cut first, and the sheet's signal too, so that nothing
    // raised while the draft is being destroyed calls showDraft without a draft.
    m_field->removeEventFilter(this);
    disconnect(m_field, nullptr, this, nullptr);
    disconnect(m_sheet.get(), nullptr, this, nullptr);
    m_draft.reset();
}

void SynopsisEditor::showDraft()
{
    m_showing = true;
    // Setting the text resets the cursor and the undo history, so an unchanged text is left alone.
    if (m_field->toPlainText() != m_draft->draft())
        m_field->setPlainText(m_draft->draft());
    m_useFirstParagraph->setVisible(m_draft->offersFirstParagraph());
    m_showing = false;
}

void SynopsisEditor::applyColours()
{
    // A link-style button: its title in the accent colour.
    QPalette buttonPalette = m_useFirstParagraph->palette();
    buttonPalette.setColor(QPalette::ButtonText, TextStyles::color(TextTone::accent, palette()));
    m_useFirstParagraph->setPalette(buttonPalette);
}

void SynopsisEditor::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

bool SynopsisEditor::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed: the base class answers false, and the field still handles its
    // own loss of focus.
    if (watched == m_field && event->type() == QEvent::FocusOut && m_draft)
        m_draft->saveNow();
    return QWidget::eventFilter(watched, event);
}
