#pragma once

class QWindow;

// The toolkit lets a menu's window go as the menu hides, and a box's as it
// is deleted. Keys the desktop sent to such a window before (typed right
// behind the Escape or Return that closed it, while it still held the
// keyboard) and read only afterwards, as on a busy machine, are addressed
// to a window that no longer exists, and the toolkit drops them. They go
// instead to the window the menu or box was shown over, as the writer
// typed them there. Only the X desktop names windows by number; elsewhere
// this does nothing.
namespace KeysOfGoneWindows {

// From now on every menu's window is remembered as it is made, with the
// window it shows over. Once per process; later calls do nothing.
void install();
// `window` (a box's, as it is now) is remembered, its keys to go to
// `behind` once it has gone.
void remember(QWindow* window, QWindow* behind);

}  // namespace KeysOfGoneWindows
