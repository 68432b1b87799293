#pragma once

#include "BinderColumn.h"
#include "LibrarySearch.h"
#include "MenuEntry.h"
#include "ModelWatcher.h"
#include "SelectionBinding.h"
#include "SheetMenuActions.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class ArchivedProjectsList;
class QAbstractItemView;
class BackgroundSearch;
class BinderRowDelegate;
class BinderTreeModel;
class BinderTreeView;
class ElidedLabel;
class FlatSheetModel;
class QLabel;
class QMimeData;
class QPushButton;
class QStackedWidget;
class QToolButton;
class RenameDialog;
class SearchResultsList;
class SheetDialogState;
class SheetDialogsPresenter;
class WindowContext;

// The main window's middle column: what the sidebar's selection stands for
// (a project's tree, a group's, a tag's or a library row's sheets, the
// archived projects) or the search hits, with its title, toolbar (progress,
// status filter, sort) and the bar below (filter chip and "New", or the
// trash count and "Empty Trash…"). It reads the window's state through its
// setters and hands the writer's selection back through its signal; the
// window context gives it the window's actions.
class ContentListColumn final : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void(const ProjectPtr&, const GroupPtr&)> newSheet;
        std::function<void(const ProjectPtr&, const GroupPtr&)> newGroup;
        std::function<void(const QStringList&)> importFiles;
        std::function<void()> importAudio;
        // The goal popover of the progress button, over the given anchor.
        std::function<void(const ProjectPtr&, QWidget* anchor)> showGoal;
    };

    ContentListColumn(Workspace& workspace, Actions actions, QWidget* parent = nullptr);
    ~ContentListColumn() override;

    void setSidebarSelection(const std::optional<SidebarSelection>& selection);
    void setSearchText(const QString& text);
    void setSelectedSheetIDs(const QSet<QUuid>& ids);
    QSet<QUuid> selectedSheetIDs() const { return m_selected; }

    // What the column shows now, for the window and its tests.
    BinderColumn::Content content() const;
    QString title() const;
    QString subtitle() const;
    BinderColumnState& state() { return m_state; }
    void setStatusFilter(const StatusFilter& filter);
    void setSortOrder(BinderSortOrder order);
    BinderTreeView* treeView() const { return m_tree; }
    BinderTreeView* flatView() const { return m_flat; }
    SearchResultsList* searchList() const { return m_search; }
    ArchivedProjectsList* archivedList() const { return m_archived; }
    QToolButton* goalButton() const { return m_goal; }
    QToolButton* filterButton() const { return m_filterButton; }
    QToolButton* sortButton() const { return m_sortButton; }
    QToolButton* addButton() const { return m_add; }
    QWidget* filterChip() const { return m_chip; }
    QLabel* trashCountLabel() const { return m_trashCount; }
    QPushButton* emptyTrashButton() const { return m_emptyTrash; }
    SheetDialogState& dialogs() const { return *m_dialogs; }
    SheetDialogsPresenter& dialogsPresenter() const { return *m_presenter; }
    // Tests answer questions themselves.
    using Confirm = std::function<bool(const QString& title, const QString& message, const QString& confirmLabel)>;
    void setConfirm(Confirm confirm);
    using Alert = std::function<void(const QString& title, const QString& message)>;
    void setAlert(Alert alert) { m_alert = std::move(alert); }

    // The menus a row offers, as built when it is right-clicked.
    QList<MenuEntry> menuForRow(const QModelIndex& index);
    // The drop of binder items or files, as a view hands it over.
    bool drop(const QMimeData& mime, const QModelIndex& onto, const QModelIndex& parent, int row);
    void deleteSelection();
    void emptyTrash();
    void openAddMenu();

signals:
    void selectedSheetIDsChanged(const QSet<QUuid>& ids);
    // Return in the list: the writer means to go on in what the list opened.
    void returnPressed();
    // A plain click on a sheet's row: the writer means to type in that sheet
    // once it shows, the one open already included.
    void sheetRowClicked(const QUuid& sheetID);

private:
    WindowContext& context() const;
    SheetMenuActions menuActions();
    void refresh();
    void refreshContent();
    void refreshSheets(const QSet<QUuid>& ids);
    void refreshHeader();
    bool flatRowsStay(const QSet<QUuid>& ids) const;
    bool keepFlatRows();
    void refreshToolbar();
    void refreshFooter();
    void restoreExpansion();
    void watchKeyboard(QAbstractItemView* view);
    void readSelectionFromView();
    void showSelectionInView();
    void buildFilterMenu();
    void buildSortMenu();
    void showContextMenu(BinderTreeView* view, const QPoint& position);
    void groupExpansionChanged(const QModelIndex& index, bool expanded);
    std::pair<SheetPtr, ProjectPtr> rowSheet(const QModelIndex& index) const;

    Workspace& m_workspace;
    Actions m_actions;
    std::optional<SidebarSelection> m_selection;
    QString m_searchText;
    QSet<QUuid> m_selected;
    // The sheets changed while the flat list was not shown (a search was), or
    // nothing when more than sheets changed: what it repaints when it is back.
    std::optional<QSet<QUuid>> m_flatMissed = QSet<QUuid>();
    // What the flat list's rows were made for.
    struct FlatRowsOf {
        std::optional<SidebarSelection> selection;
        StatusFilter filter;
    };
    std::optional<FlatRowsOf> m_flatRowsOf;
    BinderColumnState m_state;
    ModelWatcher m_watcher;
    Confirm m_confirm;
    Alert m_alert;
    bool m_syncing = false;
    bool m_scrollToSelection = false;

    SheetDialogState* m_dialogs;
    SheetDialogsPresenter* m_presenter;
    BackgroundSearch* m_backgroundSearch;
    QPointer<RenameDialog> m_rename;

    QLabel* m_title;
    QLabel* m_subtitle;
    QToolButton* m_goal;
    QToolButton* m_filterButton;
    QToolButton* m_sortButton;
    QStackedWidget* m_stack;
    BinderTreeModel* m_treeModel;
    BinderTreeView* m_tree;
    FlatSheetModel* m_flatModel;
    BinderTreeView* m_flat;
    BinderRowDelegate* m_treeDelegate;
    BinderRowDelegate* m_flatDelegate;
    SearchResultsList* m_search;
    ArchivedProjectsList* m_archived;
    QWidget* m_footer;
    QWidget* m_chip;
    QLabel* m_chipTitle;
    ElidedLabel* m_chipCount;
    QToolButton* m_add;
    QWidget* m_trashFooter;
    QLabel* m_trashCount;
    QPushButton* m_emptyTrash;
};
