import { Plugin, PluginKey, TextSelection } from '@tiptap/pm/state';
import { Decoration, DecorationSet } from '@tiptap/pm/view';
import { barButton } from './buttons.js';
import { post } from './host.js';
import { t } from './strings.js';

const findKey = new PluginKey('find');

// Every place the query occurs, ignoring case, as document ranges. Matches
// stay inside one text block.
export function findMatches(doc, query) {
  const matches = [];
  if (!query) return matches;
  const needle = query.toLocaleLowerCase();
  doc.descendants((node, pos) => {
    if (!node.isTextblock) return true;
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
    const wanted = haystack.length === text.length ? needle : query;
    for (let at = search.indexOf(wanted); at !== -1; at = search.indexOf(wanted, at + wanted.length)) {
      matches.push({ from: positions[at], to: positions[at + wanted.length - 1] + 1 });
    }
    return false;
  });
  return matches;
}

function decorate(doc, matches, current) {
  return DecorationSet.create(doc, matches.map((match, index) => Decoration.inline(match.from, match.to, {
    class: index === current ? 'find-match find-current' : 'find-match',
  })));
}

// The search state lives in the editor; the bar only edits the query.
export function createFindPlugin() {
  return new Plugin({
    key: findKey,
    state: {
      init: () => ({ query: '', matches: [], current: -1 }),
      apply(tr, value, _old, state) {
        const meta = tr.getMeta(findKey);
        if (!meta && !tr.docChanged) return value;
        const query = meta?.query ?? value.query;
        const matches = findMatches(state.doc, query);
        let current = meta?.current ?? value.current;
        if (current >= matches.length) current = matches.length - 1;
        if (current < 0 && matches.length > 0) current = 0;
        return { query, matches, current };
      },
    },
    props: {
      decorations(state) {
        const { matches, current } = findKey.getState(state);
        return matches.length ? decorate(state.doc, matches, current) : DecorationSet.empty;
      },
    },
  });
}

function searchState(editor) {
  return findKey.getState(editor.state);
}

function select(editor, index) {
  const { matches } = searchState(editor);
  if (matches.length === 0) return;
  const current = (index + matches.length) % matches.length;
  const { from, to } = matches[current];
  editor.view.dispatch(editor.state.tr.setMeta(findKey, { current }).setSelection(
    TextSelection.create(editor.state.doc, from, to),
  ).scrollIntoView());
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
  const { matches, current } = searchState(editor);
  const match = matches[current];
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

  const setQuery = (text) => editor.view.dispatch(editor.state.tr.setMeta(findKey, { query: text, current: 0 }));
  const showCount = () => {
    const { matches, current } = searchState(editor);
    count.textContent = query.value === '' ? '' : `${matches.length ? current + 1 : 0}/${matches.length}`;
  };
  const show = (shown) => {
    if (bar.hidden !== shown) return;
    bar.hidden = !shown;
    post({ type: 'findBar', shown });
  };
  const step = (delta) => {
    const { current } = searchState(editor);
    select(editor, current + delta);
    showCurrentMatch(editor, bar);
    showCount();
  };
  const replaceOne = () => {
    const { matches, current } = searchState(editor);
    const match = matches[current];
    if (!match) return;
    editor.view.dispatch(editor.state.tr.insertText(replacement.value, match.from, match.to));
    select(editor, current);
    showCurrentMatch(editor, bar);
    showCount();
  };
  const replaceAll = () => {
    const { matches } = searchState(editor);
    if (matches.length === 0) return;
    const tr = editor.state.tr;
    for (const match of [...matches].reverse()) tr.insertText(replacement.value, match.from, match.to);
    editor.view.dispatch(tr);
    showCount();
  };
  const close = () => {
    show(false);
    setQuery('');
    editor.commands.focus();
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
