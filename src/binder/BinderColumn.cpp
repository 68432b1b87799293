/*
 * Works out what the binder list column shows for a sidebar selection: the kind of list, its
 * title, rows, counts, statuses and empty texts. An active search is tested before the selection
 * wherever both matter. For lists other than a project's tree, flatRows turns the selection into
 * sheet-and-project pairs and filteredRows narrows them; the counts and the status list draw on
 * the same pairs through scopeSheets, which gives up the order for the whole library.
 * BinderColumnState is the part that remembers anything: it compares each new selection and count
 * with the previous one to decide when the filter is reset.
 */
#include "BinderColumn.h"

#include "IndexCards.h"
#include "LocalizedOrder.h"
#include "NewestFirst.h"
#include "ProjectGoals.h"
#include "TrimBlanks.h"
#include "StatusProgress.h"
#include "WorkspaceModels.h"

#include <QCoreApplication>
#include <QUrl>

namespace BinderColumn {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("BinderColumn", text);
}

// Null when the selection is not a group, and also when no project holds that group any more, so
// callers must check the result.
GroupPtr selectedGroup(const std::optional<SidebarSelection>& selection, const Workspace& workspace)
{
    if (!selection || !selection->groupID())
        return {};
    const ProjectPtr project = workspace.projectContainingGroup(*selection->groupID());
    return project ? project->group(*selection->groupID()) : GroupPtr();
}

// The sheets of the selection's flat list, where the order costs more than
// the sheets themselves: the whole library in no order, instead of by title.
QList<SheetInProject> scopeSheets(const std::optional<SidebarSelection>& selection, const Workspace& workspace)
{
    // Callers of this function count, filter or collect projects, so the order is lost on them.
    // Rows meant for display have to come from flatRows.
    if (const auto scope = selection ? selection->libraryScope() : std::nullopt;
        scope && scope->value() == LibraryScope::all) {
        QList<SheetInProject> sheets;
        for (const ProjectPtr& project : workspace.projects()) {
            for (const SheetPtr& sheet : project->allSheets())
                sheets.append({sheet, project});
        }
        return sheets;
    }
    return flatRows(selection, workspace);
}

QList<ProjectPtr> projectsInScope(const std::optional<SidebarSelection>& selection, const Workspace& workspace)
{
    if (!selection)
        return {};
    // With no projects in these two scopes, scopeStatuses comes out empty for them.
    if (const auto scope = selection->libraryScope();
        scope && (scope->value() == LibraryScope::archived || scope->value() == LibraryScope::trash))
        return {};
    // A selected project or group brings in its project even when that holds no sheets; the other
    // selections bring in a project only through a sheet in their rows.
    if (selection->projectID() || selection->groupID()) {
        const ProjectPtr project = selectedProject(selection, workspace);
        return project ? QList<ProjectPtr>{project} : QList<ProjectPtr>{};
    }
    // The raw pointers serve as identities to compare with the workspace's projects and are not
    // dereferenced.
    QSet<const ProjectDoc*> holding;
    for (const SheetInProject& row : scopeSheets(selection, workspace))
        holding.insert(row.project.get());
    QList<ProjectPtr> projects;
    // Walking the workspace instead of the rows gives each project once and in workspace order,
    // however the rows are sorted. scopeStatuses relies on this order.
    for (const ProjectPtr& project : workspace.projects()) {
        if (holding.contains(project.get()))
            projects.append(project);
    }
    return projects;
}

}  // namespace

bool searchActive(const QString& searchText)
{
    // The limit applies after trimming: " a " leaves one character and does not search, "ab" does.
    return trimBlanks(searchText).size() >= 2;
}

Content content(const std::optional<SidebarSelection>& selection, const QString& searchText, const Workspace& workspace)
{
    if (searchActive(searchText))
        return Content::search;
    if (!selection)
        return Content::flat;
    if (const auto scope = selection->libraryScope(); scope && scope->value() == LibraryScope::archived)
        return Content::archived;
    // A project ID that the workspace no longer knows falls through to the flat list, for which
    // flatRows returns no rows.
    if (const auto id = selection->projectID(); id && workspace.project(*id))
        return Content::tree;
    return Content::flat;
}

ProjectPtr selectedProject(const std::optional<SidebarSelection>& selection, const Workspace& workspace)
{
    if (!selection)
        return {};
    if (const auto id = selection->projectID())
        return workspace.project(*id);
    if (const auto id = selection->groupID())
        return workspace.projectContainingGroup(*id);
    return {};
}

bool selectionIsReadOnly(const std::optional<SidebarSelection>& selection, const Workspace& workspace)
{
    // No project, as for a tag or a library scope, counts as not read-only.
    const ProjectPtr project = selectedProject(selection, workspace);
    return project && project->isGuide();
}

QString title(const std::optional<SidebarSelection>& selection, const QString& searchText, const Workspace& workspace)
{
    if (searchActive(searchText))
        return tr("Search");
    if (!selection)
        return {};
    if (const auto scope = selection->libraryScope())
        return scope->title();
    if (const auto tag = selection->tagName())
        return *tag;
    if (selection->projectID()) {
        const ProjectPtr project = selectedProject(selection, workspace);
        return project ? project->title() : QString();
    }
    // What is left here is a group. If it has vanished from the model, the title is empty.
    const GroupPtr group = selectedGroup(selection, workspace);
    return group ? group->title() : QString();
}

QString subtitle(const std::optional<SidebarSelection>& selection, const QString& searchText,
                 const Workspace& workspace)
{
    if (searchActive(searchText))
        return {};
    // Library scopes and tags have no project and so no subtitle. A group shows the caption of its
    // whole project, not of the group.
    const ProjectPtr project = selectedProject(selection, workspace);
    if (!project)
        return {};
    return project->isGuide() ? tr("Read-Only") : projectProgressCaption(*project);
}

QList<SheetInProject> flatRows(const std::optional<SidebarSelection>& selection, const Workspace& workspace)
{
    if (!selection)
        return {};
    if (const auto scope = selection->libraryScope())
        return IndexCards::librarySheets(*scope, workspace);
    if (const auto tag = selection->tagName())
        return IndexCards::taggedSheets(*tag, workspace);
    if (selection->groupID()) {
        const ProjectPtr project = selectedProject(selection, workspace);
        const GroupPtr group = selectedGroup(selection, workspace);
        QList<SheetInProject> rows;
        if (project && group) {
            for (const SheetPtr& sheet : group->childSheets())
                rows.append({sheet, project});
        }
        return rows;
    }
    // A project selection ends here without rows, because its sheets are shown as a tree.
    return {};
}

bool sheetPassesFilter(const SheetRef& sheet, const ProjectDoc& project, const StatusFilter& filter)
{
    switch (filter.kind()) {
    case StatusFilter::Kind::all:
        return true;
    case StatusFilter::Kind::noStatus:
        // A status ID that the sheet's project does not define counts as no status. The case below
        // makes the same lookup, so a sheet with such an ID turns up under "No Status" and not
        // under the ID it still carries.
        return !project.status(sheet.status());
    case StatusFilter::Kind::status:
        return project.status(sheet.status()) && sheet.status() == filter.statusID();
    }
    return true;
}

QList<SheetInProject> filteredRows(const QList<SheetInProject>& rows, const StatusFilter& filter)
{
    QList<SheetInProject> kept;
    for (const SheetInProject& row : rows) {
        if (sheetPassesFilter(*row.sheet, *row.project, filter))
            kept.append(row);
    }
    return kept;
}

// Compares the sheet with its direct neighbours instead of building the list again, so the other
// rows must still be in order. The row must be a valid index into rows.
bool flatRowStays(const std::optional<SidebarSelection>& selection, const QList<SheetInProject>& rows, qsizetype row,
                  const StatusFilter& filter)
{
    const SheetRef& sheet = *rows[row].sheet;
    if (!selection || !sheetPassesFilter(sheet, *rows[row].project, filter))
        return false;
    // A group's list is in binder order, which the sheet's fields leave alone.
    if (selection->groupID())
        return true;
    const auto scope = selection->libraryScope();
    if (const auto tag = selection->tagName(); tag && !sheet.tags().contains(*tag))
        return false;
    // Recent ends where its limit cuts the library: a sheet there may have
    // fallen behind one not shown.
    if (scope && scope->value() == LibraryScope::recent && row + 1 == rows.size())
        return false;
    // The order tested here has to agree with the one flatRows delivers: by title for the whole
    // library, newest first for the other lists that get this far.
    const bool byTitle = scope && scope->value() == LibraryScope::all;
    const QCollator collator = LocalizedOrder::caseInsensitiveCollator();
    const auto before = [&](const SheetRef& a, const SheetRef& b) {
        return byTitle ? collator.compare(a.title(), b.title()) < 0 : a.lastModifiedDate() > b.lastModifiedDate();
    };
    // Equal keys fail the test, since a tie does not tell which sheet comes first. With rows
    // modified at 10:00, 9:00 and 8:00, editing the middle one at 11:00 makes the first comparison
    // ask whether 10:00 is later than 11:00, so the row does not stay. The first row edited at
    // 11:00 does stay.
    return (row == 0 || before(*rows[row - 1].sheet, sheet))
           && (row + 1 == rows.size() || before(sheet, *rows[row + 1].sheet));
}

qsizetype sheetCount(const std::optional<SidebarSelection>& selection, const Workspace& workspace)
{
    if (selection && (selection->projectID() || selection->groupID())) {
        // If the project is gone, the count falls through to the flat rows, which are empty for
        // such a selection, and gives 0.
        if (const ProjectPtr project = selectedProject(selection, workspace))
            return project->allSheets().size();
    }
    return scopeSheets(selection, workspace).size();
}

qsizetype filteredSheetCount(const std::optional<SidebarSelection>& selection, const Workspace& workspace,
                             const StatusFilter& filter)
{
    // A project has no flat rows, so its sheets are counted directly. A group goes on to its own
    // rows: in a project of 10 sheets, a group holding 3 gives at most 3 here, while sheetCount
    // gives 10.
    if (selection && selection->projectID()) {
        if (const ProjectPtr project = workspace.project(*selection->projectID())) {
            qsizetype count = 0;
            for (const SheetPtr& sheet : project->allSheets())
                count += sheetPassesFilter(*sheet, *project, filter) ? 1 : 0;
            return count;
        }
    }
    return filteredRows(scopeSheets(selection, workspace), filter).size();
}

QList<StatusDef> scopeStatuses(const std::optional<SidebarSelection>& selection, const Workspace& workspace)
{
    QList<StatusDef> statuses;
    QSet<QString> seen;
    for (const ProjectPtr& project : projectsInScope(selection, workspace)) {
        for (const StatusDef& status : project->statuses()) {
            // When two projects define the same ID, the definition from the earlier project wins,
            // with its name.
            if (!seen.contains(status.id)) {
                seen.insert(status.id);
                statuses.append(status);
            }
        }
    }
    return statuses;
}

QString filterTitle(const StatusFilter& filter, const QList<StatusDef>& scopeStatuses)
{
    switch (filter.kind()) {
    case StatusFilter::Kind::all:
        return {};
    case StatusFilter::Kind::noStatus:
        return tr("No Status");
    case StatusFilter::Kind::status:
        // The name comes from the list passed in, so a status that is not in scope yields an empty
        // title, just as "Any Status" does.
        for (const StatusDef& status : scopeStatuses) {
            if (status.id == filter.statusID())
                return status.displayName();
        }
        return {};
    }
    return {};
}

std::optional<InsertionTarget> addTarget(const std::optional<SidebarSelection>& selection,
                                         const QSet<QUuid>& selectedSheetIDs, const Workspace& workspace)
{
    // A set has no meaningful first element, so with two or more selected sheets none is passed
    // on, the same as with no sheet selected.
    const std::optional<QUuid> single =
        selectedSheetIDs.size() == 1 ? std::optional(*selectedSheetIDs.begin()) : std::nullopt;
    return insertionTarget(selection, single, workspace);
}

bool showsProgressButton(const ProjectDoc& project)
{
    // A missing goal counts as 0 and does not show the button. This test comes before the guide's,
    // so a goal or status progress shows it for the guide too.
    if (project.wordCountGoal().value_or(0) >= 1 || statusProgress(project))
        return true;
    if (project.isGuide())
        return false;
    for (const SheetPtr& sheet : project.allSheets()) {
        // Words in reference sheets do not count, and the first other sheet with words settles the
        // answer.
        if (!sheet->isReference() && sheet->wordCount() > 0)
            return true;
    }
    return false;
}

QString treeEmptyText(const ProjectDoc& project, const StatusFilter& filter)
{
    const QList<BinderItem> items = project.items();
    if (items.isEmpty())
        return tr("No sheets — add one with the Add button below.");
    if (filterBinderItems(items, project, filter).isEmpty())
        return tr("No sheets with this status.");
    return {};
}

QString flatEmptyText(const std::optional<SidebarSelection>& selection, bool unfilteredRowsExist)
{
    // The caller asks once the list is empty, so rows that existed before filtering mean that the
    // filter hid them all.
    if (unfilteredRowsExist)
        return tr("No sheets with this status.");
    if (selection && (selection->projectID() || selection->groupID()))
        return tr("No sheets — add one with the New Sheet button.");
    return tr("No sheets");
}

QStringList acceptedDroppedFiles(const QStringList& urls, const std::optional<SidebarSelection>& selection,
                                 const Workspace& workspace)
{
    // Tags and library scopes name no single project that could take the files.
    if (!selection || !(selection->projectID() || selection->groupID()))
        return {};
    const ProjectPtr project = selectedProject(selection, workspace);
    if (!project || project->isGuide())
        return {};
    QStringList files;
    for (const QString& text : urls) {
        const QUrl url(text);
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
    return files;
}

qsizetype trashCount(const Workspace& workspace)
{
    qsizetype count = 0;
    for (const ProjectPtr& project : workspace.projects())
        count += project->trash().size();
    return count;
}

QString sheetCountText(qsizetype count)
{
    // Zero takes the plural form, "0 sheets".
    return count == 1 ? tr("1 sheet") : tr("%1 sheets").arg(count);
}

QString emptyTrashMessage(qsizetype count)
{
    return count == 1 ? tr("1 sheet will be deleted permanently. Its file goes to the Trash.")
                      : tr("%1 sheets will be deleted permanently. Their files go to the Trash.").arg(count);
}

}  // namespace BinderColumn

void BinderColumnState::selectionChanged(const std::optional<SidebarSelection>& selection)
{
    // Reporting the same selection again keeps the filter, so repeated calls do no harm.
    if (selection != m_selection)
        statusFilter = StatusFilter::all();
    m_selection = selection;
}

void BinderColumnState::sheetCountChanged(qsizetype count)
{
    // The first count has nothing to be compared with and resets nothing. Going from 5 to 6 clears
    // the filter, so an added sheet cannot be hidden by it; going from 6 to 5 keeps it. The stored
    // count is not tied to a selection, so moving from a list of 5 to one of 20 is growth as well.
    if (m_sheetCount && count > *m_sheetCount && !(statusFilter == StatusFilter::all()))
        statusFilter = StatusFilter::all();
    m_sheetCount = count;
}
