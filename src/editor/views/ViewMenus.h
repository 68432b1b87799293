#pragma once

#include <QList>
#include <QObject>

#include <functional>

class EditorController;
class EditorSettings;
class QAction;
class QMenu;

namespace ViewCommands {
struct Toggle;
}

// The View menu's editor items (the switches, text width, appearance and
// text size) and the Edit menu's "Spelling and Grammar" and "Speech"
// submenus. The main window puts the actions in its menus. Titles, marks
// and enabled states follow the settings and the controller.
class ViewMenus : public QObject {
    Q_OBJECT
public:
    // The settings and the controller must outlive the menus.
    ViewMenus(EditorSettings& settings, EditorController& controller, QObject* parent = nullptr);
    ~ViewMenus() override;

    // For the View menu, after its toolbar items; ends with a separator.
    QList<QAction*> viewActions() const { return m_viewActions; }
    // For the Edit menu: the two submenus.
    QList<QAction*> editActions() const { return m_editActions; }

    QAction* readAloudAction() const { return m_readAloud; }

private:
    QMenu* ownedMenu(const QString& title);
    QAction* addToggle(const ViewCommands::Toggle& toggle);
    void addPickers();
    void addTextSize();
    void addEditMenus();
    void update();

    EditorSettings& m_settings;
    EditorController& m_controller;
    QList<QMenu*> m_menus;  // owned here: menus have no QObject parent
    QList<QAction*> m_viewActions;
    QList<QAction*> m_editActions;
    QList<std::function<void()>> m_updates;
    QAction* m_readAloud = nullptr;
};
