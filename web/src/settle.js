import { Plugin } from '@tiptap/pm/state';

// Blocks out of sight stand in with an estimated height until they come into
// view (see editor.css), so a jump lands by the estimate, and the blocks it
// brings into view are then laid out as they are and may move what it
// sought. A scroll that must end with something in place runs again at each
// of the next frames until the page has stood still for two of them.
const settleFrames = 12;
const settling = new Map();

// `name` keeps one follower per kind of scroll: a new scroll of that kind
// takes the place of the one still settling.
export function scrollUntilSettled(name, scroll) {
  const from = window.scrollY;
  scroll();
  const running = settling.get(name);
  // Nothing moved: nothing new came into view.
  if (!running && window.scrollY === from) return;
  if (running) {
    Object.assign(running, { scroll, left: settleFrames, still: 0 });
    return;
  }
  const state = { scroll, left: settleFrames, still: 0 };
  settling.set(name, state);
  const again = () => {
    const before = window.scrollY;
    state.scroll();
    state.still = window.scrollY === before ? state.still + 1 : 0;
    if (state.still < 2 && --state.left > 0) requestAnimationFrame(again);
    else settling.delete(name);
  };
  requestAnimationFrame(again);
}

// The caret brought into view as the editor does it, by the least scroll
// that shows it with a small margin.
function caretInView(view) {
  let caret;
  try {
    caret = view.coordsAtPos(view.state.selection.head);
  } catch {
    return;
  }
  const margin = 5;
  if (caret.top < margin) window.scrollBy({ top: caret.top - margin, behavior: 'instant' });
  else if (caret.bottom > window.innerHeight - margin) {
    window.scrollBy({ top: caret.bottom - window.innerHeight + margin, behavior: 'instant' });
  }
}

// Every scroll of the editor's own to the selection (keys that move the
// caret, Find, a click below the text, a heading of the table of contents)
// is followed until it settles; the editor scrolls first as it always does.
export function createSettledScrollPlugin() {
  return new Plugin({
    props: {
      handleScrollToSelection(view) {
        scrollUntilSettled('selection', () => caretInView(view));
        return false;
      },
    },
  });
}
