import { getHTMLFromFragment } from '@tiptap/core';
import { writeOut } from './writeout.js';

// Where the document is cut for a split at the caret. At the very start or end
// of a block the cut moves out to the boundary of the outermost block that
// starts or ends there, so neither part gets an empty leftover block; inside
// text the block itself is cut in two.
function cutPosition($pos) {
  const parent = $pos.parent;
  if ($pos.parentOffset === 0) {
    let depth = $pos.depth;
    while (depth > 1 && $pos.index(depth - 1) === 0) depth -= 1;
    return depth > 0 ? $pos.before(depth) : $pos.pos;
  }
  if ($pos.parentOffset === parent.content.size) {
    let depth = $pos.depth;
    while (depth > 1 && $pos.index(depth - 1) === $pos.node(depth - 1).childCount - 1) depth -= 1;
    return depth > 0 ? $pos.after(depth) : $pos.pos;
  }
  return $pos.pos;
}

export function splitAtCaret(editor) {
  const { doc, selection, schema } = editor.state;
  const cut = cutPosition(selection.$from);
  return {
    whole: writeOut(doc).html,
    before: getHTMLFromFragment(doc.cut(0, cut).content, schema),
    after: getHTMLFromFragment(doc.cut(cut).content, schema),
  };
}
