#pragma once

#include "EditorMenuItem.h"

#include <QList>

class EditorController;

// The commands that act on the text of the editor on screen: "Find…" for
// the Edit menu, the Insert menu, the Format menu and its Highlight submenu.
// Every item is enabled exactly while an editor is active.
namespace FormatCommands {

QList<EditorMenuItem> editItems();
QList<EditorMenuItem> insertItems();
QList<EditorMenuItem> formatItems();
QList<EditorMenuItem> highlightItems();

bool isEnabled(const EditorController& controller);

// Sends the item's message to the active editor's page, or asks that editor
// for its image panel; does nothing when no editor is active.
void perform(const EditorMenuItem& item, const EditorController& controller);

}  // namespace FormatCommands
