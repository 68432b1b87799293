import { countDocument, countRange } from './counting.js';
import { post } from './host.js';
import { computeOutline } from './outline.js';
import { editBetween, isHighSurrogate, joinPieces, piecesOf } from './writeout.js';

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

// The "contentChanged" reports, numbered. The first after a document is
// loaded, or after forget(), sends its HTML and JSON whole; each one after
// sends only an edit of each against the report before ("base"), which the
// application applies to the text it holds. One that cannot asks for the
// text whole again.
export class ContentReports {
  constructor() {
    this.count = 0;
    this.last = null;
  }

  forget() {
    this.last = null;
  }

  // `place` says how far into the writer's keys the page stood when the
  // report was made, and `caret` where its caret was (see fence.js).
  report(doc, sheetId, place = null, caret = null) {
    const pieces = piecesOf(doc);
    const message = { type: 'contentChanged', report: ++this.count };
    if (sheetId !== null) message.sheetId = sheetId;
    if (place) message.input = place;
    if (caret) message.caret = caret;
    const { last } = this;
    if (last && last.sheetId === sheetId) {
      message.base = last.report;
      message.htmlEdit = editBetween(last.pieces.html, pieces.html);
      message.jsonEdit = editBetween(last.pieces.json, pieces.json);
    } else {
      message.html = joinPieces(pieces.html);
      message.json = joinPieces(pieces.json);
    }
    this.last = { sheetId, report: message.report, pieces };
    return message;
  }
}

// The most UTF-16 units of text one part of a report carries: sending one
// takes the page a few milliseconds, where a long sheet's text whole takes
// tens.
const partLength = 256 * 1024;

// A report as the messages that carry it: itself when it is an edit or
// short; otherwise "contentPart" messages, each with a piece of its HTML or
// of its JSON (see ReportParts on the host), then the report with the last
// piece of each and the number of parts before it. A piece never ends inside
// a surrogate pair.
export function inParts(message, length = partLength) {
  if (typeof message.html !== 'string' || typeof message.json !== 'string') return [message];
  const parts = [];
  const rest = (field) => {
    const text = message[field];
    let at = 0;
    while (text.length - at > length) {
      let end = at + length;
      if (isHighSurrogate(text.charCodeAt(end - 1))) end += 1;
      parts.push({ type: 'contentPart', report: message.report, part: parts.length, [field]: text.slice(at, end) });
      at = end;
    }
    return text.slice(at);
  };
  const html = rest('html');
  const json = rest('json');
  if (!parts.length) return [message];
  return [...parts, { ...message, html, json, parts: parts.length }];
}

// The pace of the content reports: one leaves in the task of the change
// that made it, once the task's work is done (a microtask: the key is
// handled as before), carrying every change the task made. So a report
// never waits for the page to idle, nor for a turn of its own, which a page
// busy with key after key gives no task: it leaves from inside those keys,
// before the page draws what they typed. flush() sends a waiting report at
// once.
// beforeReport runs first, whether a report waits or not: what it changes
// goes with the report.
export class ReportAtTaskEnd {
  constructor(task, { beforeReport = () => {} } = {}) {
    this.task = task;
    this.beforeReport = beforeReport;
    this.waiting = false;
  }

  isWaiting() {
    return this.waiting;
  }

  // A change of the document.
  request() {
    if (this.waiting) return;
    this.waiting = true;
    queueMicrotask(() => this.flush());
  }

  flush() {
    this.beforeReport();
    if (!this.waiting) return;
    this.waiting = false;
    this.task();
  }
}
