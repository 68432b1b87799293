import { Plugin, PluginKey } from '@tiptap/pm/state';
import { Decoration, DecorationSet } from '@tiptap/pm/view';
import { scrollUntilSettled } from './settle.js';

const focusKey = new PluginKey('focusMode');

// The top-level block at a position, as [from, to], or null.
function topBlockAt(doc, $pos) {
  if ($pos.depth === 0) {
    const node = doc.nodeAt($pos.pos);
    return node ? [$pos.pos, $pos.pos + node.nodeSize] : null;
  }
  const from = $pos.before(1);
  return [from, from + $pos.node(1).nodeSize];
}

// Marks the top-level block that holds the caret; the page's style dims the
// others while focus mode is on. The blocks at both ends of the selection
// are marked as holding it: the page's style never lets the engine skip
// them as out of sight, so keys typed right after a jump edit them as laid
// out.
export function createFocusPlugin() {
  return new Plugin({
    key: focusKey,
    props: {
      decorations(state) {
        const { $from, $to } = state.selection;
        const first = topBlockAt(state.doc, $from);
        const last = topBlockAt(state.doc, $to);
        const decorations = [];
        if (first) decorations.push(Decoration.node(first[0], first[1], { class: 'has-focus holds-selection' }));
        if (last && (!first || last[0] !== first[0])) {
          decorations.push(Decoration.node(last[0], last[1], { class: 'holds-selection' }));
        }
        return decorations.length ? DecorationSet.create(state.doc, decorations) : DecorationSet.empty;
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
      if (this.typewriter) requestAnimationFrame(() => scrollUntilSettled('typewriter', () => keepCaretCentred(editor.view)));
    });
  }

  setTypewriter(enabled) {
    this.typewriter = enabled;
    document.body.classList.toggle('typewriter', enabled);
    if (enabled) scrollUntilSettled('typewriter', () => keepCaretCentred(this.editor.view));
  }

  setFocusMode(enabled) {
    document.body.classList.toggle('focus-mode', enabled);
  }

  setDropCap(enabled) {
    document.body.classList.toggle('drop-cap', enabled);
  }
}
