#pragma once

#include <QObject>
#include <QPointer>

class QMenu;
class QWidget;

// A right click on a list or a board gives it the keyboard, as a click with
// any button does in the toolkit, though the writer only meant to open the
// menu of what was clicked: once that menu has closed, the keyboard goes
// back to where it was (the page the writer was typing in), unless what the
// menu did took it elsewhere.
class KeyboardBackAfterMenu final : public QObject {
    Q_OBJECT
public:
    // Watches the widgets of `target` (the list with its rows) for as long
    // as it lives.
    static void watch(QWidget* target);
    // The menu a right click on the watched `target` opened has closed (or
    // the click opened none): the keyboard goes back to the widget that had
    // it before that click, when the target itself still has it (not a
    // field the menu opened in it).
    static void giveBack(QWidget* target);

    // A context menu of `owner` that stays (hidden) until the owner's next
    // one. The keys typed right behind the key that closes it (Escape, or
    // Return on an item) reach the menu's window, which holds the keyboard
    // until the menu has gone: while that window stays, the toolkit hands
    // them on to the window the menu was opened over, as the writer typed
    // them there; once it has gone they come to nothing.
    // The menu and its window stay with the owner's window, so they outlive
    // an owner the menu's command replaces.
    static QMenu* keptMenu(QWidget* owner);
    // Keeps `menu`, made elsewhere, in the same way as a context menu of
    // `owner`.
    static QMenu* keep(QMenu* menu, QWidget* owner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit KeyboardBackAfterMenu(QWidget* target);
    bool holds(const QWidget* widget) const;

    QWidget* m_target;
    QPointer<QWidget> m_before;
};
