// The page's one way to give the keyboard back to the sheet's text.
//
// Whatever of the page holds the keyboard and closes (the Find bar, a
// formula's source, the corner menu, the read-aloud settings, any box of the
// page) hands it back in the same call that closes it, before returning:
//
//   import { giveKeyboardBack, giveKeyboardBackFrom } from './focusback.js';
//   bar.hidden = true;
//   giveKeyboardBack(editor);            // the text takes the keys now
//   giveKeyboardBackFrom(list, editor);  // only if the keys were in `list`
//   giveKeyboardBack(editor, selection); // with the caret put there first
//
// Never editor.commands.focus() or chain().focus() for this: the editor's
// own focus waits for the next frame, which a busy page (a long sheet, many
// matches to undecorate) draws seconds later, and every key typed meanwhile
// goes to the element that closed, hidden or not. Here the text takes the
// keyboard at once, with its caret where the editor's selection is, so the
// next key the page handles lands there.

// The sheet's text takes the keyboard now; `selection` (a ProseMirror
// Selection of the current document), when given, is put in place first.
//
// Text that holds the keyboard already is left as it is. Focusing it again
// writes the editor's selection over the page's, and a key handled just now
// (Shift+Ctrl+Left, an arrow) moved the page's selection, which the editor
// reads only at the next "selectionchange": the writer's caret would go back
// to where it was before the key.
export function giveKeyboardBack(editor, selection = null) {
  if (editor.isDestroyed) return;
  const { view } = editor;
  if (selection && !selection.eq(view.state.selection)) {
    view.dispatch(view.state.tr.setSelection(selection).scrollIntoView());
  }
  if (!view.hasFocus()) view.focus();
}

// The same, only when the keyboard is in `element` (which is closing): a
// box closed with a click of the mouse while the text had the keys leaves
// them there.
export function giveKeyboardBackFrom(element, editor, selection = null) {
  const holder = document.activeElement;
  if (holder && element.contains(holder)) giveKeyboardBack(editor, selection);
}
