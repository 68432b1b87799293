#include "DetailColumn.h"

#include "ContentUnavailableView.h"
#include "MultipleSheetsSelectedView.h"
#include "ProjectDoc.h"
#include "SheetRef.h"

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
    m_shown = std::monostate();
}

void DetailColumn::setDark(bool dark)
{
    m_environment.dark = dark;
    if (EditorView* editor = editorView())
        editor->setDark(dark);
}

DetailColumn::Shown DetailColumn::wanted() const
{
    if (m_content.effectiveDetailMode() == DetailMode::cards && m_content.boardLocation())
        return Board{m_content.cardBoardID()};
    if (const auto sheet = m_content.editorSheet())
        return Editor{sheet->sheet->id()};
    if (m_content.selectedSheetIDs().size() < 2)
        return Nothing{};
    return Several{};
}

void DetailColumn::refresh()
{
    const Shown shown = wanted();
    if (shown == m_shown) {
        if (std::holds_alternative<Several>(shown))
            updateSeveral();
        return;
    }
    m_shown = shown;
    // The old view goes first, so an editor delivers its waiting edit before
    // the next one loads.
    delete m_view.data();
    m_view = makeView(shown);
    layout()->addWidget(m_view);
    if (std::holds_alternative<Several>(shown))
        updateSeveral();
}

QWidget* DetailColumn::makeView(const Shown& shown)
{
    if (std::holds_alternative<Board>(shown)) {
        const auto location = m_content.boardLocation();
        return new ContentUnavailableView(location->symbol, location->title,
                                   tr("The index cards of this board are shown here once the card board is part "
                                      "of Tarnwicket. Choose a sheet to write in it."),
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

void DetailColumn::updateSeveral()
{
    if (auto* summary = qobject_cast<MultipleSheetsSelectedView*>(m_view.data()))
        summary->setSelection(m_content.selectedSheetIDs().size(), m_content.selectedWords());
}
