import { Mark, mergeAttributes } from '@tiptap/core';

// A note attached to a stretch of text: the text stays, the note rides along
// in data-note and shows as a tooltip.
export const Annotation = Mark.create({
  name: 'annotation',
  inclusive: false,

  addAttributes() {
    return {
      note: {
        default: '',
        parseHTML: (element) => element.getAttribute('data-note') ?? '',
        renderHTML: (attributes) => ({ 'data-note': attributes.note, title: attributes.note }),
      },
    };
  },

  parseHTML() {
    return [{ tag: 'span[data-note]' }];
  },

  renderHTML({ HTMLAttributes }) {
    return ['span', mergeAttributes({ class: 'annotation' }, HTMLAttributes), 0];
  },
});
