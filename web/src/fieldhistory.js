// The page's own small fields (find, replace, a formula's source) keep their
// own undo history. The browser keeps one history for the whole page, so its
// undo from a field can reach into the document; here Undo and Redo asked
// while a field holds the keyboard change that field and nothing else.
const textTypes = new Set(['text', 'search', 'url', 'tel', 'password']);
const histories = new WeakMap();

function isField(element) {
  return element instanceof HTMLTextAreaElement
    || (element instanceof HTMLInputElement && textTypes.has(element.type));
}

function stateOf(field) {
  return { value: field.value, start: field.selectionStart, end: field.selectionEnd };
}

// The history of a field, begun afresh when the page put other text into
// it (a formula opened again, the find bar closed): the steps before belong
// to text that is no longer there.
function historyOf(field) {
  let history = histories.get(field);
  if (!history || history.value !== field.value) {
    history = { undo: [], redo: [], value: field.value, typing: false, typingAt: -1 };
    histories.set(field, history);
  }
  return history;
}

// Undo (back) or Redo in the field; nothing when it has no such step.
export function stepFieldHistory(field, back) {
  const history = historyOf(field);
  const target = (back ? history.undo : history.redo).pop();
  if (!target) return;
  (back ? history.redo : history.undo).push(stateOf(field));
  field.value = target.value;
  field.setSelectionRange(target.start, target.end);
  history.value = field.value;
  history.typingAt = -1;
  // The field's own listeners follow the text, as for any edit.
  field.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: back ? 'historyUndo' : 'historyRedo' }));
}

// The page field holding the keyboard, if one does.
export function focusedField() {
  return isField(document.activeElement) ? document.activeElement : null;
}

// Records every edit of the page's fields. Letters typed one after another
// make one step, as in any text field.
export function recordFieldHistory() {
  document.addEventListener('beforeinput', (event) => {
    const field = event.target;
    if (!isField(field)) return;
    if (event.inputType === 'historyUndo' || event.inputType === 'historyRedo') {
      event.preventDefault();
      stepFieldHistory(field, event.inputType === 'historyUndo');
      return;
    }
    const history = historyOf(field);
    const typing = event.inputType === 'insertText' && field.selectionStart === field.selectionEnd;
    if (!typing || field.selectionStart !== history.typingAt) history.undo.push(stateOf(field));
    history.redo = [];
    history.typingAt = -1;
    history.typing = typing;
  }, true);
  document.addEventListener('input', (event) => {
    const field = event.target;
    if (!isField(field) || event.inputType === 'historyUndo' || event.inputType === 'historyRedo') return;
    const history = histories.get(field);
    if (!history) return;
    history.value = field.value;
    history.typingAt = history.typing ? field.selectionEnd : -1;
  }, true);
}
