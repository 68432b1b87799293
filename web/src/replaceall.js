import { Fragment, Mark, Slice } from '@tiptap/pm/model';
import { Selection } from '@tiptap/pm/state';
import { Mapping, ReplaceStep, StepMap } from '@tiptap/pm/transform';
import { findMatches } from './findstate.js';

// `node` with each match (in order, from `next.index` on, as document
// ranges) replaced by `text` in the marks of the text it replaces; the same
// node when no match lies in it. `start` is where its content starts.
function replacedIn(node, start, matches, next, text) {
  const end = start + node.content.size;
  if (next.index >= matches.length || matches[next.index].from >= end) return node;
  if (node.isTextblock) {
    const pieces = [];
    let at = 0;
    while (next.index < matches.length && matches[next.index].to <= end) {
      const match = matches[next.index];
      next.index += 1;
      const from = match.from - start;
      const to = match.to - start;
      node.content.cut(at, from).forEach((child) => pieces.push(child));
      if (text) {
        const marks = node.resolve(from).marksAcross(node.resolve(to)) ?? Mark.none;
        pieces.push(node.type.schema.text(text, marks));
      }
      at = to;
    }
    node.content.cut(at).forEach((child) => pieces.push(child));
    return node.copy(Fragment.fromArray(pieces));
  }
  const children = [];
  let changed = false;
  node.forEach((child, offset) => {
    const now = replacedIn(child, start + offset + 1, matches, next, text);
    changed ||= now !== child;
    children.push(now);
  });
  return changed ? node.copy(Fragment.fromArray(children)) : node;
}

// Replace All as one edit of one step, undone in one step: the blocks from
// the first with a match to the last, each block with a match made anew,
// the others kept. One step per match made every plugin that follows an
// edit's steps through each other (the link maker's) work minutes on a
// long sheet. The replacements are not typed text: no links are made of
// them. The selection goes where each match's replacement sends it.
export function replaceAllTransaction(state, query, text) {
  const { doc } = state;
  const matches = findMatches(doc, query);
  const tr = state.tr.setMeta('preventAutolink', true);
  if (matches.length === 0) return tr;
  const next = { index: 0 };
  const blocks = [];
  let first = -1;
  let last = -1;
  doc.forEach((child, offset, index) => {
    const now = replacedIn(child, offset + 1, matches, next, text);
    if (now !== child) {
      if (first === -1) first = index;
      last = index;
    }
    blocks.push(now);
  });
  let start = 0;
  for (let i = 0; i < first; i += 1) start += doc.child(i).nodeSize;
  let end = start;
  for (let i = first; i <= last; i += 1) end += doc.child(i).nodeSize;
  tr.step(new ReplaceStep(start, end, new Slice(Fragment.fromArray(blocks.slice(first, last + 1)), 0, 0)));

  const mapping = new Mapping();
  for (let i = matches.length - 1; i >= 0; i -= 1) {
    const match = matches[i];
    mapping.appendMap(new StepMap([match.from, match.to - match.from, text.length]));
  }
  const { selection } = state;
  tr.setSelection(selection.empty
    ? selection.map(tr.doc, mapping)
    : Selection.near(tr.doc.resolve(mapping.map(selection.to))));
  return tr;
}
