import { post } from './host.js';

function countWords(text) {
  return text.split(/\s+/).filter((word) => word.length > 0).length;
}

// Characters as the writer sees them: code points, without the breaks
// between blocks.
function countChars(text) {
  return [...text.replace(/\n/g, '')].length;
}

export function computeStats(state) {
  const { doc, selection } = state;
  const text = doc.textBetween(0, doc.content.size, '\n', '\n');
  const selected = selection.empty ? '' : doc.textBetween(selection.from, selection.to, '\n', '\n');
  return {
    words: countWords(text),
    chars: countChars(text),
    selectionWords: countWords(selected),
    selectionChars: countChars(selected),
  };
}

// Headings and annotations in document order. Neighbouring text pieces that
// carry the same note form one annotation.
export function computeOutline(doc) {
  const headings = [];
  const annotations = [];
  let open = null;
  doc.descendants((node, pos) => {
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
  });
  return { headings, annotations };
}

// Sends "stats" and "outline" only when they differ from what was sent last.
export class Reporter {
  constructor() {
    this.lastStats = '';
    this.lastOutline = '';
    this.outlineEnabled = false;
  }

  reportStats(state) {
    const stats = computeStats(state);
    const key = JSON.stringify(stats);
    if (key === this.lastStats) return;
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
