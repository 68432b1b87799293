#pragma once

// The keys a writer types right after something opens or closes, as the X
// server delivers a writer's hands (XTest on a private display), with no
// pause and the page kept at work: a card opened from the board, a menu
// dismissed, the link, annotation and tag boxes and the save panel
// answered. Every word lands once, in order, at the caret of the sheet the
// writer sees, and so do the words typed a moment later; the saved files are
// read. The test programs of the board, the menus and the boxes each walk
// their own roads through here.
#include <QMetaType>
#include <QString>

namespace OpenAndCloseKeys {

// What opens or closes right before the writer types on.
enum class Road {
    // A card of the board opened: double-clicked, with Ctrl+Down or Ctrl+O,
    // or with Open chosen in its menu by Down and Return; the editor was on
    // screen before the board, or the board came first.
    cardDoubleClicked,
    cardDoubleClickedBeforeAnyEditor,
    cardOpenedWithCtrlDown,
    cardOpenedWithCtrlO,
    cardOpenedFromItsMenuWithReturn,
    // Another row's menu, opened with the right button while the writer
    // types in the page, and dismissed with Escape.
    rowMenuDismissed,
    // The boxes over the page, answered with their keys or a click.
    linkBoxAnswered,
    linkBoxDismissed,
    annotationBoxAnswered,
    // The Tags editor of the sheet's row, closed with Escape.
    tagEditorClosed,
    // A Markdown export's real save panel, answered with Return.
    savePanelAnswered,
};

// When the program reads the keys typed right behind the key that closes a
// menu: with that key, or only once the menu has gone, as a busy machine
// does (the keys reach the desktop while the menu still holds the keyboard).
enum class KeysRead {
    withTheClosingKey,
    afterTheMenuHasGone,
};

// Starts the private display and readies the process for the window (from
// the test's initMain); what keeps the display from working, or nothing.
QString startDisplay();
// The settings every road starts from: exports as Markdown, no tips over
// the list.
void prepareDefaults();

// The road taken right before the writer types on, the words typed straight
// behind it and a moment later, and the saved sheets read; fails the
// running test function when a word is missing, doubled or out of place.
void typeBehind(Road road, KeysRead read = KeysRead::withTheClosingKey);

// A card's menu on the board (`onTheBoard`), or a row's menu in the list the
// writer moves through with the keys, dismissed with Escape and an arrow
// typed right behind it: the arrow moves the highlight there, as the
// keyboard never left.
void arrowBehindEscape(bool onTheBoard, KeysRead read = KeysRead::withTheClosingKey);

}  // namespace OpenAndCloseKeys

Q_DECLARE_METATYPE(OpenAndCloseKeys::Road)
Q_DECLARE_METATYPE(OpenAndCloseKeys::KeysRead)
