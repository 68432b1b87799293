import { Node } from '@tiptap/core';
import { t } from './strings.js';

function headingsOf(doc) {
  const headings = [];
  doc.descendants((node, pos) => {
    if (node.type.name === 'heading') headings.push({ level: node.attrs.level, text: node.textContent, pos });
    return node.isBlock;
  });
  return headings;
}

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

  addNodeView() {
    return ({ editor }) => {
      const dom = document.createElement('nav');
      dom.className = 'toc';
      dom.setAttribute('data-type', 'toc');
      let drawn = null;

      const draw = () => {
        const headings = headingsOf(editor.state.doc);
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

      draw();
      editor.on('update', draw);
      return {
        dom,
        update: (node) => {
          if (node.type.name !== 'tableOfContents') return false;
          draw();
          return true;
        },
        ignoreMutation: () => true,
        destroy: () => editor.off('update', draw),
      };
    };
  },
});
