#pragma once

#include "BinderSortOrder.h"
#include "InsertionTarget.h"
#include "ModelQueries.h"
#include "Navigation.h"
#include "StatusDef.h"
#include "StatusFilter.h"

#include <QSet>
#include <QStringList>
#include <QUuid>

#include <optional>

class Workspace;

// The binder list column's values, computed from the sidebar selection, the
// search text, the column's filter and the live model. Nothing is cached:
// the column asks again whenever the model changes.
namespace BinderColumn {

enum class Content { search, flat, tree, archived };

// The search counts once it holds two characters, spaces and tabs trimmed.
bool searchActive(const QString& searchText);
Content content(const std::optional<SidebarSelection>& selection, const QString& searchText,
                const Workspace& workspace);

// The project the selection stands in (a group's project for a group).
ProjectPtr selectedProject(const std::optional<SidebarSelection>& selection, const Workspace& workspace);
// The guide's project or one of its groups is selected.
bool selectionIsReadOnly(const std::optional<SidebarSelection>& selection, const Workspace& workspace);

QString title(const std::optional<SidebarSelection>& selection, const QString& searchText, const Workspace& workspace);
QString subtitle(const std::optional<SidebarSelection>& selection, const QString& searchText,
                 const Workspace& workspace);

// The rows of a selection that is not a project: a library scope's sheets,
// a group's own sheets in binder order, a tag's sheets newest first.
QList<SheetInProject> flatRows(const std::optional<SidebarSelection>& selection, const Workspace& workspace);
bool sheetPassesFilter(const SheetRef& sheet, const ProjectDoc& project, const StatusFilter& filter);
QList<SheetInProject> filteredRows(const QList<SheetInProject>& rows, const StatusFilter& filter);
// Whether the sheet at `row` of the shown flat rows (filtered) still belongs
// there after a change to its own fields: it passes the filter, is still in
// the selection's list and sorts strictly between its neighbours there.
bool flatRowStays(const std::optional<SidebarSelection>& selection, const QList<SheetInProject>& rows, qsizetype row,
                  const StatusFilter& filter);

// A project or group selection counts its whole project's sheets, any other
// its flat rows. The filter goes back to "Any Status" when this grows.
qsizetype sheetCount(const std::optional<SidebarSelection>& selection, const Workspace& workspace);
qsizetype filteredSheetCount(const std::optional<SidebarSelection>& selection, const Workspace& workspace,
                             const StatusFilter& filter);

// The statuses the filter menu offers: those of the projects in scope, each
// id once, in project then list order.
QList<StatusDef> scopeStatuses(const std::optional<SidebarSelection>& selection, const Workspace& workspace);
// "No Status", a status's name, or nothing for "Any Status".
QString filterTitle(const StatusFilter& filter, const QList<StatusDef>& scopeStatuses);

// Where the add menu's items go.
std::optional<InsertionTarget> addTarget(const std::optional<SidebarSelection>& selection,
                                         const QSet<QUuid>& selectedSheetIDs, const Workspace& workspace);

// The progress button shows for a goal, a counted status, or words outside
// the guide.
bool showsProgressButton(const ProjectDoc& project);

// The last row of a project's tree, or nothing.
QString treeEmptyText(const ProjectDoc& project, const StatusFilter& filter);
// The last row of a flat list with nothing to show.
QString flatEmptyText(const std::optional<SidebarSelection>& selection, bool unfilteredRowsExist);

// The files of a drop from outside that the column takes: only file paths,
// and only on a writable project or group; empty when refused.
QStringList acceptedDroppedFiles(const QStringList& urls, const std::optional<SidebarSelection>& selection,
                                 const Workspace& workspace);

// The trash of every project, the guide and archived ones included.
qsizetype trashCount(const Workspace& workspace);
// "1 sheet" / "N sheets".
QString sheetCountText(qsizetype count);
QString emptyTrashMessage(qsizetype count);

}  // namespace BinderColumn

// The column's own state: the sort order (kept across selections) and the
// status filter, which returns to "Any Status" on another sidebar row and
// whenever the sheet count grows.
class BinderColumnState {
public:
    BinderSortOrder sortOrder = BinderSortOrder::Case::manual;
    StatusFilter statusFilter = StatusFilter::all();

    void selectionChanged(const std::optional<SidebarSelection>& selection);
    void sheetCountChanged(qsizetype count);

private:
    std::optional<SidebarSelection> m_selection;
    std::optional<qsizetype> m_sheetCount;
};
