#pragma once

#include <QList>

class QAction;
class QObject;

// The Edit menu's Undo, Redo, Cut, Copy, Paste and Select All, with the
// usual keys. Each acts on what has the keyboard when it runs: the editor
// page (undo and redo through the editor's own history), another web page,
// or a text field; with anything else it does nothing.
namespace EditingActions {

QList<QAction*> make(QObject* parent);

}  // namespace EditingActions
