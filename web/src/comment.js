import { Mark, mergeAttributes } from '@tiptap/core';

// Text the writer keeps as a comment to themselves: it stays in the sheet,
// set apart, and a reader of the HTML can tell it from the prose.
export const Comment = Mark.create({
  name: 'comment',

  parseHTML() {
    return [{ tag: 'span[data-type="comment"]' }];
  },

  renderHTML({ HTMLAttributes }) {
    return ['span', mergeAttributes({ 'data-type': 'comment', class: 'comment' }, HTMLAttributes), 0];
  },

  addCommands() {
    return {
      toggleComment: () => ({ commands }) => commands.toggleMark(this.name),
    };
  },
});
