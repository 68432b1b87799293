// A click on the page below the end of the text puts the caret at the end,
// ready to type, as in any writing program. Inside the editor's own area
// the browser does so; below it, in the page's margin, the click would only
// take the keyboard from the editor.
export function placeCaretOnClickBelowText(editor, pageElement) {
  document.addEventListener('mousedown', (event) => {
    if (event.button !== 0 || !editor.isEditable) return;
    const { target } = event;
    if (target !== document.documentElement && target !== document.body && target !== pageElement) return;
    // The page's scroll bar.
    if (event.clientX >= document.documentElement.clientWidth) return;
    const text = editor.view.dom;
    const end = (text.lastElementChild ?? text).getBoundingClientRect().bottom;
    if (event.clientY <= end) return;
    // The page would take the keyboard from the editor.
    event.preventDefault();
    editor.chain().focus('end').scrollIntoView().run();
  });
}
