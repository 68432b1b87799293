import { Node } from '@tiptap/core';
import { Plugin } from '@tiptap/pm/state';
import { headingsOf } from './outline.js';
import { t } from './strings.js';

// The lists on screen. A list whose own node did not change is not redrawn
// by the editor, so every new state of the editor redraws them all.
const shownLists = new Set();

// A table of contents: the sheet stores only the marker; the list is drawn
// from the headings as they are now, and a click goes to the heading.
export const TableOfContents = Node.create({
  name: 'tableOfContents',
  group: 'block',
  atom: true,
  selectable: true,
  draggable: true,

  parseHTML() {
    return [{ tag: 'nav[data-type="toc"]' }];
  },

  renderHTML() {
    return ['nav', { 'data-type': 'toc', class: 'toc' }];
  },

  addCommands() {
    return {
      insertTableOfContents: () => ({ chain }) => chain().focus().insertContent({ type: this.name }).run(),
    };
  },

  addProseMirrorPlugins() {
    const redraw = (view) => shownLists.forEach((draw) => draw(view.state.doc));
    // Loading a sheet makes the plugin views anew rather than updating them.
    return [new Plugin({
      view: (view) => {
        redraw(view);
        return { update: redraw };
      },
    })];
  },

  addNodeView() {
    return ({ editor }) => {
      const dom = document.createElement('nav');
      dom.className = 'toc';
      dom.setAttribute('data-type', 'toc');
      let drawn = null;

      const draw = (doc) => {
        const headings = headingsOf(doc);
        const key = JSON.stringify(headings);
        if (key === drawn) return;
        drawn = key;
        dom.replaceChildren();
        if (headings.length === 0) {
          const empty = document.createElement('p');
          empty.className = 'toc-empty';
          empty.textContent = t('(No headings yet — add headings to build a table of contents.)');
          dom.append(empty);
          return;
        }
        const list = document.createElement('ul');
        for (const heading of headings) {
          const item = document.createElement('li');
          item.className = `toc-level-${heading.level}`;
          const link = document.createElement('a');
          link.href = '#';
          link.textContent = heading.text;
          link.addEventListener('mousedown', (event) => {
            event.preventDefault();
            editor.chain().setTextSelection(heading.pos + 1).scrollIntoView().focus().run();
          });
          item.append(link);
          list.append(item);
        }
        dom.append(list);
      };

      draw(editor.state.doc);
      shownLists.add(draw);
      return {
        dom,
        update: (node) => node.type.name === 'tableOfContents',
        ignoreMutation: () => true,
        destroy: () => shownLists.delete(draw),
      };
    };
  },
});
