import { Plugin, PluginKey } from '@tiptap/pm/state';
import { Decoration, DecorationSet } from '@tiptap/pm/view';

const focusKey = new PluginKey('focusMode');

// Marks the top-level block that holds the caret while focus mode is on;
// the page's style dims the others. Off, it marks nothing, so that the
// editor has no decoration to carry from key to key. The mode outlives the
// editor states that loading a sheet makes anew.
let focusModeOn = false;

export function createFocusPlugin() {
  return new Plugin({
    key: focusKey,
    props: {
      decorations(state) {
        if (!focusModeOn) return DecorationSet.empty;
        const { $from } = state.selection;
        if ($from.depth === 0) {
          const node = state.doc.nodeAt($from.pos);
          return node ? DecorationSet.create(state.doc, [Decoration.node($from.pos, $from.pos + node.nodeSize, { class: 'has-focus' })])
            : DecorationSet.empty;
        }
        const from = $from.before(1);
        return DecorationSet.create(state.doc, [Decoration.node(from, from + $from.node(1).nodeSize, { class: 'has-focus' })]);
      },
    },
  });
}

// Typewriter scrolling: the line with the caret stays in the middle of the
// window while the writer types or moves.
export function keepCaretCentred(view) {
  const { head } = view.state.selection;
  let caret;
  try {
    caret = view.coordsAtPos(head);
  } catch {
    return;
  }
  const middle = window.innerHeight / 2;
  const lineMiddle = (caret.top + caret.bottom) / 2;
  window.scrollBy({ top: lineMiddle - middle, behavior: 'instant' });
}

// The three switches of the page's look, each a class on the page; the
// typewriter also re-centres after every change of the caret.
export class Modes {
  constructor(editor) {
    this.editor = editor;
    this.typewriter = false;
    editor.on('transaction', () => {
      if (this.typewriter) requestAnimationFrame(() => keepCaretCentred(editor.view));
    });
  }

  setTypewriter(enabled) {
    this.typewriter = enabled;
    document.body.classList.toggle('typewriter', enabled);
    if (enabled) keepCaretCentred(this.editor.view);
  }

  setFocusMode(enabled) {
    document.body.classList.toggle('focus-mode', enabled);
    if (focusModeOn === enabled) return;
    focusModeOn = enabled;
    // The editor draws its decorations again.
    this.editor.view.dispatch(this.editor.state.tr.setMeta(focusKey, enabled));
  }

  setDropCap(enabled) {
    document.body.classList.toggle('drop-cap', enabled);
  }
}
