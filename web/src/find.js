import { TextSelection } from '@tiptap/pm/state';
import { barButton } from './buttons.js';
import { findKey, matchAfter, matchBefore } from './findstate.js';
import { giveKeyboardBack } from './focusback.js';
import { post } from './host.js';
import { replaceAllTransaction } from './replaceall.js';
import { t } from './strings.js';

function searchState(editor) {
  return findKey.getState(editor.state);
}

// Makes `match` ({ from, to, index }) the current match, selected.
function select(editor, match) {
  if (!match) return;
  editor.view.dispatch(editor.state.tr.setMeta(findKey, { current: match }).setSelection(
    TextSelection.create(editor.state.doc, match.from, match.to),
  ).scrollIntoView());
}

// The match `delta` (1 or -1) away from the current one, round the ends.
function matchBeside(editor, delta) {
  const { count, current, matchSet } = searchState(editor);
  if (count === 0) return null;
  const { doc } = editor.state;
  if (delta > 0) {
    const next = current && matchAfter(matchSet, doc, current.to);
    return next ? { ...next, index: current.index + 1 } : { ...matchAfter(matchSet, doc, 0), index: 0 };
  }
  const previous = current && matchBefore(matchSet, current.from);
  return previous ? { ...previous, index: current.index - 1 } : { ...matchBefore(matchSet, doc.content.size), index: count - 1 };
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
export function createFindBar(editor) {
  const bar = document.createElement('div');
  bar.className = 'find-bar';
  bar.hidden = true;
  const query = field('Find');
  query.className = 'find-query';
  const replacement = field('Replace');
  replacement.className = 'find-replacement';
  const count = document.createElement('span');
  count.className = 'find-count';

  const setQuery = (text) => editor.view.dispatch(editor.state.tr.setMeta(findKey, { query: text }));
  const showCount = () => {
    const { count: found, current } = searchState(editor);
    const shown = query.value === '' ? '' : `${current ? current.index + 1 : 0}/${found}`;
    if (count.textContent !== shown) count.textContent = shown;
  };
  const show = (shown) => {
    if (bar.hidden !== shown) return;
    bar.hidden = !shown;
    post({ type: 'findBar', shown });
  };
  const step = (delta) => {
    select(editor, matchBeside(editor, delta));
    showCurrentMatch(editor, bar);
    showCount();
  };
  // The next match becomes current once this one is replaced.
  const replaceOne = () => {
    const match = searchState(editor).current;
    if (!match) return;
    editor.view.dispatch(editor.state.tr.insertText(replacement.value, match.from, match.to)
      .setMeta('preventAutolink', true));
    select(editor, searchState(editor).current);
    showCurrentMatch(editor, bar);
    showCount();
  };
  const replaceAll = () => {
    const { query: text, count: found } = searchState(editor);
    if (found === 0) return;
    editor.view.dispatch(replaceAllTransaction(editor.state, text, replacement.value));
    showCount();
  };
  // The sheet takes the keyboard back at once: the keys typed right after
  // Escape go to its caret, not to the hidden field.
  const close = () => {
    show(false);
    giveKeyboardBack(editor);
    setQuery('');
  };

  // The current match shows as the writer types the query, so that the
  // first Return goes on to the next.
  query.addEventListener('input', () => { setQuery(query.value); showCurrentMatch(editor, bar); showCount(); });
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
    // The search followed an edit of the document.
    searchChanged() {
      if (!bar.hidden) showCount();
    },
    // The find field, when `element` (the page's focused one) is of the bar.
    fieldHolding(element) {
      return !bar.hidden && element && bar.contains(element) ? query : null;
    },
    // Hides the bar without taking the keyboard (another document came).
    close() {
      show(false);
      query.value = '';
      showCount();
    },
    // Opens the bar with the selected text (if any) as the query.
    open() {
      const { from, to, empty } = editor.state.selection;
      const selected = empty ? '' : editor.state.doc.textBetween(from, to, ' ');
      if (selected && !selected.includes('\n')) query.value = selected;
      show(true);
      setQuery(query.value);
      showCount();
      query.focus();
      query.select();
    },
  };
}
