#pragma once

#include <QList>
#include <QObject>

class EditorController;
class QAction;
class QMenu;
struct EditorMenuItem;

// The menus that act on the text of the editor on screen: the "Find…" item
// for the Edit menu, and the "Insert" and "Format" menus. The main window
// puts them in its menu bar. Every item is enabled only while an editor is
// active; the Highlight submenu itself always opens.
class FormatMenus : public QObject {
    Q_OBJECT
public:
    // The controller must outlive the menus.
    explicit FormatMenus(EditorController& controller, QObject* parent = nullptr);
    ~FormatMenus() override;

    QList<QAction*> editActions() const { return m_editActions; }
    QMenu* insertMenu() const { return m_insert; }
    QMenu* formatMenu() const { return m_format; }

private:
    void fill(QMenu* menu, const QList<EditorMenuItem>& items);
    QAction* addItem(const EditorMenuItem& item, QObject* parent);
    void updateEnabled();

    EditorController& m_controller;
    QMenu* m_insert;
    QMenu* m_format;
    QMenu* m_highlight = nullptr;
    QList<QAction*> m_editActions;
    QList<QAction*> m_itemActions;  // every item that acts on the page
};
