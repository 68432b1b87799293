#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// A box over a window (a question, a dialog, a save panel) gives the
// keyboard back to that window as the writer answers it; a menu kept after it
// closed hands on the keys typed behind it (see KeyboardBackAfterMenu).
//
// The window behind asks for the keyboard while the box still shows: asked
// once the box has gone, a desktop without a window manager may refuse it
// as older than the box's going, and then no window has the keyboard.
//
// The keys the desktop sent the box before the window behind had the
// keyboard again still come to the box's window, and the toolkit reads them
// only after the box has answered: they go on to the window behind, as the
// writer typed them there. For that the box keeps its window once answered
// (hidden, not closed): a closed box lets its window go with the answer,
// and the keys on their way to that window then reach no one. Whoever shows
// the box keeps it until the next one.
// A menu's window goes as it hides even when the menu is kept: the keys on
// their way to it then go to the window behind as well (KeysOfGoneWindows).
class KeyboardBackAfterBox final : public QObject {
public:
    // Watches `box` (its window is made now if it has none yet) for as long
    // as its window lives; `behind` is any widget of the window behind.
    static void watch(QWidget* box, QWidget* behind);
    // Called as the box is answered, while it still shows (from its done(),
    // or from the click on one of its buttons): the window behind asks for
    // the keyboard, and the box keeps its window as it closes.
    static void answering(QWidget* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyboardBackAfterBox(QWidget* box, QWidget* behind);
    void rememberWindowId();
    void askForKeyboard();
    QWidget* windowBehind() const;

    QPointer<QWidget> m_box;
    QPointer<QWidget> m_behind;
    QPointer<QWidget> m_behindWindow;
    bool m_answered = false;
};
