/*
 * Connects a text area to a NotesDraft that holds the text of one scope at a time. Typing flows
 * from the text area into the draft, while loading or switching scope flows back through
 * showDraft, with m_showing keeping the second direction from being taken for typing. The scope
 * can change from the segments, from a caller or from the stored default, and these all meet in
 * chooseScope. For a guide project a label stands in for the text area.
 */
#include "NotesEditor.h"

#include "CtrlTabLeaves.h"
#include "NotesDraft.h"
#include "PaletteFollower.h"
#include "ProjectDoc.h"
#include "SegmentedControl.h"
#include "TextStyles.h"
#include "UserDefaults.h"

#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QList<NotesScope> scopes{NotesScope::sheet, NotesScope::project};

}  // namespace

NotesEditor::NotesEditor(SheetPtr sheet, ProjectPtr project, QWidget* parent, Scheduler& scheduler)
    : QWidget(parent)
    , m_project(project)
    , m_draft(std::make_unique<NotesDraft>(std::move(sheet), std::move(project), scheduler))
    , m_scope(NotesScopes::stored())
    , m_scopePicker(new SegmentedControl(tr("Notes"), this))
    , m_notice(new QLabel(this))
    , m_text(new QPlainTextEdit(this))
    , m_guideText(new QLabel(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    for (NotesScope scope : scopes)
        m_scopePicker->addSegment(NotesScopes::title(scope));
    column->addWidget(m_scopePicker);

    m_notice->setWordWrap(true);
    TextStyles::apply(m_notice, TextStyle::footnote);
    column->addWidget(m_notice);

    // The text area on the window's background in a rounded, outlined box.
    m_text->setObjectName(QStringLiteral("notesText"));
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->document()->setDocumentMargin(6);
    setPaletteStyleSheet(m_text, QStringLiteral("QPlainTextEdit#notesText { background: palette(window); "
                                                "border: 1px solid palette(mid); border-radius: 6px; }"));
    TextStyles::apply(m_text, TextStyle::body);
    m_text->installEventFilter(this);
    // Tab writes a tab here; Ctrl+Tab goes on to the next widget.
    CtrlTabLeaves::install(m_text);
    column->addWidget(m_text, 1);

    m_guideText->setWordWrap(true);
    m_guideText->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_guideText->setContentsMargins(0, 6, 0, 0);
    m_guideText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    applyColours();
    // The label and the text area share the same stretch, and showDraft shows just one of them, so
    // whichever is visible fills the column.
    column->addWidget(m_guideText, 1);

    connect(m_scopePicker, &SegmentedControl::activated, this,
            [this](int index) { chooseScope(scopes.value(index, NotesScope::sheet)); });
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        // Text put in by showDraft also emits textChanged and must not count as an edit.
        if (!m_showing)
            m_draft->edit(m_text->toPlainText());
    });
    // The window's "open notes" command chooses the scope from outside.
    connect(&UserDefaults::standard(), &UserDefaults::valueChanged, this, [this](const QString& key) {
        // A change that chooseScope stored itself finds m_scope already equal and stops here.
        if (key == NotesScopes::defaultsKey && NotesScopes::stored() != m_scope)
            chooseScope(NotesScopes::stored());
    });

    m_draft->load(m_scope);
    showDraft();
}

NotesEditor::~NotesEditor()
{
    // What is pending is saved now, while nothing can call back into the draft.
    m_text->removeEventFilter(this);
    disconnect(m_text, nullptr, this, nullptr);
    m_draft.reset();
}

void NotesEditor::chooseScope(NotesScope scope)
{
    // The second test also reloads when the scope is unchanged but the draft holds another one.
    if (scope != m_scope || m_draft->loadedScope() != scope) {
        m_scope = scope;
        // What was typed lands in the notes it was typed for.
        m_draft->switchScope(scope);
    }
    if (NotesScopes::stored() != scope)
        NotesScopes::store(scope);
    showDraft();
}

void NotesEditor::showDraft()
{
    m_showing = true;
    m_scopePicker->setCurrentIndex(int(scopes.indexOf(m_scope)));
    const bool guide = m_project->isGuide();
    m_notice->setText(m_draft->unreadableNotice());
    m_notice->setVisible(!guide && !m_draft->unreadableNotice().isEmpty());
    m_text->setVisible(!guide);
    m_guideText->setVisible(guide);
    if (guide) {
        m_guideText->setText(m_draft->draft().isEmpty() ? tr("The guide has no notes.") : m_draft->draft());
    } else {
        // Setting the text resets the cursor and the undo history, so it is left alone when it
        // already matches.
        if (m_text->toPlainText() != m_draft->draft())
            m_text->setPlainText(m_draft->draft());
        m_text->setReadOnly(m_draft->isReadOnly());
        m_text->setPlaceholderText(NotesScopes::placeholder(m_scope));
        m_text->setAccessibleName(NotesScopes::accessibleName(m_scope));
    }
    m_showing = false;
}

void NotesEditor::applyColours()
{
    TextStyles::setTextTone(m_notice, TextTone::secondary);
    TextStyles::setTextTone(m_guideText, TextTone::secondary);
}

void NotesEditor::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Follows light and dark appearances.
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

bool NotesEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_text && event->type() == QEvent::FocusOut && m_draft)
        m_draft->saveNow();
    return QWidget::eventFilter(watched, event);
}
