// Where the writer was looking stays in view when the lines are laid out
// anew: the window changes size, or the text its size or font. The caret
// when it showed, otherwise the line at the top of the view, is kept at the
// same height in the view; a caret that would fall out of a shorter view is
// brought just inside it. The place is taken again in the frame after each
// change and each scroll.

// Room kept between a caret brought back into view and the view's edge.
const edgeRoom = 48;

// Where the writer looks now: the caret when it shows, else the top line.
function placeNow(view) {
  const { head } = view.state.selection;
  const caret = view.coordsAtPos(head);
  if (caret.bottom > 0 && caret.top < window.innerHeight) {
    return { pos: head, top: caret.top, caret: true };
  }
  const column = view.dom.getBoundingClientRect();
  const found = view.posAtCoords({ left: column.left + 1, top: Math.max(column.top, 0) + 1 });
  return found ? { pos: found.pos, top: view.coordsAtPos(found.pos).top, caret: false } : null;
}

// Scrolls so that the place stands where it stood; a caret stays inside the
// view whatever its new height.
function restore(view, place) {
  if (!place || place.pos > view.state.doc.content.size) return;
  const now = view.coordsAtPos(place.pos);
  let top = place.top;
  if (place.caret) {
    const room = Math.min(edgeRoom, window.innerHeight / 4);
    const height = now.bottom - now.top;
    top = Math.max(room, Math.min(top, window.innerHeight - room - height));
  }
  window.scrollBy({ top: now.top - top, behavior: 'instant' });
}

export function keepPlaceAcrossResizes(editor) {
  const { view } = editor;
  let place = null;
  let frame = 0;
  const measure = () => {
    frame = 0;
    try {
      place = placeNow(view);
    } catch {
      place = null;
    }
  };
  const measureLater = () => {
    if (!frame) frame = requestAnimationFrame(measure);
  };
  editor.on('transaction', measureLater);
  window.addEventListener('scroll', measureLater, { passive: true });
  window.addEventListener('resize', () => {
    try {
      if (frame) {
        // The page changed or scrolled since the place was taken and has
        // drawn no frame since (a busy machine): the caret is where the
        // writer works, so it is what shows.
        const caret = view.coordsAtPos(view.state.selection.head);
        if (caret.top < 0 || caret.bottom > window.innerHeight) {
          window.scrollBy({ top: caret.top - window.innerHeight / 3, behavior: 'instant' });
        }
      } else {
        restore(view, place);
      }
    } catch {
      // The place is gone: the view stays as the engine left it.
    }
    measureLater();
  });
  measureLater();
  return {
    // Runs `change`, which lays the lines out anew (the text's size or
    // font), and keeps the place the writer looked at before it.
    around(change) {
      let before = null;
      try {
        before = placeNow(view);
      } catch {
        before = null;
      }
      change();
      try {
        restore(view, before);
      } catch {
        // The place is gone: the view stays as the engine left it.
      }
      measureLater();
    },
  };
}
