#pragma once

#include "ModelPtr.h"
#include "Navigation.h"
#include "RenameRequest.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QFrame;
class QMimeData;
class QLineEdit;
class QToolButton;
class QTreeView;
class RenameDialog;
class SidebarModel;
class WindowContext;

// The main window's first column: the library rows, the projects with
// their goal rings and menus, the tags with their counts and colours; a
// search button with its search bar, the editor-only button, and the bar at
// its foot (settings, statistics, new project). It only sets the window's
// selection, search text, editor-only flag and new-project flag, through its
// signals; the window context gives it the window's other actions.
class SidebarColumn final : public QWidget {
    Q_OBJECT

public:
    explicit SidebarColumn(Workspace& workspace, QWidget* parent = nullptr);

    void setSelection(const std::optional<SidebarSelection>& selection);
    void setSearchText(const QString& text);

    SidebarModel& model() const { return *m_model; }
    QTreeView* list() const { return m_list; }
    QToolButton* searchButton() const { return m_searchButton; }
    QFrame* searchBar() const { return m_searchBar; }
    QLineEdit* searchField() const { return m_searchField; }

    // The menus of a project row and a tag row, as the writer opens them.
    QList<QAction*> projectMenuActions(const ProjectPtr& project, QObject* owner);
    QList<QAction*> tagMenuActions(const QString& tag, QWidget* owner);
    // The drop of binder items on a project row.
    bool dropOnProject(const QMimeData& mime, const ProjectPtr& project);
    // The tag dialogs' commits (the dialogs call them; tests too).
    void renameTag(const QString& oldName, const QString& typed);
    void deleteTag(const QString& tag);

    // Tests answer questions themselves.
    using Confirm = std::function<bool(const QString& title, const QString& message, const QString& confirmLabel)>;
    void setConfirm(Confirm confirm) { m_confirm = std::move(confirm); }

signals:
    void selectionChanged(const std::optional<SidebarSelection>& selection);
    void searchTextChanged(const QString& text);
    void editorOnlyRequested();
    void newProjectRequested();
    void editProjectRequested(const ProjectPtr& project);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Escape in the search field: true when it cleared the field.
    bool escapeClearsSearch(QEvent* event);
    WindowContext& context() const;
    void showSelection();
    void toggleSearch();
    void showContextMenu(const QPoint& position);
    void askTagRename(const QString& tag);
    void openRename(const RenameRequest& request);

    Workspace& m_workspace;
    std::optional<SidebarSelection> m_selection;
    SidebarModel* m_model;
    QTreeView* m_list;
    QToolButton* m_searchButton;
    QFrame* m_searchBar;
    QLineEdit* m_searchField;
    QToolButton* m_clearSearch;
    QPointer<RenameDialog> m_rename;
    Confirm m_confirm;
    bool m_syncing = false;
};
