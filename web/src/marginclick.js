import { Selection, TextSelection } from '@tiptap/pm/state';

// Where a click beside the line at height `y` puts the caret: the start of
// that line for a click left of the text, its end for one right of it.
function lineEnd(view, y, atStart) {
  const box = view.dom.getBoundingClientRect();
  const left = atStart ? box.left + 1 : box.right - 1;
  const found = view.posAtCoords({ left, top: y });
  if (!found) return null;
  const $pos = view.state.doc.resolve(found.pos);
  if ($pos.parent.inlineContent) return TextSelection.create(view.state.doc, found.pos);
  // Beside a divider, a picture or a formula: the text nearest it.
  return Selection.findFrom($pos, atStart ? 1 : -1, true) ?? Selection.findFrom($pos, atStart ? -1 : 1, true);
}

// A click on the page outside the text puts the caret in it, ready to type,
// as in any writing program: beside a line (or above the first) at the
// nearer end of that line, below the last line at the end. Inside the
// editor's own area the browser places the caret; outside it, in the page's
// margins, the click would take the keyboard and the caret from the editor,
// and the keys typed next would go nowhere.
export function placeCaretOnClickBesideText(editor, pageElement) {
  document.addEventListener('mousedown', (event) => {
    if (event.button !== 0 || !editor.isEditable) return;
    const { target } = event;
    if (target !== document.documentElement && target !== document.body && target !== pageElement) return;
    // The page's scroll bar.
    if (event.clientX >= document.documentElement.clientWidth) return;
    // The page would take the keyboard from the editor.
    event.preventDefault();
    const { view } = editor;
    const text = view.dom;
    const top = (text.firstElementChild ?? text).getBoundingClientRect().top;
    const bottom = (text.lastElementChild ?? text).getBoundingClientRect().bottom;
    const { doc } = view.state;
    let selection;
    if (event.clientY > bottom) {
      selection = Selection.findFrom(doc.resolve(doc.content.size), -1, true) ?? Selection.atEnd(doc);
    } else {
      const box = text.getBoundingClientRect();
      selection = lineEnd(view, Math.max(event.clientY, top + 1), event.clientX < box.left + box.width / 2);
    }
    if (selection) view.dispatch(view.state.tr.setSelection(selection).scrollIntoView());
    // At once, not a frame later: the keys typed next go to the editor.
    view.focus();
  });
}
