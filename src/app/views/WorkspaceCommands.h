#pragma once

#include "Shortcuts.h"
#include "WorkspaceCommandActions.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

class ContentView;
class FormatMenus;
class QAction;
class QMenu;
class QMenuBar;
class ViewMenus;

// The menu bar of the main window: File, Edit, Insert, Format, View and
// Help. The window's items follow its command actions, rebuilt on every
// change of its state: an item without a target is disabled, and so is its
// shortcut; toggles show the current layout and mode.
class WorkspaceCommands final : public QObject {
    Q_OBJECT
public:
    // What the application itself offers in the menus.
    struct AppActions {
        std::function<void()> sendFeedback;
        std::function<void()> openSettings;
        std::function<void()> about;
        std::function<void()> checkForUpdates;
        std::function<void()> quit;
        // The product's web page; "Rate Tarnwicket…" is absent without one.
        QString productPage;
    };

    WorkspaceCommands(QMenuBar& bar, FormatMenus& format, ViewMenus& view, AppActions app, QObject* parent = nullptr);

    // The main window whose actions the items run; none disables them.
    void setWindow(ContentView* content);
    // Reads the window's state again (a backup started or ended).
    void refresh() { update(); }

    // The item with that title, for tests and the window's own shortcuts.
    QAction* action(const QString& title) const { return m_actions.value(title); }
    WorkspaceCommandActions current() const { return m_current; }

private:
    QAction* add(QMenu* menu, const QString& title, std::optional<Shortcuts::Command> shortcut,
                 std::function<void(const WorkspaceCommandActions&)> run);
    QAction* addToggle(QMenu* menu, const QString& title, std::optional<Shortcuts::Command> shortcut, std::function<void()> run);
    void update();

    QPointer<ContentView> m_content;
    WorkspaceCommandActions m_current;
    QHash<QString, QAction*> m_actions;
    QList<std::function<void()>> m_updates;
};
