/*
 * Lists the library scopes and the projects that aren't archived, and keeps the current row and
 * ContentView's sidebar selection in step both ways. ContentView's change signal leads to refresh,
 * which rebuilds the rows if needed and sets the current one; a row picked in the list goes back
 * through setSidebarSelection. A flag held during refresh keeps the first road from setting off
 * the second.
 */
#include "StandInColumns.h"

#include "ContentView.h"
#include "GroupRef.h"
#include "IndexCards.h"
#include "ProjectDoc.h"
#include "SheetRef.h"
#include "Workspace.h"

#include <QSignalBlocker>

namespace {

constexpr int selectionRole = Qt::UserRole;

// A row's key as text: the scope's raw value or the project's ID. The selection must be one of
// these two, as the project ID is dereferenced without a check.
QVariant rowValue(const SidebarSelection& selection)
{
    return QVariant::fromValue(selection.libraryScope() ? selection.libraryScope()->rawValue()
                                                        : selection.projectID()->toString());
}

QList<SheetPtr> listedSheets(const ContentView& content)
{
    const auto selection = content.sidebarSelection();
    const Workspace& workspace = content.workspace();
    QList<SheetPtr> sheets;
    if (!selection)
        return sheets;
    if (const auto scope = selection->libraryScope()) {
        for (const SheetInProject& pair : IndexCards::librarySheets(*scope, workspace))
            sheets.append(pair.sheet);
    } else if (const auto projectID = selection->projectID()) {
        if (const ProjectPtr project = workspace.project(*projectID))
            sheets = project->allSheets();
    } else if (const auto groupID = selection->groupID()) {
        if (const ProjectPtr project = workspace.projectContainingGroup(*groupID))
            if (const GroupPtr group = project->group(*groupID))
                sheets = collectSheets(group->children());
    } else if (const auto tag = selection->tagName()) {
        for (const SheetInProject& pair : workspace.sheetsWithTag(*tag))
            sheets.append(pair.sheet);
    }
    return sheets;
}

}  // namespace

StandInSidebar::StandInSidebar(ContentView& content, QWidget* parent) : QListWidget(parent), m_content(content)
{
    setFrameShape(QFrame::NoFrame);
    connect(&m_content, &ContentView::changed, this, &StandInSidebar::refresh);
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        // Changes made by refresh aren't the writer's choice and must not be written back. Row -1
        // means no current item, so there would be nothing to read the key from.
        if (m_refreshing || row < 0)
            return;
        const QString value = item(row)->data(selectionRole).toString();
        if (const auto scope = LibraryScope::fromRawValue(value))
            m_content.setSidebarSelection(SidebarSelection::library(*scope));
        else
            m_content.setSidebarSelection(SidebarSelection::project(QUuid(value)));
    });
    refresh();
}

void StandInSidebar::refresh()
{
    QList<SidebarSelection> rows;
    QStringList titles;
    for (const LibraryScope& scope : LibraryScope::allCases()) {
        rows.append(SidebarSelection::library(scope));
        titles.append(scope.title());
    }
    for (const ProjectPtr& project : m_content.workspace().projects()) {
        if (project->isArchived())
            continue;
        rows.append(SidebarSelection::project(project->id()));
        titles.append(project->title());
    }
    m_refreshing = true;
    QStringList shown;
    for (int row = 0; row < count(); ++row)
        shown.append(item(row)->text() + item(row)->data(selectionRole).toString());
    QStringList wanted;
    for (qsizetype row = 0; row < rows.size(); ++row)
        wanted.append(titles[row] + rowValue(rows[row]).toString());
    // Title and key are compared together, so a renamed, added, removed or moved row rebuilds the
    // list, while a change elsewhere leaves its items in place.
    if (shown != wanted) {
        clear();
        for (qsizetype row = 0; row < rows.size(); ++row) {
            auto* entry = new QListWidgetItem(titles[row], this);
            entry->setData(selectionRole, rowValue(rows[row]));
        }
    }
    // A group or tag selection matches no row and gives -1, which leaves nothing current. With
    // three library rows, the second listed project is row 4.
    const qsizetype current = m_content.sidebarSelection() ? rows.indexOf(*m_content.sidebarSelection()) : -1;
    setCurrentRow(int(current));
    m_refreshing = false;
}
