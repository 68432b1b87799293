import { Plugin, PluginKey } from '@tiptap/pm/state';
import { Decoration, DecorationSet } from '@tiptap/pm/view';

export const findKey = new PluginKey('find');

// A text block's text as Find reads it: one character for each position of
// its content (whatever is not text stands as U+FFFC), lower-cased unless
// that changes its length, when it is searched as it is. Kept for each
// block, which the document shares between its versions while the block is
// unchanged, so that each query and each edit reads only the blocks that
// are new.
const blockTexts = new WeakMap();

function textOf(block) {
  let known = blockTexts.get(block);
  if (known) return known;
  let text = '';
  block.forEach((child) => {
    text += child.isText ? child.text : '\ufffc'.repeat(child.nodeSize);
  });
  const lower = text.toLocaleLowerCase();
  known = lower.length === text.length ? { text: lower, lowered: true } : { text, lowered: false };
  blockTexts.set(block, known);
  return known;
}

// A query as Find looks for it, with the matches of each text block it has
// looked through: the offsets in the block's content where one starts, and
// how long each is.
export class Search {
  constructor(query) {
    this.query = query;
    this.lowered = query.toLocaleLowerCase();
    this.blocks = new WeakMap();
  }

  // The matches in the text block `block`, ignoring case, without overlap.
  inBlock(block) {
    let found = this.blocks.get(block);
    if (found) return found;
    const { text, lowered } = textOf(block);
    const wanted = lowered ? this.lowered : this.query;
    const starts = [];
    for (let at = text.indexOf(wanted); at !== -1; at = text.indexOf(wanted, at + wanted.length)) starts.push(at);
    found = { starts, length: wanted.length };
    this.blocks.set(block, found);
    return found;
  }
}

// Calls `visit(block, start)` for each text block that reaches into
// `from`..`to`, in order, `start` where its content starts; stops once
// `visit` returns true.
function eachBlockBetween(doc, from, to, visit) {
  let done = false;
  doc.nodesBetween(from, to, (node, pos) => {
    if (done) return false;
    if (!node.isTextblock) return true;
    done = visit(node, pos + 1) === true;
    return false;
  });
}

// Every match that starts at or after `from` and ends at or before `to`, in
// order, as document ranges.
export function matchesBetween(doc, search, from, to) {
  const matches = [];
  eachBlockBetween(doc, from, to, (block, start) => {
    const { starts, length } = search.inBlock(block);
    for (const at of starts) {
      const match = { from: start + at, to: start + at + length };
      if (match.from >= from && match.to <= to) matches.push(match);
    }
  });
  return matches;
}

// Every place the query occurs, ignoring case, as document ranges, in order.
// Matches stay inside one text block.
export function findMatches(doc, query) {
  return query ? matchesBetween(doc, new Search(query), 0, doc.content.size) : [];
}

// The first match that starts at or after `pos`, or null.
export function matchAfter(doc, search, pos) {
  let found = null;
  eachBlockBetween(doc, pos, doc.content.size, (block, start) => {
    const { starts, length } = search.inBlock(block);
    const at = starts.find((offset) => start + offset >= pos);
    if (at === undefined) return false;
    found = { from: start + at, to: start + at + length };
    return true;
  });
  return found;
}

// The last match that ends at or before `pos`, or null. Looked for in
// widening stretches before it: the one before is mostly near.
export function matchBefore(doc, search, pos) {
  for (let width = 4096; ; width *= 4) {
    const from = Math.max(0, pos - width);
    const matches = matchesBetween(doc, search, from, pos);
    if (matches.length) return matches[matches.length - 1];
    if (from === 0) return null;
  }
}

// Whether `match` is a match of the search in `doc`.
function isMatch(doc, search, match) {
  if (match.to > doc.content.size) return false;
  const $from = doc.resolve(match.from);
  if (!$from.parent.isTextblock || match.to > $from.end()) return false;
  const { starts, length } = search.inBlock($from.parent);
  return match.to - match.from === length && starts.includes(match.from - $from.start());
}

// Counts the matches in slices of the document's blocks, so that the keys
// waiting are handled between them: how many there are, how many start
// before `before` (when given), and the first one. `step()` looks through
// blocks for about `budgetMs` and says whether it is done.
export class MatchCount {
  constructor(doc, search, before = null) {
    this.doc = doc;
    this.search = search;
    this.before = before;
    this.count = 0;
    this.ahead = 0;
    this.first = null;
    this.index = 0;
    this.pos = 0;
  }

  step(budgetMs) {
    const end = performance.now() + budgetMs;
    const { doc } = this;
    while (this.index < doc.childCount) {
      const child = doc.child(this.index);
      if (child.isTextblock) {
        this.countIn(child, this.pos + 1);
      } else {
        child.descendants((node, at) => {
          if (!node.isTextblock) return true;
          this.countIn(node, this.pos + 1 + at + 1);
          return false;
        });
      }
      this.pos += child.nodeSize;
      this.index += 1;
      if (this.index % 8 === 0 && performance.now() > end) break;
    }
    return this.index >= doc.childCount;
  }

  countIn(block, start) {
    const { starts, length } = this.search.inBlock(block);
    if (!starts.length) return;
    this.count += starts.length;
    if (!this.first) this.first = { from: start + starts[0], to: start + starts[0] + length };
    if (this.before === null) return;
    for (const at of starts) {
      if (start + at < this.before) this.ahead += 1;
      else break;
    }
  }
}

function matchDecoration(match) {
  return Decoration.inline(match.from, match.to, { class: 'find-match' });
}

function currentDecoration(match) {
  return Decoration.inline(match.from, match.to, { class: 'find-current' }, { current: true });
}

const nothingFound = { search: null, current: null, near: null, shown: DecorationSet.empty };

// The decorations of the matches in `near` (the stretch of the document
// around the view), and of the current match wherever it is.
function decorate(doc, search, near, current) {
  const decorations = near ? matchesBetween(doc, search, near.from, near.to).map(matchDecoration) : [];
  if (current) decorations.push(currentDecoration(current));
  return DecorationSet.create(doc, decorations);
}

// Where an edit changed the document, in the document after it, widened to
// the text blocks at either end; null when it changed no text.
function changedSpan(tr) {
  const { maps } = tr.mapping;
  let from = Infinity;
  let to = -Infinity;
  maps.forEach((map, index) => {
    map.forEach((_oldFrom, _oldTo, newFrom, newTo) => {
      let start = newFrom;
      let end = newTo;
      for (let later = index + 1; later < maps.length; later += 1) {
        start = maps[later].map(start, -1);
        end = maps[later].map(end, 1);
      }
      from = Math.min(from, start);
      to = Math.max(to, end);
    });
  });
  if (from > to) return null;
  const widen = (pos, side) => {
    const $pos = tr.doc.resolve(pos);
    for (let depth = $pos.depth; depth > 0; depth -= 1) {
      if ($pos.node(depth).isTextblock) return side < 0 ? $pos.before(depth) : $pos.after(depth);
    }
    return pos;
  };
  return { from: widen(from, -1), to: widen(to, 1) };
}

// The search after an edit: the decorations mapped through it, those of the
// blocks it touched made again. The current match stays the one it was
// while it is found, else becomes the next one after where it was (or the
// first).
function followEdit(tr, value) {
  const { doc } = tr;
  const { search } = value;
  const near = value.near && {
    from: tr.mapping.map(value.near.from, -1),
    to: Math.min(doc.content.size, tr.mapping.map(value.near.to, 1)),
  };
  let current = null;
  if (value.current) {
    const mapped = { from: tr.mapping.map(value.current.from, 1), to: tr.mapping.map(value.current.to, -1) };
    current = isMatch(doc, search, mapped) ? mapped
      : matchAfter(doc, search, Math.min(mapped.from, doc.content.size)) ?? matchAfter(doc, search, 0);
  }
  const span = changedSpan(tr);
  const mapped = value.shown.map(tr.mapping, doc);
  const gone = mapped.find(undefined, undefined, (spec) => spec.current)
    .concat(span ? mapped.find(span.from, span.to) : []);
  const fresh = span && near ? matchesBetween(doc, search, Math.max(span.from, near.from), Math.min(span.to, near.to)) : [];
  const added = fresh.map(matchDecoration);
  if (current) added.push(currentDecoration(current));
  return { search, current, near, shown: mapped.remove(gone).add(doc, added) };
}

// How far up from the bottom of the window the page's dock of bars reaches
// while a bar shows in it; 0 when none does.
function roomOfTheDock() {
  const dock = document.querySelector('.page-dock');
  if (!dock || dock.offsetHeight === 0) return 0;
  return Math.max(0, window.innerHeight - dock.getBoundingClientRect().top);
}

// The search, kept in the editor: the query's Search, the current match
// ({ from, to }), the stretch around the view whose matches are drawn, and
// the decorations drawn. Only the matches near the view are drawn, so that
// neither a new query nor a key typed with the Find bar open costs more
// with many matches; how many there are is counted apart (MatchCount).
// Transactions carry { query }, { current }, { near } in the find meta.
// `onChange` hears of every new search state.
export function createFindPlugin(onChange = () => {}) {
  return new Plugin({
    key: findKey,
    state: {
      init: () => nothingFound,
      apply(tr, value, _old, state) {
        const meta = tr.getMeta(findKey);
        if (!meta && !(tr.docChanged && value.search)) return value;
        if (meta && 'query' in meta) {
          if (!meta.query) return nothingFound;
          const search = new Search(meta.query);
          const near = meta.near ?? value.near;
          const current = meta.current ?? null;
          return { search, current, near, shown: decorate(state.doc, search, near, current) };
        }
        if (!value.search) return value;
        const followed = tr.docChanged ? followEdit(tr, value) : value;
        if (!meta) return followed;
        const current = 'current' in meta ? meta.current : followed.current;
        const near = meta.near ?? followed.near;
        return { ...followed, current, near, shown: decorate(state.doc, followed.search, near, current) };
      },
    },
    view: () => ({
      update(view, previous) {
        if (findKey.getState(view.state) !== findKey.getState(previous)) onChange();
      },
    }),
    props: {
      decorations: (state) => findKey.getState(state).shown,
      // A caret the editor brings into view comes above the page's dock
      // (the Find bar, the read-aloud bar) while one shows, not under it.
      scrollThreshold: { top: 0, left: 0, right: 0, get bottom() { return roomOfTheDock(); } },
      scrollMargin: { top: 5, left: 5, right: 5, get bottom() { return roomOfTheDock() + 5; } },
    },
  });
}
