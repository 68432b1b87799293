// Where the writer was looking stays in view when the window changes size:
// the caret when it showed, otherwise the line at the top of the view, is
// kept at the same height in the view once the lines have wrapped anew. The
// place is taken again in the frame after each change and each scroll.
export function keepPlaceAcrossResizes(editor) {
  const { view } = editor;
  let place = null;
  let frame = 0;
  const measure = () => {
    frame = 0;
    try {
      const { head } = view.state.selection;
      const caret = view.coordsAtPos(head);
      if (caret.bottom > 0 && caret.top < window.innerHeight) {
        place = { pos: head, top: caret.top };
        return;
      }
      const column = view.dom.getBoundingClientRect();
      const found = view.posAtCoords({ left: column.left + 1, top: Math.max(column.top, 0) + 1 });
      place = found ? { pos: found.pos, top: view.coordsAtPos(found.pos).top } : null;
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
      } else if (place && place.pos <= view.state.doc.content.size) {
        window.scrollBy({ top: view.coordsAtPos(place.pos).top - place.top, behavior: 'instant' });
      }
    } catch {
      // The place is gone: the view stays as the engine left it.
    }
    measureLater();
  });
  measureLater();
}
