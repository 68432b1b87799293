import { t } from './strings.js';

const LINK_ICON = '<svg viewBox="0 0 16 16" width="15" height="15" aria-hidden="true">'
  + '<path d="M6.5 9.5l3-3M7 4.5l1.2-1.2a2.5 2.5 0 013.5 3.5L10.5 8M9 11.5l-1.2 1.2a2.5 2.5 0 01-3.5-3.5L5.5 8"'
  + ' fill="none" stroke="currentColor" stroke-width="1.5" stroke-linecap="round"/></svg>';
const NOTE_ICON = '<svg viewBox="0 0 16 16" width="15" height="15" aria-hidden="true">'
  + '<path d="M3 3h10v7H8l-3 3v-3H3z" fill="none" stroke="currentColor" stroke-width="1.5"'
  + ' stroke-linejoin="round"/></svg>';

// The page's own controls: a small bar over a selection. Each button runs a
// command of the same table the application uses.
const BUTTONS = [
  { label: 'Bold', icon: '<b>B</b>', command: { type: 'bold' } },
  { label: 'Italic', icon: '<i>I</i>', command: { type: 'italic' } },
  { label: 'Underline', icon: '<u>U</u>', command: { type: 'command', cmd: 'underline' } },
  { label: 'Strikethrough', icon: '<s>S</s>', command: { type: 'strike' } },
  { label: 'Link…', icon: LINK_ICON, command: { type: 'requestLinkDialog' } },
  { label: 'Annotation…', icon: NOTE_ICON, command: { type: 'requestAnnotateDialog' } },
];

export function createSelectionBar(run) {
  const bar = document.createElement('div');
  bar.className = 'selection-bar';
  bar.setAttribute('role', 'toolbar');
  for (const { label, icon, command } of BUTTONS) {
    const button = document.createElement('button');
    button.type = 'button';
    button.innerHTML = icon; // constant markup of this file
    button.dataset.command = command.cmd ?? command.type;
    button.title = t(label);
    button.setAttribute('aria-label', t(label));
    // Keep the editor's selection: act on mousedown and never take the focus.
    button.addEventListener('mousedown', (event) => {
      event.preventDefault();
      run(command);
    });
    bar.appendChild(button);
  }
  return bar;
}
