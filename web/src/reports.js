import { countDocument, countRange } from './counting.js';
import { post } from './host.js';
import { computeOutline } from './outline.js';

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
