#pragma once

class QWidget;

// A text area that keeps Tab for itself (indenting, a tab character) lets
// Ctrl+Tab and Ctrl+Shift+Tab take the keyboard to the window's next or
// previous widget, as the desktop does for such areas.
namespace CtrlTabLeaves {

// For the area and every widget inside it, for as long as the area lives.
void install(QWidget* area);

}  // namespace CtrlTabLeaves
