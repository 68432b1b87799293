import { countDocument, countRange } from './counting.js';
import { post } from './host.js';

const nothingSelected = { words: 0, chars: 0 };

// The statistics of the editor's state. The document's counts are kept per
// block, so only what an edit changed is counted again; a selection is
// counted again only when it or the document changed.
export class StatsCounter {
  constructor() {
    this.selection = { doc: null, from: 0, to: 0, counts: nothingSelected };
  }

  compute(state) {
    const { doc, selection } = state;
    const document = countDocument(doc);
    const selected = selection.empty ? nothingSelected : this.countSelection(doc, selection.from, selection.to);
    return {
      words: document.words,
      chars: document.chars,
      selectionWords: selected.words,
      selectionChars: selected.chars,
    };
  }

  countSelection(doc, from, to) {
    const last = this.selection;
    if (last.doc !== doc || last.from !== from || last.to !== to) {
      this.selection = { doc, from, to, counts: countRange(doc, from, to) };
    }
    return this.selection.counts;
  }
}

// Headings and annotations in document order. Neighbouring text pieces that
// carry the same note form one annotation; no annotation reaches past its
// text block. Each top-level block's part is found once and kept (its
// positions counted from the block), as document nodes are immutable and an
// edit shares the blocks it left alone: a report looks again only at the
// blocks an edit changed.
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

export function computeOutline(doc) {
  const headings = [];
  const annotations = [];
  doc.forEach((block, offset) => {
    const part = outlineOfBlock(block);
    for (const { level, text, pos } of part.headings) headings.push({ level, text, pos: offset + pos });
    for (const { note, text, from, to } of part.annotations) {
      annotations.push({ note, text, from: offset + from, to: offset + to });
    }
  });
  return { headings, annotations };
}

// Sends "stats" and "outline" only when they differ from what was sent last.
export class Reporter {
  constructor() {
    this.stats = new StatsCounter();
    this.lastStats = '';
    this.lastOutline = '';
    this.outlineEnabled = false;
  }

  reportStats(state, force = false) {
    const stats = this.stats.compute(state);
    const key = JSON.stringify(stats);
    if (key === this.lastStats && !force) return;
    this.lastStats = key;
    post({ type: 'stats', ...stats });
  }

  reportOutline(doc, force = false) {
    if (!this.outlineEnabled) return;
    const outline = computeOutline(doc);
    const key = JSON.stringify(outline);
    if (key === this.lastOutline && !force) return;
    this.lastOutline = key;
    post({ type: 'outline', ...outline });
  }

  setOutlineReporting(enabled, doc) {
    this.outlineEnabled = enabled;
    if (enabled) this.reportOutline(doc, true);
  }
}
