/*
 * Shows what the sidebar selection or the search text calls for on one of four stacked pages:
 * project tree, flat sheet list, search hits or archived projects. A change of selection, filter
 * or sort order runs refreshContent, which settles the header, fills the model, restores the
 * selection and redraws toolbar and footer. Model changes come through m_watcher, which takes a
 * cheaper path when just sheets' own fields changed. m_selected is the selection shared by the
 * views, search and dialogs, and m_syncing marks changes the column makes itself, so that they are
 * not read back as the user's.
 */
#include "ContentListColumn.h"

#include "ArchivedProjectsList.h"
#include "BackgroundSearch.h"
#include "BinderDrops.h"
#include "BinderItemModels.h"
#include "BinderMenus.h"
#include "BinderRowDelegate.h"
#include "BinderTrash.h"
#include "BinderTreeView.h"
#include "DestructiveConfirmation.h"
#include "ElidedLabel.h"
#include "KeyboardBackAfterMenu.h"
#include "KeyboardBrowsing.h"
#include "MenuBuilder.h"
#include "PaletteFollower.h"
#include "ProjectGoalPopover.h"
#include "ProjectStore.h"
#include "RenameDialog.h"
#include "RoundedPanel.h"
#include "SearchResultsList.h"
#include "SheetDialogState.h"
#include "SheetDialogsPresenter.h"
#include "SheetFileStore.h"
#include "SymbolIcons.h"
#include "TextStyles.h"
#include "WindowContext.h"
#include "WorkspaceModels.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton* toolButton(const QString& symbol, const QString& tip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(SymbolIcons::tintedIcon(symbol, TextTone::primary));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setPopupMode(QToolButton::InstantPopup);
    return button;
}

}  // namespace

ContentListColumn::ContentListColumn(Workspace& workspace, Actions actions, QWidget* parent)
    : QWidget(parent), m_workspace(workspace), m_actions(std::move(actions))
{
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    // Questions and warnings go through stored functions instead of direct dialog calls, so that
    // setConfirm can replace how the user is asked without touching the code that asks.
    m_confirm = [this](const QString& title, const QString& message, const QString& label) {
        return DestructiveConfirmation::ask(this, title, message, label);
    };
    m_alert = [this](const QString& title, const QString& message) { QMessageBox::warning(this, title, message); };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 8, 6, 6);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    m_title = new QLabel(this);
    m_title->setFont(TextStyles::font(TextStyle::headline));
    m_subtitle = new QLabel(this);
    m_subtitle->setFont(TextStyles::font(TextStyle::caption1));
    TextStyles::setTextTone(m_subtitle, TextTone::secondary);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    header->addLayout(titles, 1);
    m_goal = toolButton(QStringLiteral("target"), tr("Project progress"), this);
    m_goal->setPopupMode(QToolButton::DelayedPopup);
    m_filterButton = toolButton(QStringLiteral("line.3.horizontal.decrease.circle"), tr("Filter by Status"), this);
    m_sortButton = toolButton(QStringLiteral("arrow.up.arrow.down"), tr("Sort"), this);
    header->addWidget(m_goal);
    header->addWidget(m_filterButton);
    header->addWidget(m_sortButton);
    layout->addLayout(header);

    m_stack = new QStackedWidget(this);
    m_treeModel = new BinderTreeModel(this);
    m_tree = new BinderTreeView(m_stack);
    m_tree->setModel(m_treeModel);
    m_flatModel = new FlatSheetModel(this);
    m_flat = new BinderTreeView(m_stack);
    m_flat->setRootIsDecorated(false);
    m_flat->setModel(m_flatModel);
    // One lookup serves both delegates: rowSheet tells from the index's model which list the row
    // belongs to.
    const auto lookup = [this](const QModelIndex& index) { return rowSheet(index); };
    m_treeDelegate = new BinderRowDelegate(&m_workspace, lookup, this);
    m_flatDelegate = new BinderRowDelegate(&m_workspace, lookup, this);
    for (BinderRowDelegate* delegate : {m_treeDelegate, m_flatDelegate}) {
        delegate->setOpenNotes([this](const SheetPtr& sheet) { context().openNotes(sheet); });
    }
    m_tree->setItemDelegate(m_treeDelegate);
    m_flat->setItemDelegate(m_flatDelegate);
    for (const auto& [delegate, view] : {std::pair{m_treeDelegate, m_tree}, std::pair{m_flatDelegate, m_flat}}) {
        // Re-measures the one row, as a change of its data would.
        connect(delegate, &BinderRowDelegate::rowHeightChanged, view, [view](const QPersistentModelIndex& row) {
            // The index is persistent and turns invalid if its row is removed before this runs;
            // there is then nothing to measure again.
            if (row.isValid())
                view->dataChanged(row, row);
        });
    }
    m_search = new SearchResultsList(m_stack);
    watchKeyboard(m_search);
    m_archived = new ArchivedProjectsList(m_workspace, m_stack);
    for (QWidget* page : {static_cast<QWidget*>(m_tree), static_cast<QWidget*>(m_flat),
                          static_cast<QWidget*>(m_search), static_cast<QWidget*>(m_archived)})
        m_stack->addWidget(page);
    layout->addWidget(m_stack, 1);

    for (BinderTreeView* view : {m_tree, m_flat}) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint& position) { showContextMenu(view, position); });
        KeyboardBackAfterMenu::watch(view);
        view->onDrop = [this](const QMimeData& mime, const BinderTreeView::DropSpot& spot) {
            return drop(mime, spot.onto, spot.parent, spot.row);
        };
        view->onDelete = [this] { deleteSelection(); };
        watchKeyboard(view);
        // setModel gives a view its selection model, so this has to come after both models were
        // set; connecting earlier would listen to one the view no longer uses.
        connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &ContentListColumn::readSelectionFromView);
    }
    // Makes sure the tree's present selection model is connected after a reset. With
    // Qt::UniqueConnection a connection that already exists is not made twice, so one change of
    // selection does not run the slot twice.
    connect(m_treeModel, &QAbstractItemModel::modelReset, this, [this] {
        connect(m_tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &ContentListColumn::readSelectionFromView, Qt::UniqueConnection);
    });
    // A rebuilt tree has new rows, closed and unselected as far as the view knows. Groups are
    // opened first, because a selected sheet may sit inside one and has to be reachable before it
    // is revealed.
    connect(m_treeModel, &BinderTreeModel::rebuilt, this, [this] {
        restoreExpansion();
        showSelectionInView();
    });
    connect(m_tree, &QTreeView::expanded, this, [this](const QModelIndex& index) { groupExpansionChanged(index, true); });
    connect(m_tree, &QTreeView::collapsed, this, [this](const QModelIndex& index) { groupExpansionChanged(index, false); });
    // The search list reports its selection itself, so it bypasses readSelectionFromView. The ID
    // set is stored before the signal, so a receiver that asks the column already gets the new
    // one.
    connect(m_search, &SearchResultsList::selectedSheetIDsChanged, this, [this](const QSet<QUuid>& ids) {
        m_selected = ids;
        emit selectedSheetIDsChanged(ids);
    });

    // The bar below the list: the filter chip and "New", or the trash footer.
    m_footer = new QWidget(this);
    auto* footer = new QHBoxLayout(m_footer);
    footer->setContentsMargins(12, 12, 12, 12);
    // A capsule of a grey that reads as quiet on a light and a dark window
    // alike; painted, not given by a style sheet, so that the words on it
    // keep following the palette.
    m_chip = new RoundedPanel(QColor(128, 128, 128, 38), 12, m_footer);
    m_chip->setObjectName(QStringLiteral("filterChip"));
    auto* chip = new QHBoxLayout(m_chip);
    chip->setContentsMargins(10, 4, 6, 4);
    chip->setSpacing(5);
    auto* chipIcon = new QLabel(m_chip);
    SymbolIcons::setSymbol(chipIcon, QStringLiteral("line.3.horizontal.decrease.circle.fill"), 14, TextTone::accent);
    m_chipTitle = new QLabel(m_chip);
    QFont medium = TextStyles::font(TextStyle::callout);
    medium.setWeight(QFont::Medium);
    m_chipTitle->setFont(medium);
    // Where the footer is short, the count gives way before the status's name.
    m_chipCount = new ElidedLabel(Qt::ElideRight, m_chip);
    // Preferred lets the label shrink below its full text when the footer is narrow, where it
    // elides on the right.
    m_chipCount->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_chipCount->setFont(TextStyles::font(TextStyle::callout));
    TextStyles::setTextTone(m_chipCount, TextTone::secondary);
    auto* clear = new QToolButton(m_chip);
    clear->setAutoRaise(true);
    clear->setIcon(SymbolIcons::tintedIcon(QStringLiteral("xmark.circle.fill"), TextTone::secondary));
    clear->setToolTip(tr("Show All Sheets"));
    connect(clear, &QToolButton::clicked, this, [this] { setStatusFilter(StatusFilter::all()); });
    chip->addWidget(chipIcon);
    chip->addWidget(m_chipTitle);
    chip->addWidget(m_chipCount);
    chip->addWidget(clear);
    footer->addWidget(m_chip);
    footer->addStretch();
    m_add = new QToolButton(m_footer);
    m_add->setText(tr("New"));
    m_add->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_add->setPopupMode(QToolButton::InstantPopup);
    footer->addWidget(m_add);
    layout->addWidget(m_footer);

    m_trashFooter = new QWidget(this);
    auto* trash = new QHBoxLayout(m_trashFooter);
    trash->setContentsMargins(12, 12, 12, 12);
    m_trashCount = new QLabel(m_trashFooter);
    m_trashCount->setFont(TextStyles::font(TextStyle::callout));
    TextStyles::setTextTone(m_trashCount, TextTone::secondary);
    m_emptyTrash = new QPushButton(tr("Empty Trash…"), m_trashFooter);
    connect(m_emptyTrash, &QPushButton::clicked, this, &ContentListColumn::emptyTrash);
    trash->addWidget(m_trashCount);
    trash->addStretch();
    trash->addWidget(m_emptyTrash);
    layout->addWidget(m_trashFooter);

    m_dialogs = new SheetDialogState(this);
    // The dialogs read and write the selection through this pair of functions. The writing one
    // emits the signal itself because setSelectedSheetIDs stays silent; without it the rest of the
    // window would not hear of a selection made by a dialog.
    m_presenter = new SheetDialogsPresenter(
        *m_dialogs, {[this] { return m_selected; }, [this](const QSet<QUuid>& ids) { setSelectedSheetIDs(ids); emit selectedSheetIDsChanged(ids); }},
        m_workspace, this);
    m_backgroundSearch = new BackgroundSearch(this);
    // Hits arrive after setSearchText has returned. The selection is marked again in the new hits,
    // but without scrolling, so results coming in do not move the list under the reader.
    connect(m_backgroundSearch, &BackgroundSearch::finished, this, [this](const SearchHits& hits) {
        m_search->setHits(hits);
        m_search->setSelectedSheetIDs(m_selected, SearchResultsList::Reveal::no);
    });
    connect(m_goal, &QToolButton::clicked, this, [this] {
        const ProjectPtr project = BinderColumn::selectedProject(m_selection, m_workspace);
        if (!project)
            return;
        // A handler given by the owner takes precedence; without one the popover is opened here.
        if (m_actions.showGoal)
            m_actions.showGoal(project, m_goal);
        else
            ProjectGoalPopover::present(m_workspace, project, m_goal);
    });
    // No menu is attached to this button, so a click is emitted despite its InstantPopup mode, and
    // openAddMenu can build the menu for the selection of that moment or refuse.
    connect(m_add, &QToolButton::clicked, this, &ContentListColumn::openAddMenu);
    connect(&m_watcher, &ModelWatcher::changed, this, [this](const ModelChanges& changes) {
        if (changes.sheetsOnly()) {
            refreshSheets(changes.sheetIDs);
        } else {
            // Something beyond sheets' own fields changed, such as which sheets exist, so the flat
            // list's rows can no longer be kept. Clearing the optional makes keepFlatRows answer
            // false until the rows have been read again.
            m_flatMissed = std::nullopt;
            refresh();
        }
    });
    // Comes last because it touches both footers, the models and the toolbar buttons made above.
    refresh();
}

ContentListColumn::~ContentListColumn() = default;

WindowContext& ContentListColumn::context() const
{
    return WindowContext::of(this);
}

void ContentListColumn::setConfirm(Confirm confirm)
{
    // The column and its dialogs each hold a copy, so both are given the new one; otherwise the
    // two would ask in different ways.
    m_confirm = confirm;
    m_presenter->setConfirm(confirm);
}

void ContentListColumn::setSidebarSelection(const std::optional<SidebarSelection>& selection)
{
    if (selection == m_selection)
        return;
    m_selection = selection;
    // The state hears of the new selection before the content is drawn, since refreshContent reads
    // the filter and sort order from it.
    m_state.selectionChanged(selection);
    refreshContent();
}

void ContentListColumn::setSearchText(const QString& text)
{
    if (text == m_searchText)
        return;
    // The two flags separate four cases: search starting (search, then switch page), going on
    // (search again, same page), ending (cancel, then bring the list back) and staying inactive
    // (nothing more than storing the text).
    const bool wasActive = BinderColumn::searchActive(m_searchText);
    m_searchText = text;
    const bool active = BinderColumn::searchActive(text);
    if (active)
        m_backgroundSearch->search(text, m_workspace);
    else if (wasActive)
        m_backgroundSearch->cancel();
    // While the search goes on, only its hits change with the text.
    if (active != wasActive)
        refreshContent();
}

void ContentListColumn::setSelectedSheetIDs(const QSet<QUuid>& ids)
{
    // Emits no signal: the caller already knows the IDs, and callers acting for the user emit
    // selectedSheetIDsChanged themselves. The equality test also keeps a receiver that passes the
    // same set back from starting another round.
    if (ids == m_selected)
        return;
    m_selected = ids;
    // Chosen elsewhere (a new or split sheet, say): the list shows it.
    m_scrollToSelection = true;
    showSelectionInView();
    m_search->setSelectedSheetIDs(ids, SearchResultsList::Reveal::yes);
    refreshFooter();
}

BinderColumn::Content ContentListColumn::content() const
{
    return BinderColumn::content(m_selection, m_searchText, m_workspace);
}

QString ContentListColumn::title() const
{
    return m_title->text();
}

QString ContentListColumn::subtitle() const
{
    return m_subtitle->text();
}

void ContentListColumn::setStatusFilter(const StatusFilter& filter)
{
    m_state.statusFilter = filter;
    refreshContent();
}

void ContentListColumn::setSortOrder(BinderSortOrder order)
{
    m_state.sortOrder = order;
    refreshContent();
}

std::pair<SheetPtr, ProjectPtr> ContentListColumn::rowSheet(const QModelIndex& index) const
{
    // Index and model have to match, since an index means nothing to another model. Group rows
    // give a null pair, which is how the delegate and menuForRow know that there is no sheet to
    // work with.
    if (index.model() == m_flatModel) {
        const SheetInProject row = m_flatModel->row(index);
        return {row.sheet, row.project};
    }
    const std::optional<BinderItem> item = m_treeModel->item(index);
    if (!item || !item->isSheet())
        return {};
    return {item->sheet(), m_treeModel->project()};
}

void ContentListColumn::refresh()
{
    // The watch list is built from nothing, so that removed sheets and groups drop out and new
    // ones join. Sheets in the trash are added separately from allSheets, because their rows are
    // shown too. This walks the whole library, which is why a mere change of filter or selection
    // calls refreshContent instead.
    m_watcher.clear();
    m_watcher.watch(m_workspace);
    for (const ProjectPtr& project : m_workspace.projects()) {
        m_watcher.watch(*project);
        for (const SheetPtr& sheet : project->allSheets())
            m_watcher.watch(*sheet);
        for (const SheetPtr& sheet : project->trash())
            m_watcher.watch(*sheet);
        for (const GroupPtr& group : project->allGroups())
            m_watcher.watch(*group);
    }
    refreshContent();
}

// What is shown changed, not what there is to watch.
void ContentListColumn::refreshContent()
{
    // Runs before the models are filled: counting the sheets can put the filter back to "Any
    // Status", and the rows below have to be made with the filter that results.
    refreshHeader();

    // Filling the models and switching pages can make the views report selection and expansion
    // changes. The flag has readSelectionFromView and groupExpansionChanged ignore them, so that a
    // cleared view does not empty m_selected and nothing is saved as a toggle.
    m_syncing = true;
    switch (content()) {
    case BinderColumn::Content::search:
        m_stack->setCurrentWidget(m_search);
        break;
    case BinderColumn::Content::archived:
        m_stack->setCurrentWidget(m_archived);
        break;
    case BinderColumn::Content::tree: {
        m_treeModel->setProject(BinderColumn::selectedProject(m_selection, m_workspace));
        m_treeModel->setSortOrder(m_state.sortOrder);
        m_treeModel->setFilter(m_state.statusFilter);
        const bool guide = BinderColumn::selectionIsReadOnly(m_selection, m_workspace);
        // Rows of a read-only selection cannot be dragged. This is set at each visit, as the same
        // view serves the next project too.
        m_tree->setDragEnabled(!guide);
        m_stack->setCurrentWidget(m_tree);
        break;
    }
    case BinderColumn::Content::flat: {
        // The hidden tree lets go of its project, so it does not keep following changes nobody
        // sees.
        m_treeModel->setProject({});
        m_flatDelegate->setMode(m_selection && m_selection->libraryScope()
                                        && m_selection->libraryScope()->value() == LibraryScope::trash
                                    ? BinderRowDelegate::Mode::trash
                                    : BinderRowDelegate::Mode::sheets);
        // Reading the rows again is skipped when the old ones still hold, as on the way back from
        // a search. Otherwise the sheets that changed meanwhile are handed over with the new rows,
        // and the exchange leaves an empty set behind, from which the next absence is counted.
        if (!keepFlatRows()) {
            const QList<SheetInProject> rows = BinderColumn::flatRows(m_selection, m_workspace);
            m_flatModel->setRows(BinderColumn::filteredRows(rows, m_state.statusFilter),
                                 BinderColumn::flatEmptyText(m_selection, !rows.isEmpty()),
                                 std::exchange(m_flatMissed, QSet<QUuid>()));
            // Remembers which selection and filter the rows were made for; keepFlatRows compares
            // both before it reuses them.
            m_flatRowsOf = FlatRowsOf{m_selection, m_state.statusFilter};
        }
        m_stack->setCurrentWidget(m_flat);
        break;
    }
    }
    m_syncing = false;
    // Called after the flag is lowered because it raises and lowers m_syncing itself. New rows
    // carry no selection of their own, so it is put back from m_selected.
    showSelectionInView();
    refreshToolbar();
    refreshFooter();
}

// Only some sheets' own fields changed: the same sheets and groups are there
// to watch, and the tree follows by itself; a flat list repaints their rows
// when they stay where they are shown.
void ContentListColumn::refreshSheets(const QSet<QUuid>& ids)
{
    // In a library list or a tag's, rows that stay mean the same sheets of
    // the same projects: the header's count and the statuses to filter by
    // are as they were, and counting them again would walk the library.
    // (A project's or a group's header shows its progress, which follows
    // the words.)
    const BinderColumn::Content shown = content();
    // The flat list is out of sight, so its changed sheets are collected for keepFlatRows. If the
    // optional is empty the rows have to be read again anyway, and there is no use in collecting.
    if (shown != BinderColumn::Content::flat && m_flatMissed)
        m_flatMissed->unite(ids);
    if (shown == BinderColumn::Content::flat && !BinderColumn::selectedProject(m_selection, m_workspace)
        && flatRowsStay(ids)) {
        m_flatModel->repaintSheets(ids);
        refreshFooter();
        return;
    }
    // refreshHeader may change the filter through the sheet count, so the old one is kept for
    // comparison. If it did change, rows of other sheets are affected too and updating just these
    // IDs would not be enough.
    const StatusFilter filter = m_state.statusFilter;
    refreshHeader();
    if (!(m_state.statusFilter == filter)) {
        // The list grew under a filter, which went back to "Any Status".
        refresh();
        return;
    }
    if (shown == BinderColumn::Content::flat) {
        // The order or the membership may have changed, so the rows are read again, with the IDs
        // telling the model which sheets changed. Replacing rows can drop the selection, hence the
        // call after it. The tree needs neither.
        const QList<SheetInProject> rows = BinderColumn::flatRows(m_selection, m_workspace);
        m_flatModel->setRows(BinderColumn::filteredRows(rows, m_state.statusFilter),
                             BinderColumn::flatEmptyText(m_selection, !rows.isEmpty()), ids);
        showSelectionInView();
    }
    refreshToolbar();
    refreshFooter();
}

// Back to the rows the flat list last had (from a search, say) with no more
// than sheets' own fields changed meanwhile, none of them moving its row:
// the rows stay, and those of the changed sheets are repainted.
bool ContentListColumn::keepFlatRows()
{
    // The rows can be reused on three conditions: no wider change cleared m_flatMissed, rows were
    // read at least once, and they were read for the present selection and filter. A list last
    // filled for another tag, or under another status, fails here.
    if (!m_flatMissed || !m_flatRowsOf || m_flatRowsOf->selection != m_selection
        || !(m_flatRowsOf->filter == m_state.statusFilter))
        return false;
    if (!m_flatMissed->isEmpty() && !flatRowsStay(*m_flatMissed))
        return false;
    // This empties the set inside the optional but leaves the optional filled, so the rows still
    // count as reusable and the next changes behind a search are collected again.
    m_flatModel->repaintSheets(std::exchange(*m_flatMissed, QSet<QUuid>()));
    return true;
}

bool ContentListColumn::flatRowsStay(const QSet<QUuid>& ids) const
{
    const QList<SheetInProject> rows = m_flatModel->rows();
    if (rows.isEmpty())
        return false;
    // Counts the changed sheets found among the rows. With A and B changed and just A in the list,
    // one is found out of two and the answer is false, even if A keeps its place, because B may
    // have to appear. If both are listed and both stay, two of two gives true.
    qsizetype shown = 0;
    for (qsizetype row = 0; row < rows.size(); ++row) {
        if (!ids.contains(rows[row].sheet->id()))
            continue;
        if (!BinderColumn::flatRowStays(m_selection, rows, row, m_state.statusFilter))
            return false;
        ++shown;
    }
    // A changed sheet not shown may belong in the list now.
    return shown == ids.size();
}

void ContentListColumn::refreshHeader()
{
    // While a search shows its hits, the scope's count (which guards the
    // filter) waits for the list to come back; counting would walk the library.
    if (!BinderColumn::searchActive(m_searchText))
        m_state.sheetCountChanged(BinderColumn::sheetCount(m_selection, m_workspace));
    m_title->setText(BinderColumn::title(m_selection, m_searchText, m_workspace));
    const QString subtitle = BinderColumn::subtitle(m_selection, m_searchText, m_workspace);
    m_subtitle->setText(subtitle);
    // An empty subtitle is hidden so that the title does not keep a blank line beneath it.
    m_subtitle->setVisible(!subtitle.isEmpty());
}

void ContentListColumn::refreshToolbar()
{
    const bool searching = BinderColumn::searchActive(m_searchText);
    const ProjectPtr project = BinderColumn::selectedProject(m_selection, m_workspace);
    const bool projectOrGroup = m_selection && (m_selection->projectID() || m_selection->groupID());
    m_goal->setVisible(!searching && project && BinderColumn::showsProgressButton(*project));
    // The filter is hidden while searching: its statuses wait for the list.
    const QList<StatusDef> statuses =
        searching ? QList<StatusDef>() : BinderColumn::scopeStatuses(m_selection, m_workspace);
    const bool hasScope = !statuses.isEmpty() || (project != nullptr);
    // Both branches together come to this: outside a search, the button shows when a project is
    // selected or when the scope has statuses to offer. In a project without statuses it stays, as
    // "Any Status" and "No Status" can still be chosen.
    m_filterButton->setVisible(!searching && hasScope && BinderColumn::selectedProject(m_selection, m_workspace) != nullptr
                               ? true
                               : !searching && !statuses.isEmpty());
    // The filled symbol tells that a filter is on, even where the list gives no sign of missing
    // rows.
    m_filterButton->setIcon(SymbolIcons::tintedIcon(m_state.statusFilter == StatusFilter::all()
                                                        ? QStringLiteral("line.3.horizontal.decrease.circle")
                                                        : QStringLiteral("line.3.horizontal.decrease.circle.fill"),
                                                    TextTone::primary));
    m_sortButton->setVisible(projectOrGroup);
    // During a search the button is hidden and the statuses were not gathered, so the old menu is
    // left until the refresh that follows the search.
    if (!searching)
        buildFilterMenu();
    buildSortMenu();
}

void ContentListColumn::buildFilterMenu()
{
    auto* menu = new QMenu(m_filterButton);
    menu->addSection(tr("Show"));
    // The action group is exclusive by default, so checking one entry unchecks the others.
    auto* group = new QActionGroup(menu);
    const auto add = [&](const QString& title, const StatusFilter& filter) {
        QAction* action = menu->addAction(title);
        action->setCheckable(true);
        action->setChecked(m_state.statusFilter == filter);
        group->addAction(action);
        // The filter is captured by value, since the reference passed to add is gone long before
        // the entry is chosen. Choosing leads through setStatusFilter and refreshContent back to
        // this method, which is how the check marks are renewed.
        connect(action, &QAction::triggered, this, [this, filter] { setStatusFilter(filter); });
    };
    add(tr("Any Status"), StatusFilter::all());
    add(tr("No Status"), StatusFilter::noStatus());
    menu->addSeparator();
    for (const StatusDef& status : BinderColumn::scopeStatuses(m_selection, m_workspace))
        add(status.displayName(), StatusFilter::status(status.id));
    // The old menu may be the one whose item runs this: it goes once that is over.
    if (QMenu* old = m_filterButton->menu())
        old->deleteLater();
    m_filterButton->setMenu(menu);
}

void ContentListColumn::buildSortMenu()
{
    auto* menu = new QMenu(m_sortButton);
    menu->addSection(tr("Sort By"));
    auto* group = new QActionGroup(menu);
    for (const BinderSortOrder& order : BinderSortOrder::allCases()) {
        QAction* action = menu->addAction(order.title());
        action->setCheckable(true);
        action->setChecked(m_state.sortOrder == order);
        group->addAction(action);
        // Choosing an order rebuilds this very menu through setSortOrder, so the old one is
        // deleted later here too.
        connect(action, &QAction::triggered, this, [this, order] { setSortOrder(order); });
    }
    if (QMenu* old = m_sortButton->menu())
        old->deleteLater();
    m_sortButton->setMenu(menu);
}

void ContentListColumn::refreshFooter()
{
    const bool trash = m_selection && m_selection->libraryScope()
                       && m_selection->libraryScope()->value() == LibraryScope::trash;
    // The two footers exclude each other. In a library list or a tag's, the normal one appears
    // just while a filter is on, so that the chip offers a way to clear it; in a project or group
    // it stays for the "New" button.
    const bool projectOrGroup = m_selection && (m_selection->projectID() || m_selection->groupID());
    const bool filtered = !(m_state.statusFilter == StatusFilter::all());
    m_trashFooter->setVisible(trash);
    m_footer->setVisible(!trash && (projectOrGroup || filtered));
    if (trash) {
        const qsizetype count = BinderColumn::trashCount(m_workspace);
        m_trashCount->setText(BinderColumn::sheetCountText(count));
        m_emptyTrash->setEnabled(count > 0);
    }
    m_chip->setVisible(filtered);
    // Counting the filtered sheets goes through the selection's sheets, so it is done just when
    // the chip shows the number.
    if (filtered) {
        m_chipTitle->setText(
            BinderColumn::filterTitle(m_state.statusFilter, BinderColumn::scopeStatuses(m_selection, m_workspace)));
        m_chipCount->setFullText(BinderColumn::sheetCountText(
            BinderColumn::filteredSheetCount(m_selection, m_workspace, m_state.statusFilter)));
    }
    m_add->setVisible(projectOrGroup);
    const bool readOnly = BinderColumn::selectionIsReadOnly(m_selection, m_workspace);
    // The colours are mixed from the palette instead of being fixed, so the drawing is given as a
    // function that followPalette can run for another palette. It captures readOnly by value: a
    // change of that state reaches the button through the next refreshFooter.
    followPalette(m_add, "pill", [this, readOnly] {
        // Read-only, the pill stays readable but quiet: secondary text on a faint fill.
        const QPalette& around = m_footer->palette();
        QColor faint = TextStyles::primary(around);
        faint.setAlphaF(0.1);
        const QColor fill = readOnly ? faint : TextStyles::accent(around);
        const QColor ink = readOnly ? TextStyles::secondary(around) : around.color(QPalette::HighlightedText);
        m_add->setIcon(SymbolIcons::tintedIcon(QStringLiteral("plus"), ink));
        // The colours are written with their alpha channel. The plain form of a colour's name
        // leaves it out, and the faint read-only fill would come out solid.
        m_add->setStyleSheet(QStringLiteral("QToolButton { color: %1; font-weight: 600; background: %2; border-radius: "
                                            "14px; padding: 5px 14px; } QToolButton::menu-indicator { image: none; }")
                                 .arg(ink.name(QColor::HexArgb), fill.name(QColor::HexArgb)));
    });
    m_add->setToolTip(readOnly ? tr("This guide is read-only") : tr("Add a sheet or group"));
}

void ContentListColumn::openAddMenu()
{
    // The button stays enabled for a read-only selection so that a click can explain why nothing
    // can be added, where a disabled one would just not respond.
    if (BinderColumn::selectionIsReadOnly(m_selection, m_workspace)) {
        m_alert(tr("Can’t Add Here"),
                tr("The Getting Started guide is read-only. Create your own project to add sheets and groups."));
        return;
    }
    // The target is worked out once, when the menu opens, and copied into the actions, so the new
    // sheet or group lands where the user was when opening it. Without a target, those two entries
    // do nothing.
    const std::optional<InsertionTarget> target = BinderColumn::addTarget(m_selection, m_selected, m_workspace);
    QMenu menu(this);
    QAction* sheet = menu.addAction(SymbolIcons::tintedIcon(QStringLiteral("doc.badge.plus"), TextTone::primary),
                                    tr("New Sheet"));
    QAction* group = menu.addAction(SymbolIcons::tintedIcon(QStringLiteral("folder.badge.plus"), TextTone::primary),
                                    tr("New Group"));
    menu.addSeparator();
    QAction* audio = menu.addAction(SymbolIcons::tintedIcon(QStringLiteral("mic"), TextTone::primary),
                                    tr("Sheet from Audio…"));
    connect(sheet, &QAction::triggered, this, [this, target] {
        if (target && m_actions.newSheet)
            m_actions.newSheet(target->project, target->group);
    });
    connect(group, &QAction::triggered, this, [this, target] {
        if (target && m_actions.newGroup)
            m_actions.newGroup(target->project, target->group);
    });
    connect(audio, &QAction::triggered, this, [this] {
        if (m_actions.importAudio)
            m_actions.importAudio();
    });
    // exec returns once the menu has closed, so the menu can live on the stack. It opens at the
    // button's lower left corner.
    menu.exec(m_add->mapToGlobal(QPoint(0, m_add->height())));
}

void ContentListColumn::restoreExpansion()
{
    m_syncing = true;
    const bool filtered = !(m_state.statusFilter == StatusFilter::all());
    // Walks the tree from the top and goes down into closed groups too, so a group inside a closed
    // one already has its stored state when its parent is opened.
    const std::function<void(const QModelIndex&)> apply = [&](const QModelIndex& parent) {
        for (int row = 0; row < m_treeModel->rowCount(parent); ++row) {
            const QModelIndex index = m_treeModel->index(row, 0, parent);
            const std::optional<BinderItem> item = m_treeModel->item(index);
            if (!item || !item->isGroup())
                continue;
            // A filter opens the groups so that no match stays hidden. The stored states are not
            // touched, and clearing the filter brings back what the writer had: a group stored as
            // closed is open under the filter and closed after it.
            m_tree->setExpanded(index, filtered || item->group()->isExpanded());
            apply(index);
        }
    };
    apply({});
    m_syncing = false;
}

void ContentListColumn::groupExpansionChanged(const QModelIndex& index, bool expanded)
{
    // Expansion set by restoreExpansion arrives here too; taking it for a click would store the
    // filter's open groups and save the project's manifest for nothing.
    if (m_syncing)
        return;
    const std::optional<BinderItem> item = m_treeModel->item(index);
    if (!item || !item->isGroup())
        return;
    if (!(m_state.statusFilter == StatusFilter::all())) {
        // While a filter shows every group open, toggles change nothing.
        m_syncing = true;
        // Opens the group again after a click closed it. The view reports this as another change,
        // which the raised flag keeps from coming back through here.
        m_tree->setExpanded(index, true);
        m_syncing = false;
        return;
    }
    // The toggle is written to the project's manifest at once, so the group is found in the same
    // state when the project is next opened.
    item->group()->setIsExpanded(expanded);
    if (const ProjectPtr project = m_treeModel->project())
        ProjectStore::saveManifest(*project);
}

namespace {

bool isSheetRow(const QModelIndex& index)
{
    // Groups, placeholders and rows with a null ID are ruled out, leaving rows that stand for a
    // sheet. KeyboardBrowsing gets this as its test for rows that can be opened for typing.
    return index.isValid() && !index.data(BinderRoles::isGroup).toBool()
           && !index.data(BinderRoles::isPlaceholder).toBool() && !index.data(BinderRoles::itemID).toUuid().isNull();
}

}  // namespace

// Arrows move through the rows with the keys staying here; Return, or a
// click on a sheet's row, hands them to the sheet.
void ContentListColumn::watchKeyboard(QAbstractItemView* view)
{
    KeyboardBrowsing::watch(view, {.onReturn = [this] { emit returnPressed(); },
                                   .opensForTyping = isSheetRow,
                                   .clickedToType = [this](const QModelIndex& index) {
                                       emit sheetRowClicked(index.data(BinderRoles::itemID).toUuid());
                                   }});
}

void ContentListColumn::readSelectionFromView()
{
    if (m_syncing)
        return;
    // Both lists use this slot, so the page on top decides whose selection is read. On a page
    // other than the tree the flat list is taken.
    BinderTreeView* view = m_stack->currentWidget() == m_tree ? m_tree : m_flat;
    QSet<QUuid> ids;
    for (const QModelIndex& index : view->selectionModel()->selectedIndexes()) {
        // Groups and the caption of an empty list can be highlighted but are not sheets. Selecting
        // just a group therefore gives an empty set, which clears m_selected.
        if (index.data(BinderRoles::isGroup).toBool() || index.data(BinderRoles::isPlaceholder).toBool())
            continue;
        ids.insert(index.data(BinderRoles::itemID).toUuid());
    }
    if (ids == m_selected)
        return;
    m_selected = ids;
    // The user picked the row in the list itself, so a reveal still pending from an earlier
    // selection is dropped; otherwise the next rebuild would scroll away from it.
    m_scrollToSelection = false;
    refreshFooter();
    emit selectedSheetIDsChanged(ids);
}

void ContentListColumn::showSelectionInView()
{
    m_syncing = true;
    // Both views are brought up to date, including the one not on top, so that it is right when
    // its page returns. Selected sheets that a view has no row for stay in m_selected.
    for (BinderTreeView* view : {m_tree, m_flat}) {
        QItemSelection selection;
        const std::function<void(const QModelIndex&)> collect = [&](const QModelIndex& parent) {
            for (int row = 0; row < view->model()->rowCount(parent); ++row) {
                const QModelIndex index = view->model()->index(row, 0, parent);
                if (m_selected.contains(index.data(BinderRoles::itemID).toUuid())
                    && !index.data(BinderRoles::isGroup).toBool())
                    selection.select(index, index);
                collect(index);
            }
        };
        collect({});
        // One call replaces the whole selection, and the raised flag keeps the signals from being
        // read back. Without it, a view lacking some of the sheets would cut m_selected down to
        // those it shows.
        view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        // The keys start from the highlighted row: an arrow moves on from
        // it, the Menu key opens its menu.
        if (!selection.isEmpty() && !view->selectionModel()->isSelected(view->currentIndex()))
            view->selectionModel()->setCurrentIndex(selection.first().topLeft(), QItemSelectionModel::NoUpdate);
        // Just the page on top may use up the request. If the sheet has no row yet, as with a new
        // one before the tree is rebuilt, the flag stays set and a later call scrolls to it.
        if (m_scrollToSelection && !selection.isEmpty() && view == m_stack->currentWidget()) {
            // Its row may come with the next rebuild; until then it is looked for.
            view->reveal(selection.first().topLeft());
            m_scrollToSelection = false;
        }
    }
    m_syncing = false;
}

SheetMenuActions ContentListColumn::menuActions()
{
    // The window is looked up when a menu is needed, not in the constructor, where the column may
    // not yet sit inside its window.
    WindowContext& window = context();
    return SheetMenuActions::standard(
        m_workspace,
        {[this] { return m_selected; },
         [this](const QSet<QUuid>& ids) {
             setSelectedSheetIDs(ids);
             emit selectedSheetIDsChanged(ids);
         }},
        *m_dialogs, [&window](const ExportTarget& target) { window.requestExport(target); },
        window.afterEditorFlush);
}

QList<MenuEntry> ContentListColumn::menuForRow(const QModelIndex& index)
{
    WindowContext& window = context();
    BinderMenus::WindowActions actions;
    actions.saveVersion = [&window](const SheetPtr& sheet, const ProjectPtr& project) { window.saveVersion(sheet, project); };
    actions.showVersionHistory = [&window](const SheetPtr& sheet, const ProjectPtr& project) {
        window.showVersionHistory(sheet, project);
    };
    actions.requestExport = [&window](const ExportTarget& target) { window.requestExport(target); };
    actions.openEbookPreview = [&window](const EbookPreviewTarget& target) { window.openEbookPreview(target); };
    actions.reveal = [](const SheetPtr& sheet, const ProjectPtr& project) { revealSheetInFinder(*sheet, *project); };
    // The caption of an empty list stands for no sheet; an empty list of entries tells
    // showContextMenu to open nothing.
    if (index.data(BinderRoles::isPlaceholder).toBool())
        return {};

    if (index.model() == m_treeModel) {
        const std::optional<BinderItem> item = m_treeModel->item(index);
        const ProjectPtr project = m_treeModel->project();
        if (item && item->isGroup() && project) {
            const GroupPtr group = item->group();
            BinderMenus::GroupMenuActions groupActions;
            // Read as the menu is built, so the entry for the cards shows whether this group's
            // cards are on screen now. Turning it off goes back to the editor.
            const std::optional<ShownCards> shown = window.shownCards();
            groupActions.showsCards = shown && shown->groupIDs.contains(group->id());
            groupActions.setShowsCards = [&window, project, group](bool on) {
                if (on)
                    window.showIndexCards(project, group);
                else
                    window.setDetailMode(DetailMode::editor);
            };
            // Project and group are captured as shared pointers, so they stay alive as long as the
            // menu entry that uses them.
            groupActions.newSheet = [this, project, group] {
                if (m_actions.newSheet)
                    m_actions.newSheet(project, group);
            };
            groupActions.newGroup = [this, project, group] {
                if (m_actions.newGroup)
                    m_actions.newGroup(project, group);
            };
            groupActions.rename = [this, group] {
                RenameDialog::openFor(m_rename, m_workspace, this, RenameRequest::group(group->id()));
            };
            // Asks first and deletes just on a yes; the wording comes from BinderMenus.
            groupActions.remove = [this, project, group] {
                if (m_confirm(BinderMenus::deleteGroupTitle(group->title()), BinderMenus::deleteGroupMessage(),
                              BinderMenus::deleteGroupButton()))
                    deleteGroup(*group, *project);
            };
            return BinderMenus::groupContextMenu(group, project, groupActions, actions);
        }
    }
    // Reached by rows of the flat list and by sheet rows of the tree. The lookup gives nulls when
    // there is no sheet, and then there is no menu.
    const auto [sheet, project] = rowSheet(index);
    if (!sheet || !project)
        return {};
    const bool trash = m_selection && m_selection->libraryScope()
                       && m_selection->libraryScope()->value() == LibraryScope::trash;
    // A sheet in the trash gets a menu of its own instead of the one for sheets in use.
    return trash ? BinderMenus::trashRowMenu(sheet, project, menuActions(), actions)
                 : BinderMenus::sheetContextMenu(m_workspace, sheet, project, menuActions(), actions);
}

void ContentListColumn::showContextMenu(BinderTreeView* view, const QPoint& position)
{
    // However the menu ends, the keys go back to where the writer typed,
    // unless what it did took them elsewhere.
    const auto keysBack = qScopeGuard([view] { KeyboardBackAfterMenu::giveBack(view); });
    const QList<MenuEntry> entries = menuForRow(view->indexAt(position));
    if (entries.isEmpty())
        return;
    QMenu& menu = *KeyboardBackAfterMenu::keptMenu(this);
    WindowContext& window = context();
    MenuBuilder::fill(menu, entries, [&window](const ProjectPtr& project) { window.editStatuses(project); });
    // exec waits until the menu is closed, so the guard above gives the keyboard back after that
    // and not while the menu is open.
    menu.exec(view->viewport()->mapToGlobal(position));
}

bool ContentListColumn::drop(const QMimeData& mime, const QModelIndex& onto, const QModelIndex& parent, int row)
{
    // Anything that is not purely binder items is treated as files from outside, and the place of
    // the drop plays no part. The returned value becomes the drop event's acceptance, so false
    // tells the source that nothing was taken.
    if (!BinderDragItem::carriesOnlyBinderItems(mime)) {
        QStringList urls;
        for (const QUrl& url : mime.urls())
            urls.append(url.toString());
        const QStringList files = BinderColumn::acceptedDroppedFiles(urls, m_selection, m_workspace);
        if (files.isEmpty() || !m_actions.importFiles)
            return false;
        m_actions.importFiles(files);
        return true;
    }
    const std::optional<BinderDragItem> payload = BinderDragItem::fromMimeData(mime);
    // Binder items have a place to go just in the tree. In the flat list a row's neighbours may
    // come from different projects, so there is no stored order to change.
    if (!payload || content() != BinderColumn::Content::tree)
        return false;
    const ProjectPtr project = m_treeModel->project();
    if (onto.isValid()) {
        const std::optional<BinderItem> target = m_treeModel->item(onto);
        if (!target || !target->isGroup())
            return false;
        // Dropping onto a group moves the item into it; a sheet row takes nothing. The window's
        // flushPendingEdit is passed along so that text still being typed can be written before
        // files move. Some sheets may fail while others move, which is why the message and the
        // result are handled separately.
        const BinderDrops::DropResult result =
            BinderDrops::dropInto(*payload, project, target->group(), m_workspace, context().flushPendingEdit);
        if (const QString message = BinderDrops::failureMessage(result.failures); !message.isEmpty())
            m_alert(tr("Some Sheets Couldn’t Move"), message);
        return result.taken;
    }
    // Between rows: only a reorder within the level the item already sits in.
    const std::optional<BinderItem> parentItem = m_treeModel->item(parent);
    // No parent group means the top level, where the project's own items are the level.
    const GroupPtr level = parentItem && parentItem->isGroup() ? parentItem->group() : GroupPtr();
    const QList<BinderItem> items = level ? level->children() : (project ? project->items() : QList<BinderItem>());
    const bool inLevel = std::any_of(items.begin(), items.end(), [&](const BinderItem& item) { return item.id() == payload->id; });
    if (!inLevel)
        return false;
    // The view's row counts the sorted, filtered level; under Manual with no
    // filter that is the stored level itself.
    const qsizetype destination = row < 0 ? items.size() : row;
    return BinderDrops::reorderLevel(project, level, {payload->id}, destination, m_state.sortOrder, m_state.statusFilter);
}

void ContentListColumn::deleteSelection()
{
    if (m_selected.isEmpty())
        return;
    const bool trash = m_selection && m_selection->libraryScope()
                       && m_selection->libraryScope()->value() == LibraryScope::trash;
    // In the trash, deleting is final, so the sheets are handed to the dialog state as a pending
    // deletion. Elsewhere they move to the trash, from where they can still be brought back.
    if (trash)
        m_dialogs->setPendingDelete(m_selected);
    else
        menuActions().moveToTrash(m_selected);
}

void ContentListColumn::emptyTrash()
{
    // The trash is counted anew for the question, and an empty one ends here without asking.
    const qsizetype count = BinderColumn::trashCount(m_workspace);
    if (count == 0 || !m_confirm(tr("Empty the Trash?"), BinderColumn::emptyTrashMessage(count), tr("Empty Trash")))
        return;
    // The selection is cleared before the sheets go, so that the editor and the other listeners
    // let go of them first. The signal is emitted here as setSelectedSheetIDs does not send it.
    setSelectedSheetIDs({});
    emit selectedSheetIDsChanged({});
    // The leading colons pick the free function that empties the workspace's trash; without them
    // the name would mean this method. A result that tests false carries the error shown to the
    // user.
    if (const AtomicFile::Result emptied = ::emptyTrash(m_workspace); !emptied)
        m_alert(tr("Couldn’t Save Changes"), emptied.error);
}
