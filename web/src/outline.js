// Headings and annotations in document order. Neighbouring text pieces that
// carry the same note form one annotation; no annotation reaches past its
// text block. Each top-level block's part is found once and kept (its
// positions counted from the block), as document nodes are immutable and an
// edit shares the blocks it left alone: a report, and a table of contents
// drawn again at every key, look again only at the blocks an edit changed.
const blockOutlines = new WeakMap();

function outlineOfBlock(block) {
  let outline = blockOutlines.get(block);
  if (outline) return outline;
  outline = { headings: [], annotations: [] };
  const { headings, annotations } = outline;
  let open = null;
  const visit = (node, pos) => {
    if (node.type.name === 'heading') {
      headings.push({ level: node.attrs.level, text: node.textContent, pos });
    }
    if (!node.isText) return true;
    const mark = node.marks.find((m) => m.type.name === 'annotation');
    if (mark && open && open.to === pos && open.note === mark.attrs.note) {
      open.text += node.text;
      open.to = pos + node.nodeSize;
    } else if (mark) {
      open = { note: mark.attrs.note, text: node.text, from: pos, to: pos + node.nodeSize };
      annotations.push(open);
    } else {
      open = null;
    }
    return false;
  };
  visit(block, 0);
  block.descendants((node, pos) => visit(node, pos + 1));
  blockOutlines.set(block, outline);
  return outline;
}

function headingsInto(headings, part, offset) {
  for (const { level, text, pos } of part.headings) headings.push({ level, text, pos: offset + pos });
}

export function computeOutline(doc) {
  const headings = [];
  const annotations = [];
  doc.forEach((block, offset) => {
    const part = outlineOfBlock(block);
    headingsInto(headings, part, offset);
    for (const { note, text, from, to } of part.annotations) {
      annotations.push({ note, text, from: offset + from, to: offset + to });
    }
  });
  return { headings, annotations };
}

// The headings alone, in document order.
export function headingsOf(doc) {
  const headings = [];
  doc.forEach((block, offset) => headingsInto(headings, outlineOfBlock(block), offset));
  return headings;
}
