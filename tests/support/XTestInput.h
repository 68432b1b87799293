#pragma once

#include <QPoint>
#include <QString>

class QWidget;

// Input as the X server makes it for a real keyboard and mouse (the XTEST
// extension), for tests on a private X display (VirtualDisplay): the events
// reach the program through its own connection to the server, in the order
// and at the pace a writer's hands would send them, so races between what a
// click starts and the keys typed after it show as they do on a desk.
// Every call returns once the server has the events; none waits for the
// program to handle them.
namespace XTestInput {

// Empty when the display offers the extension; otherwise why not.
QString problem();

// A left click at `at` in the widget (its centre when null).
void click(QWidget* widget, QPoint at = {});
// Two left clicks there, as quick as a double click.
void doubleClick(QWidget* widget, QPoint at = {});
// A right click there, which opens a context menu.
void rightClick(QWidget* widget, QPoint at = {});
// The left button pressed at `at` in the widget and held; the pointer moved
// to `to` in the widget while it is held, in steps as a hand moves it; the
// button let go where the pointer is. Apart, so that a test can hold a drag.
void pressButton(QWidget* widget, QPoint at);
void movePointer(QWidget* widget, QPoint to);
void releaseButton();
// Text typed key by key; Latin-1 characters the keyboard map has.
void type(const QString& text);
// One key with the modifiers held, as Qt names them (Qt::Key_Left,
// Qt::Key_End with Qt::ControlModifier, Qt::Key_Menu, Qt::Key_Equal...).
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

}  // namespace XTestInput
