import { Node } from '@tiptap/core';
import { GapCursor } from '@tiptap/pm/gapcursor';
import { Selection } from '@tiptap/pm/state';
import katex from 'katex';
import { giveKeyboardBack } from './focusback.js';

// KaTeX markup of a formula; a formula KaTeX cannot read shows as an error
// in place instead of breaking the page.
function renderFormula(latex) {
  return katex.renderToString(latex, { displayMode: true, throwOnError: false });
}

// The caret right after the formula at `pos`: at the start of the text that
// follows it, or beside it where no text follows. Never the formula itself
// selected, which the next letter typed would replace.
function caretAfter(doc, pos) {
  const $after = doc.resolve(pos + doc.nodeAt(pos).nodeSize);
  const next = Selection.findFrom($after, 1, true);
  if (next) return next;
  if (GapCursor.valid($after)) return new GapCursor($after);
  return Selection.findFrom($after, -1, true) ?? Selection.near($after);
}

// Set while an empty formula is being inserted, so that its view opens the
// source field for typing (a stored empty formula stays closed).
let openNextEmpty = false;

// A displayed formula. The stored HTML carries the rendered KaTeX markup
// beside the source in data-latex, so a reader with "katex.min.css" shows it
// without running any script.
export const Equation = Node.create({
  name: 'equation',
  group: 'block',
  atom: true,
  selectable: true,
  draggable: true,

  addAttributes() {
    return {
      latex: {
        default: '',
        parseHTML: (element) => element.getAttribute('data-latex') ?? '',
        renderHTML: (attributes) => ({ 'data-latex': attributes.latex }),
      },
    };
  },

  parseHTML() {
    return [{ tag: 'div[data-type="equation"]' }];
  },

  renderHTML({ node, HTMLAttributes }) {
    const dom = document.createElement('div');
    dom.setAttribute('data-type', 'equation');
    for (const [name, value] of Object.entries(HTMLAttributes)) dom.setAttribute(name, value);
    dom.innerHTML = renderFormula(node.attrs.latex); // KaTeX escapes the source
    return dom;
  },

  addCommands() {
    return {
      // The selected text becomes the formula's source; with nothing
      // selected an empty formula is inserted and opened for typing.
      insertEquation: () => ({ state, chain }) => {
        const { from, to, empty } = state.selection;
        const latex = empty ? '' : state.doc.textBetween(from, to, ' ');
        // The transaction may be dispatched by an outer chain, after this
        // returns: the flag is cleared by the view that uses it, or soon.
        openNextEmpty = latex === '';
        setTimeout(() => { openNextEmpty = false; });
        return chain().focus().insertContentAt({ from, to }, { type: this.name, attrs: { latex } }).run();
      },
    };
  },

  addNodeView() {
    return ({ node, getPos, editor }) => {
      let current = node;
      const dom = document.createElement('div');
      dom.className = 'equation';
      dom.setAttribute('data-type', 'equation');
      const rendered = document.createElement('div');
      rendered.className = 'equation-rendered';
      const source = document.createElement('input');
      source.type = 'text';
      source.className = 'equation-source';
      source.spellcheck = false;
      source.hidden = true;
      dom.append(rendered, source);

      const show = () => {
        rendered.innerHTML = renderFormula(current.attrs.latex);
        rendered.classList.toggle('equation-empty', current.attrs.latex === '');
      };
      const open = () => {
        source.value = current.attrs.latex;
        source.hidden = false;
        source.focus();
      };
      // Return keeps the source typed, Escape the formula as it was; either
      // gives the sheet the keyboard back at once, its caret right after the
      // formula. Leaving the field otherwise (a click elsewhere) keeps the
      // source and leaves the keyboard where the writer took it.
      const close = (keep, handBack) => {
        if (source.hidden) return;
        source.hidden = true;
        const pos = typeof getPos === 'function' ? getPos() : undefined;
        if (keep && typeof pos === 'number' && source.value !== current.attrs.latex) {
          editor.view.dispatch(editor.state.tr.setNodeMarkup(pos, undefined, { latex: source.value }));
        }
        if (handBack) {
          giveKeyboardBack(editor, typeof pos === 'number' ? caretAfter(editor.state.doc, pos) : null);
        }
      };
      source.addEventListener('keydown', (event) => {
        if (event.key === 'Enter') { event.preventDefault(); close(true, true); }
        if (event.key === 'Escape') { event.preventDefault(); close(false, true); }
      });
      source.addEventListener('blur', () => close(true, false));
      dom.addEventListener('dblclick', open);
      show();
      // After the editor has taken the focus for the insertion, which it
      // does on the next frame.
      if (openNextEmpty && node.attrs.latex === '') {
        openNextEmpty = false;
        requestAnimationFrame(() => setTimeout(open));
      }

      return {
        dom,
        update(updated) {
          if (updated.type !== current.type) return false;
          current = updated;
          show();
          return true;
        },
        stopEvent: (event) => event.target === source,
        ignoreMutation: () => true,
      };
    };
  },
});
