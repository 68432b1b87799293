import { t } from './strings.js';

// The page's own controls: a small bar over a selection. Each button runs a
// command of the same table the application uses.
const BUTTONS = [
  { label: 'Bold', glyph: 'B', command: { type: 'bold' } },
  { label: 'Italic', glyph: 'I', command: { type: 'italic' } },
  { label: 'Underline', glyph: 'U', command: { type: 'command', cmd: 'underline' } },
  { label: 'Strikethrough', glyph: 'S', command: { type: 'strike' } },
  { label: 'Link…', glyph: '🔗', command: { type: 'requestLinkDialog' } },
  { label: 'Annotation…', glyph: '✎', command: { type: 'requestAnnotateDialog' } },
];

export function createSelectionBar(run) {
  const bar = document.createElement('div');
  bar.className = 'selection-bar';
  bar.setAttribute('role', 'toolbar');
  for (const { label, glyph, command } of BUTTONS) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = glyph;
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
