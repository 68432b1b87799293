import { Plugin, PluginKey } from '@tiptap/pm/state';
import { Decoration, DecorationSet } from '@tiptap/pm/view';

export const findKey = new PluginKey('find');

// The places the query occurs in the text block `node` at `pos`, ignoring
// case, as document ranges, added to `matches`.
function matchesInBlock(node, pos, query, matches) {
  let text = '';
  const positions = [];
  node.forEach((child, offset) => {
    const start = pos + 1 + offset;
    if (child.isText) {
      for (let i = 0; i < child.text.length; i += 1) positions.push(start + i);
      text += child.text;
    } else {
      positions.push(start);
      text += '\ufffc';
    }
  });
  const haystack = text.toLocaleLowerCase();
  // Lower-casing can change lengths; search the original text then.
  const search = haystack.length === text.length ? haystack : text;
  const wanted = haystack.length === text.length ? query.toLocaleLowerCase() : query;
  for (let at = search.indexOf(wanted); at !== -1; at = search.indexOf(wanted, at + wanted.length)) {
    matches.push({ from: positions[at], to: positions[at + wanted.length - 1] + 1 });
  }
}

// The matches in the text blocks between `from` and `to`, in order.
function matchesBetween(doc, from, to, query) {
  const matches = [];
  doc.nodesBetween(from, to, (node, pos) => {
    if (!node.isTextblock) return true;
    matchesInBlock(node, pos, query, matches);
    return false;
  });
  return matches;
}

// Every place the query occurs, ignoring case, as document ranges, in order.
// Matches stay inside one text block.
export function findMatches(doc, query) {
  return query ? matchesBetween(doc, 0, doc.content.size, query) : [];
}

function matchDecoration(match) {
  return Decoration.inline(match.from, match.to, { class: 'find-match' });
}

// The first match that starts at or after `pos`, or null. Looked for in
// widening windows: the next match is mostly near.
export function matchAfter(matchSet, doc, pos) {
  const size = doc.content.size;
  for (let width = 256; ; width *= 4) {
    const end = Math.min(size, pos + width);
    let first = null;
    for (const decoration of matchSet.find(pos, end)) {
      if (decoration.from >= pos && (!first || decoration.from < first.from)) first = decoration;
    }
    if (first) return { from: first.from, to: first.to };
    if (end >= size) return null;
  }
}

// The last match that ends at or before `pos`, or null.
export function matchBefore(matchSet, pos) {
  for (let width = 256; ; width *= 4) {
    const start = Math.max(0, pos - width);
    let last = null;
    for (const decoration of matchSet.find(start, pos)) {
      if (decoration.to <= pos && (!last || decoration.to > last.to)) last = decoration;
    }
    if (last) return { from: last.from, to: last.to };
    if (start <= 0) return null;
  }
}

const nothingFound = { query: '', count: 0, current: null, matchSet: DecorationSet.empty, shown: DecorationSet.empty };

// The whole document searched, the match at `index` (or the last) current.
function searchWhole(doc, query, index) {
  const matches = findMatches(doc, query);
  const at = Math.min(Math.max(index, 0), matches.length - 1);
  return {
    query,
    count: matches.length,
    current: at >= 0 ? { ...matches[at], index: at } : null,
    matchSet: DecorationSet.create(doc, matches.map(matchDecoration)),
  };
}

// An edit of more steps than this is searched again whole.
const mostStepsFollowed = 32;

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

// The search after an edit, from the one before it: the text blocks the
// edit touched are searched again, and what lies outside them, whose text
// did not change, is mapped through it. The current match stays the one it
// was while it is found, else becomes the next one after where it was.
// Null when the edit is to be searched whole.
function followEdit(tr, value) {
  if (tr.mapping.maps.length > mostStepsFollowed) return null;
  const span = changedSpan(tr);
  if (!span) return { ...value, matchSet: value.matchSet.map(tr.mapping, tr.doc) };
  const { doc } = tr;
  // Positions before the span did not move; those after it moved together.
  const shift = doc.content.size - tr.before.content.size;
  const before = value.matchSet.find(span.from, span.to - shift);
  const fresh = matchesBetween(doc, span.from, span.to, value.query);
  const mapped = value.matchSet.map(tr.mapping, doc);
  const matchSet = mapped.remove(mapped.find(span.from, span.to)).add(doc, fresh.map(matchDecoration));
  const count = value.count - before.length + fresh.length;

  const was = value.current;
  let current = null;
  if (!was || count === 0) {
    current = count ? { ...matchAfter(matchSet, doc, 0), index: 0 } : null;
  } else if (was.to <= span.from) {
    current = was;
  } else if (was.from >= span.to - shift) {
    current = { from: was.from + shift, to: was.to + shift, index: was.index - before.length + fresh.length };
  } else {
    const ahead = was.index - before.filter((decoration) => decoration.from < was.from).length;
    const at = tr.mapping.map(was.from, -1);
    const next = fresh.findIndex((match) => match.to > at);
    if (next !== -1) current = { ...fresh[next], index: ahead + next };
    else if (ahead + fresh.length < count) current = { ...matchAfter(matchSet, doc, span.to), index: ahead + fresh.length };
    else current = { ...matchBefore(matchSet, doc.content.size), index: count - 1 };
  }
  return { query: value.query, count, current, matchSet };
}

// What the editor draws: every match, the current one marked apart.
function withCurrent(doc, found) {
  const { current, matchSet } = found;
  const shown = current
    ? matchSet.add(doc, [Decoration.inline(current.from, current.to, { class: 'find-current' })])
    : matchSet;
  return { ...found, shown };
}

// The search, kept in the editor: the query, how many matches, the current
// one ({ from, to, index }) and every match's decoration. A new query, or
// an edit of many steps, searches the whole document; any other edit only
// the text blocks it touched, so that a key typed with the Find bar open
// costs what it costs with the bar closed. `onChange` hears of every new
// search state.
export function createFindPlugin(onChange = () => {}) {
  return new Plugin({
    key: findKey,
    state: {
      init: () => nothingFound,
      apply(tr, value, _old, state) {
        const meta = tr.getMeta(findKey);
        if (!meta && !tr.docChanged) return value;
        const query = meta?.query ?? value.query;
        if (!query) return value.query ? nothingFound : value;
        let found = null;
        if (meta?.query === undefined && tr.docChanged) found = followEdit(tr, value);
        else if (meta?.query === undefined) found = { ...value };
        if (!found) found = searchWhole(state.doc, query, meta?.query === undefined ? value.current?.index ?? 0 : 0);
        if (meta?.current) found.current = meta.current;
        return withCurrent(state.doc, found);
      },
    },
    view: () => ({
      update(view, previous) {
        if (findKey.getState(view.state) !== findKey.getState(previous)) onChange();
      },
    }),
    props: {
      decorations: (state) => findKey.getState(state).shown,
    },
  });
}
