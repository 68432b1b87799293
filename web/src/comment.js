import { Mark } from '@tiptap/core';

// Text the writer keeps as a comment to themselves: it stays in the sheet,
// set apart, and every reader of the HTML (export, import) knows it by its
// data-comment attribute. Sheets written before read as data-type="comment"
// and are written in the one form on their next save.
export const Comment = Mark.create({
  name: 'comment',

  parseHTML() {
    return [{ tag: 'span[data-comment]' }, { tag: 'span[data-type="comment"]' }];
  },

  renderHTML() {
    return ['span', { 'data-comment': '' }, 0];
  },

  addCommands() {
    return {
      toggleComment: () => ({ commands }) => commands.toggleMark(this.name),
    };
  },
});
