#pragma once

class QAction;

// The keys of the Format menu, and Find's, typed while an editor page has
// the keyboard go to the page on the road its letters take, and the page
// formats (or opens Find): the item's command, sent to the page as a script,
// could overtake the letters typed before the key (the engine hands keys to
// the page on a channel of their own), so "alpha", Ctrl+B, "BOLD" made "alp"
// or "alphaB" bold, and the letters typed right after Ctrl+F on a busy page
// went into the sheet rather than the Find field. The page knows the menu's
// keys and runs the same command for each. The item itself then does not
// run; chosen from the menu, or its key typed while another widget has the
// keyboard, it runs as any item.
namespace PageFormatKeys {

// Routes the shortcut of `action` as above.
void routeThroughPage(QAction* action);

}  // namespace PageFormatKeys
