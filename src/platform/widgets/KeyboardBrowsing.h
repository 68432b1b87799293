#pragma once

#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>
#include <memory>

class QAbstractItemView;
class QKeyEvent;
class QWidget;

// A list the writer moves through with the keys. While the last key the list
// heard moved its current row, and no click came since, what comes up because
// of that move (a sheet opening in the editor) leaves the keyboard with the
// list, so the next arrow key moves on again; Return hands the keyboard on,
// when the list's owner says where to.
//
// A click on a row that opens something to type in (a sheet) means the writer
// is about to write there: every key typed before it takes the keyboard
// (text, arrows, Ctrl+End, Backspace...) is held back from the list, its
// type-ahead and its moves, and whatever takes the keyboard from the list
// takes them too, in the order they came (takeHeldKeys()). Such a click
// never leaves the list browsing: what it opens takes the keyboard.
class KeyboardBrowsing final : public QObject {
    Q_OBJECT
public:
    struct Options {
        // Return or Enter pressed in the list, which then hears no more of it.
        std::function<void()> onReturn;
        // Whether a click on the row opens something the writer types in.
        std::function<bool(const QModelIndex&)> opensForTyping;
        // A plain click on such a row has ended, the list done with it.
        std::function<void(const QModelIndex&)> clickedToType;
    };
    // A key pressed or let go in the list after such a click, as it came.
    struct HeldKey {
        std::shared_ptr<const QKeyEvent> event;
    };

    // Watches the list for as long as it lives; `onReturn`, when given, runs
    // for Return or Enter pressed in the list, which then hears no more of it.
    static void watch(QAbstractItemView* list, std::function<void()> onReturn = {});
    static void watch(QAbstractItemView* list, Options options);
    // Whether `focus` is a watched list the writer is moving through with keys.
    static bool holdsKeys(const QWidget* focus);
    // The keys `focus`, a watched list, held since the click; the list holds
    // no more after.
    static QList<HeldKey> takeHeldKeys(QWidget* focus);
    // Nothing is coming to take them (the click opened nothing to type in):
    // the list hears what it held, and holds no more.
    static void giveBackHeldKeys(QWidget* focus);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyboardBrowsing(QAbstractItemView* list, Options options);
    bool hold(const QKeyEvent& key);
    // The writer turned to the list after all: it hears what it held.
    void release();

    QAbstractItemView* m_list;
    Options m_options;
    bool m_browsing = false;
    bool m_holding = false;
    QPoint m_pressedAt;
    QList<HeldKey> m_held;
};
