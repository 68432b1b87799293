#pragma once

#include <QList>

class QAction;
class QObject;

// The Edit menu's Undo, Redo, Cut, Copy, Paste and Select All, with the
// usual keys. Each acts on what has the keyboard when it runs: the editor
// page (undo and redo through the editor's own history), another web page,
// a text field, or a widget that offers the command as a slot of that name
// (a list that selects several rows, the board). Each is enabled only while
// what has the keyboard can act on it, read again as the keyboard moves and
// as the menu opens.
namespace EditingActions {

QList<QAction*> make(QObject* parent);

}  // namespace EditingActions
