#include "DetailColumn.h"

#include "ContentUnavailableView.h"
#include "EditorPane.h"
#include "IndexCardsView.h"
#include "KeyboardBrowsing.h"
#include "MultipleSheetsSelectedView.h"
#include "ProjectDoc.h"
#include "SheetRef.h"
#include "TiptapWebView.h"

#include <QApplication>
#include <QVBoxLayout>

DetailColumn::DetailColumn(ContentView& content, EditorView::Environment environment, QWidget* parent)
    : QWidget(parent)
    , m_content(content)
    , m_environment(std::move(environment))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&m_content, &ContentView::changed, this, &DetailColumn::refresh);
    refresh();
}

EditorView* DetailColumn::editorView() const
{
    return qobject_cast<EditorView*>(m_view.data());
}

void DetailColumn::takeDown()
{
    delete m_view.data();
    delete m_setAside.data();
    m_shown = std::monostate();
}

void DetailColumn::takeKeyboard()
{
    if (EditorView* editor = editorView())
        editor->webView()->takeKeyboard();
    else if (qobject_cast<IndexCardsView*>(m_view.data()))
        m_view->setFocus(Qt::OtherFocusReason);
}

void DetailColumn::takeKeyboardForSheet(const QUuid& sheetID)
{
    EditorView* editor = editorView();
    if (editor && editor->pane().sheet()->id() == sheetID) {
        editor->webView()->takeKeyboardOnceShown();
        return;
    }
    // Another sheet on the way takes them as it comes; where none is (the
    // board stays), the list keeps the keys.
    if (!std::holds_alternative<Editor>(wanted()))
        KeyboardBrowsing::giveBackHeldKeys(QApplication::focusWidget());
}

void DetailColumn::setEditorTips(EditorView::Tips tips)
{
    m_environment.tips = std::move(tips);
    for (EditorView* editor : {editorView(), m_setAside.data()})
        if (editor)
            editor->setTips(m_environment.tips);
}

void DetailColumn::setDark(bool dark)
{
    m_environment.dark = dark;
    for (EditorView* editor : {editorView(), m_setAside.data()})
        if (editor)
            editor->setDark(dark);
}

DetailColumn::Shown DetailColumn::wanted() const
{
    if (m_content.effectiveDetailMode() == DetailMode::cards && m_content.hasBoard())
        return Board{m_content.cardBoardID()};
    if (const auto sheet = m_content.editorSheet())
        return Editor{sheet->sheet->id()};
    if (m_content.selectedSheetIDs().size() < 2)
        return Nothing{};
    return Several{};
}

void DetailColumn::refresh()
{
    if (m_leaving)
        return;  // the editor's last words come first; then what is wanted then
    if (editorView() && wanted() != m_shown && !m_left) {
        // The editor is about to go: its page's last words reach the sheet
        // first, and what is wanted is read again once they are in.
        m_leaving = true;
        m_content.afterEditorFlush(FlushedCommand::switchSheet, [self = QPointer<DetailColumn>(this)](EditorFlushQueue::Outcome) {
            if (!self)
                return;
            self->m_leaving = false;
            self->m_left = true;
            self->refresh();
            self->m_left = false;
        });
        return;
    }
    const Shown shown = wanted();
    if (shown == m_shown) {
        if (std::holds_alternative<Several>(shown))
            updateSeveral();
        updateBoardSelection();
        return;
    }
    // A card opened from the board that has the keyboard (the window's, as
    // the card's menu that opened it may still show): the sheet's page takes
    // it in the same turn, and the keys typed from now wait for the page's
    // caret. A board that goes leaves the keyboard to whatever comes next in
    // the window: the sidebar's search field.
    const bool boardHadKeys = qobject_cast<IndexCardsView*>(m_view.data()) && std::holds_alternative<Editor>(shown)
                              && m_view->isAncestorOf(window()->focusWidget());
    m_shown = shown;
    if (EditorView* editor = editorView(); editor && std::holds_alternative<Editor>(shown)) {
        // Another sheet in the editor on screen: its page stays where it is.
        const auto sheet = m_content.editorSheet();
        editor->showSheet(sheet->sheet, sheet->project);
        m_content.rememberEditedSheet(sheet->sheet, sheet->project);
        return;
    }
    if (m_setAside && std::holds_alternative<Editor>(shown)) {
        removeView();
        bringEditorBack();
        if (boardHadKeys)
            editorView()->webView()->takeKeyboard();
        return;
    }
    // The old view goes first, so an editor delivers its waiting edit before
    // the next view shows; before a board it steps aside instead.
    if (editorView() && std::holds_alternative<Board>(shown))
        setEditorAside();
    else
        removeView();
    if (!std::holds_alternative<Board>(shown))
        delete m_setAside.data();
    m_view = makeView(shown);
    layout()->addWidget(m_view);
    if (std::holds_alternative<Several>(shown))
        updateSeveral();
    updateBoardSelection();
    // A new board takes the keyboard.
    if (std::holds_alternative<Board>(shown))
        m_view->setFocus(Qt::OtherFocusReason);
    else if (boardHadKeys)
        editorView()->webView()->takeKeyboard();
}

QWidget* DetailColumn::makeView(const Shown& shown)
{
    if (std::holds_alternative<Board>(shown)) {
        ContentView& content = m_content;
        return new IndexCardsView(
            content.workspace(), *content.boardLocation(),
            {.locate = [&content] { return content.boardLocation(); },
             .select = [&content](const QSet<QUuid>& sheets, const QSet<QUuid>& groups) { content.selectOnCards(sheets, groups); },
             .openSheet = [&content](const SheetPtr& sheet) { content.openSheetInEditor(sheet); },
             .openGroup = [&content](const GroupPtr& group) { content.openGroupOnCards(group); },
             .showTrail = [&content](int depth) { content.showCardTrail(depth); },
             .newSheet = [&content](const ProjectPtr& project, const GroupPtr& group) { content.createSheet(project, group); },
             .newGroup = [&content](const ProjectPtr& project, const GroupPtr& group) { content.createGroup(project, group); }},
            this);
    }
    if (std::holds_alternative<Editor>(shown)) {
        const auto sheet = m_content.editorSheet();
        auto* editor = new EditorView(sheet->sheet, sheet->project, m_environment, this);
        m_content.rememberEditedSheet(sheet->sheet, sheet->project);
        return editor;
    }
    if (std::holds_alternative<Several>(shown))
        return new MultipleSheetsSelectedView(0, 0, this);
    return new ContentUnavailableView(QStringLiteral("doc.text"), tr("No Document Selected"),
                               tr("Select a sheet from the list."), this);
}

void DetailColumn::removeView()
{
    // A board is often replaced from inside its own event handlers (a double
    // click, Ctrl+Up, a trail button): it leaves at once and is deleted once
    // those have returned; its open synopsis is saved as it hides.
    if (auto* board = qobject_cast<IndexCardsView*>(m_view.data())) {
        layout()->removeWidget(board);
        board->hide();
        board->deleteLater();
        return;
    }
    delete m_view.data();
}

void DetailColumn::setEditorAside()
{
    // Out of the column's view first: the editor's release is a change of
    // state, and the refresh it starts finds no editor on screen.
    EditorView* editor = editorView();
    m_view = nullptr;
    m_setAside = editor;
    editor->stepAside();
    editor->hide();
}

void DetailColumn::bringEditorBack()
{
    EditorView* editor = std::exchange(m_setAside, nullptr);
    m_view = editor;
    editor->show();
    const auto sheet = m_content.editorSheet();
    editor->stepBack(sheet->sheet, sheet->project);
    m_content.rememberEditedSheet(sheet->sheet, sheet->project);
}

void DetailColumn::updateBoardSelection()
{
    if (auto* board = qobject_cast<IndexCardsView*>(m_view.data()))
        board->setSelection(m_content.selectedSheetIDs(), m_content.selectedGroupIDs());
}

void DetailColumn::updateSeveral()
{
    if (auto* summary = qobject_cast<MultipleSheetsSelectedView*>(m_view.data()))
        summary->setSelection(m_content.selectedSheetIDs().size(), m_content.selectedWords());
}
