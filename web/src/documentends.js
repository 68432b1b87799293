import { Extension } from '@tiptap/core';
import { GapCursor } from '@tiptap/pm/gapcursor';
import { Selection, TextSelection } from '@tiptap/pm/state';

// The caret at the very start or end of the sheet. Beside a block that holds
// no text (a picture, a divider, a formula, a table of contents) it stands
// between that block and the edge of the sheet, where typing starts a new
// paragraph: the selection of the block as a whole, which the engine's own
// move gives, would make the next letter replace it. Elsewhere it goes to the
// first or last place text can stand, as the document holds it: the engine's
// own move to the end of a sheet that ends in a table stops in the table's
// first cell.
function edgeOf(doc, toEnd) {
  const $edge = doc.resolve(toEnd ? doc.content.size : 0);
  const block = toEnd ? doc.lastChild : doc.firstChild;
  if (block?.isAtom && GapCursor.valid($edge)) return new GapCursor($edge);
  return Selection.findFrom($edge, toEnd ? -1 : 1, true) ?? (toEnd ? Selection.atEnd(doc) : Selection.atStart(doc));
}

// Whether the view shows the selection's head now.
function headInView(view) {
  const head = view.coordsAtPos(view.state.selection.head);
  return head.top >= 0 && head.bottom <= window.innerHeight;
}

// Ctrl+Home and Ctrl+End go to the start and the end of the sheet, and their
// Shift forms select from where the selection started up to there (a block
// without text at the edge stays out of it). The view follows the caret; at
// the start it shows the top of the page, margin and all, whenever the caret
// shows there too.
export const DocumentEnds = Extension.create({
  name: 'documentEnds',
  addKeyboardShortcuts() {
    const go = (toEnd, extend) => () => {
      const { state, view } = this.editor;
      const target = edgeOf(state.doc, toEnd);
      const selection = extend ? TextSelection.between(state.selection.$anchor, target.$head) : target;
      const tr = state.tr.setSelection(selection);
      if (toEnd) {
        view.dispatch(tr.scrollIntoView());
        return true;
      }
      view.dispatch(tr);
      window.scrollTo({ top: 0, behavior: 'instant' });
      if (!headInView(view)) view.dispatch(view.state.tr.scrollIntoView());
      return true;
    };
    return {
      'Mod-End': go(true, false),
      'Mod-Home': go(false, false),
      'Shift-Mod-End': go(true, true),
      'Shift-Mod-Home': go(false, true),
    };
  },
});
