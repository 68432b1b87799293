#pragma once

#include <QObject>

class QWidget;

// Gives the menus the first say over the keys typed into a web view. The
// web engine claims a key for its own editing bindings (Ctrl+K deleting to
// the line's end, Ctrl+Z its own undo) before any shortcut is looked at;
// here the page hears of that claim only once no menu shortcut took the key,
// so a key a menu names runs its item and never the page's binding.
class MenuKeysFirst final : public QObject {
    Q_OBJECT
public:
    // Watches the view's widgets, those it makes later included.
    static void install(QWidget* view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit MenuKeysFirst(QWidget* view);

    bool m_askingPage = false;
};
