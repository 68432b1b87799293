import { TextSelection } from '@tiptap/pm/state';
import { barButton } from './buttons.js';
import { findKey, MatchCount, matchAfter, matchBefore } from './findstate.js';
import { giveKeyboardBack } from './focusback.js';
import { post } from './host.js';
import { replaceAllTransaction } from './replaceall.js';
import { t } from './strings.js';

// How long counting the matches goes on at a time before the keys waiting
// have their turn.
const countSliceMs = 4;

function searchState(editor) {
  return findKey.getState(editor.state);
}

// Makes `match` ({ from, to }) the current match, selected.
function select(editor, match) {
  if (!match) return;
  editor.view.dispatch(editor.state.tr.setMeta(findKey, { current: match }).setSelection(
    TextSelection.create(editor.state.doc, match.from, match.to),
  ).scrollIntoView());
}

// The match `delta` (1 or -1) away from the current one, round the ends.
function matchBeside(editor, delta) {
  const { search, current } = searchState(editor);
  if (!search) return null;
  const { doc } = editor.state;
  if (delta > 0) return (current && matchAfter(doc, search, current.to)) ?? matchAfter(doc, search, 0);
  return (current && matchBefore(doc, search, current.from)) ?? matchBefore(doc, search, doc.content.size);
}

// The stretch of the document whose matches are drawn: the top-level blocks
// from a view's height above the view to one below it; null when the page
// shows no blocks.
function stretchAroundView(view) {
  const blocks = view.dom.children;
  const { doc } = view.state;
  if (!blocks.length || !doc.childCount) return null;
  const height = window.innerHeight;
  // The first block whose bottom is below `y`.
  const firstBelow = (y) => {
    let low = 0;
    let high = blocks.length;
    while (low < high) {
      const middle = (low + high) >> 1;
      if (blocks[middle].getBoundingClientRect().bottom < y) low = middle + 1;
      else high = middle;
    }
    return Math.min(low, blocks.length - 1);
  };
  const topLevel = (element, atEnd) => {
    try {
      const $pos = doc.resolve(view.posAtDOM(element, atEnd ? element.childNodes.length : 0));
      if ($pos.depth === 0) return $pos.pos;
      return atEnd ? $pos.after(1) : $pos.before(1);
    } catch {
      return atEnd ? doc.content.size : 0;
    }
  };
  const first = firstBelow(-height);
  const last = Math.max(first, firstBelow(2 * height));
  return { from: topLevel(blocks[first], false), to: topLevel(blocks[last], true) };
}

// Whether the view shows only what lies inside `near`.
function viewInside(view, near) {
  if (!near) return false;
  try {
    const top = near.from === 0 || view.coordsAtPos(near.from).top <= 0;
    return top && (near.to >= view.state.doc.content.size || view.coordsAtPos(near.to).bottom >= window.innerHeight);
  } catch {
    return false;
  }
}

function field(label) {
  const input = document.createElement('input');
  input.type = 'search';
  input.placeholder = t(label);
  input.setAttribute('aria-label', t(label));
  input.spellcheck = false;
  return input;
}

// The match Find selected, in view: one below the view, or behind the bar
// that floats over the bottom of the page (and whatever shares its place),
// is brought up above the bar; one above the view is brought down into it.
// The editor does not scroll for a selection while the bar has the keyboard.
function showCurrentMatch(editor, bar) {
  const match = searchState(editor).current;
  if (!match || bar.hidden) return;
  const top = editor.view.coordsAtPos(match.from).top;
  const bottom = editor.view.coordsAtPos(match.to).bottom;
  const margin = 8;
  const limit = (bar.parentElement ?? bar).getBoundingClientRect().top - margin;
  if (top < margin) window.scrollBy({ top: top - Math.max(margin, limit / 3), behavior: 'instant' });
  else if (bottom > limit) window.scrollBy({ top: bottom - limit, behavior: 'instant' });
}

// The find and replace bar, which the page places at its bottom. The host
// is told when it shows, to keep its own floating views off it.
//
// A letter typed into the Find field searches and draws only the blocks
// around the view; the matches are counted, and the first one found, in
// slices between the keys, and a count under way is dropped for the next
// query or edit. So neither a letter of the query nor a key typed in the
// sheet with the bar open waits behind the matches of a long sheet.
export function createFindBar(editor) {
  const { view } = editor;
  const bar = document.createElement('div');
  bar.className = 'find-bar';
  bar.hidden = true;
  const query = field('Find');
  query.className = 'find-query';
  const replacement = field('Replace');
  replacement.className = 'find-replacement';
  const count = document.createElement('span');
  count.className = 'find-count';

  // The count shown: of which search, in which document, for which current match.
  let counted = null;
  // A count under way, and whether the first match it finds is to be shown.
  let counting = null;
  let revealFirst = false;
  const slices = new MessageChannel();

  const showText = (text) => {
    if (count.textContent !== text) count.textContent = text;
  };
  const showCount = () => {
    const { search, current } = searchState(editor);
    if (!search) {
      showText('');
      return;
    }
    if (counted && counted.search === search && counted.doc === editor.state.doc
      && counted.before === (current?.from ?? null)) {
      showText(`${current ? counted.ahead + 1 : 0}/${counted.count}`);
    } else if (!counted || counted.search !== search) {
      showText('\u2026');
    }
  };
  const countIsStale = () => {
    const { search, current } = searchState(editor);
    return Boolean(search) && !(counted && counted.search === search && counted.doc === editor.state.doc
      && counted.before === (current?.from ?? null));
  };
  // The next slice of the count, in a task of its own.
  let sliceQueued = false;
  const queueSlice = () => {
    if (sliceQueued) return;
    sliceQueued = true;
    slices.port2.postMessage(null);
  };
  // Goes on with the count under way for `budgetMs`; a count of another
  // search, document or current match starts again.
  const proceed = (budgetMs) => {
    const { search, current } = searchState(editor);
    if (bar.hidden || !countIsStale()) {
      counting = null;
      showCount();
      return;
    }
    const before = current?.from ?? null;
    if (!counting || counting.search !== search || counting.doc !== editor.state.doc || counting.before !== before) {
      counting = new MatchCount(editor.state.doc, search, before);
    }
    if (!counting.step(budgetMs)) {
      queueSlice();
      showCount();
      return;
    }
    const done = counting;
    counting = null;
    if (!current && done.first) {
      // The first match becomes current, found by the count itself.
      counted = { search, doc: done.doc, before: done.first.from, count: done.count, ahead: 0 };
      editor.view.dispatch(editor.state.tr.setMeta(findKey, { current: done.first }));
      if (revealFirst) showCurrentMatch(editor, bar);
    } else {
      counted = { search, doc: done.doc, before, count: done.count, ahead: done.ahead };
    }
    revealFirst = false;
    showCount();
  };
  slices.port1.onmessage = () => {
    sliceQueued = false;
    proceed(countSliceMs);
  };
  // Counted now as far as a slice goes, and on in slices after.
  const countNow = () => proceed(countSliceMs);

  const setQuery = (text) => {
    counted = null;
    counting = null;
    editor.view.dispatch(editor.state.tr.setMeta(findKey, { query: text, near: text ? stretchAroundView(view) : null }));
  };
  // The matches around the view drawn, once the view has left those drawn.
  let nearFrame = 0;
  const followView = () => {
    nearFrame = 0;
    const { search, near } = searchState(editor);
    if (bar.hidden || !search || viewInside(view, near)) return;
    editor.view.dispatch(editor.state.tr.setMeta(findKey, { near: stretchAroundView(view) }));
  };
  const followViewSoon = () => {
    if (!nearFrame && !bar.hidden) nearFrame = requestAnimationFrame(followView);
  };
  window.addEventListener('scroll', followViewSoon, { passive: true });
  window.addEventListener('resize', followViewSoon);

  const show = (shown) => {
    if (bar.hidden !== shown) return;
    bar.hidden = !shown;
    post({ type: 'findBar', shown });
  };
  const step = (delta) => {
    select(editor, matchBeside(editor, delta));
    showCurrentMatch(editor, bar);
    followViewSoon();
    countNow();
  };
  // The next match becomes current once this one is replaced.
  const replaceOne = () => {
    const match = searchState(editor).current;
    if (!match) return;
    editor.view.dispatch(editor.state.tr.insertText(replacement.value, match.from, match.to)
      .setMeta('preventAutolink', true));
    select(editor, searchState(editor).current);
    showCurrentMatch(editor, bar);
    countNow();
  };
  const replaceAll = () => {
    const { search } = searchState(editor);
    if (!search || !matchAfter(editor.state.doc, search, 0)) return;
    editor.view.dispatch(replaceAllTransaction(editor.state, search.query, replacement.value));
    countNow();
  };
  // The sheet takes the keyboard back at once: the keys typed right after
  // Escape go to its caret, not to the hidden field.
  const close = () => {
    show(false);
    giveKeyboardBack(editor);
    setQuery('');
  };

  // The first match shows as the writer types the query, so that the first
  // Return goes on to the next.
  query.addEventListener('input', () => {
    setQuery(query.value);
    revealFirst = true;
    countNow();
  });
  query.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') { event.preventDefault(); step(event.shiftKey ? -1 : 1); }
  });
  bar.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') { event.preventDefault(); close(); }
  });
  bar.append(query, count,
    barButton('Find Previous', () => step(-1)), barButton('Find Next', () => step(1)),
    replacement, barButton('Replace', replaceOne), barButton('Replace All', replaceAll),
    barButton('Close', close));

  return {
    element: bar,
    // The search followed an edit of the document, or a new current match.
    searchChanged() {
      if (bar.hidden) return;
      if (countIsStale()) queueSlice();
      else showCount();
    },
    // The find field, when `element` (the page's focused one) is of the bar.
    fieldHolding(element) {
      return !bar.hidden && element && bar.contains(element) ? query : null;
    },
    // Hides the bar without taking the keyboard (another document came).
    close() {
      show(false);
      query.value = '';
      counted = null;
      counting = null;
      showCount();
    },
    // Opens the bar with the selected text (if any) as the query.
    open() {
      const { from, to, empty } = editor.state.selection;
      const selected = empty ? '' : editor.state.doc.textBetween(from, to, ' ');
      if (selected && !selected.includes('\n')) query.value = selected;
      show(true);
      setQuery(query.value);
      countNow();
      query.focus();
      query.select();
    },
  };
}
