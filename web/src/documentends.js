import { Extension } from '@tiptap/core';
import { Selection, TextSelection } from '@tiptap/pm/state';

// Ctrl+Home and Ctrl+End go to the first and the last place of the sheet
// where text can stand, and their Shift forms select from where the
// selection started up to there, as the document holds it: the engine's own
// move to the end of a sheet that ends in a table stops in the table's first
// cell. The view follows the caret.
export const DocumentEnds = Extension.create({
  name: 'documentEnds',
  addKeyboardShortcuts() {
    const go = (toEnd, extend) => () => {
      const { state, view } = this.editor;
      const target = toEnd ? Selection.atEnd(state.doc) : Selection.atStart(state.doc);
      const selection = extend ? TextSelection.between(state.selection.$anchor, target.$head) : target;
      view.dispatch(state.tr.setSelection(selection).scrollIntoView());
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
