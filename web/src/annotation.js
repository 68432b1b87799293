import { Mark } from '@tiptap/core';

function noteOf(element) {
  return element.getAttribute('data-annotation') ?? element.getAttribute('data-note') ?? '';
}

// A note attached to a stretch of text: the text stays, the note rides along
// in data-annotation, the attribute every reader of the HTML knows. Sheets
// written before carry it in data-note; they are written in the one form on
// their next save.
export const Annotation = Mark.create({
  name: 'annotation',
  inclusive: false,

  addAttributes() {
    return {
      note: {
        default: '',
        parseHTML: noteOf,
        renderHTML: (attributes) => ({ 'data-annotation': attributes.note }),
      },
    };
  },

  parseHTML() {
    return [{ tag: 'span[data-annotation]' }, { tag: 'span[data-note]' }];
  },

  renderHTML({ HTMLAttributes }) {
    return ['span', HTMLAttributes, 0];
  },
});
