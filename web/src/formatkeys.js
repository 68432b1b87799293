// The keys of the application's Format menu, and Find's. Typed while the
// page has the keyboard, the application hands them to the page on the road
// the letters take, rather than sending their commands as scripts (which can
// overtake the letters typed before and after them): each runs here, among
// the letters around it, the command its menu item sends. Keys by their key
// code, as they come whether typed or handed on; Ctrl held, and Shift as
// listed.
const formatKeys = [
  { keyCode: 66, shift: false, command: { type: 'bold' } }, // B
  { keyCode: 73, shift: false, command: { type: 'italic' } }, // I
  { keyCode: 85, shift: false, command: { type: 'command', cmd: 'underline' } }, // U
  { keyCode: 88, shift: true, command: { type: 'strike' } }, // X
  { keyCode: 72, shift: true, command: { type: 'highlight' } }, // H
  { keyCode: 191, shift: false, command: { type: 'comment' } }, // /
  { keyCode: 49, shift: true, command: { type: 'setHeading', level: 1 } },
  { keyCode: 50, shift: true, command: { type: 'setHeading', level: 2 } },
  { keyCode: 51, shift: true, command: { type: 'setHeading', level: 3 } },
  { keyCode: 48, shift: true, command: { type: 'setHeading', level: 0 } },
  { keyCode: 56, shift: true, command: { type: 'toggleBulletList' } }, // 8
  { keyCode: 55, shift: true, command: { type: 'toggleOrderedList' } }, // 7
  { keyCode: 66, shift: true, command: { type: 'blockquote' } }, // B
  // The letters typed right after it go into the Find field.
  { keyCode: 70, shift: false, command: { type: 'openFind' } }, // F
];

export function listenForFormatKeys(runCommand) {
  window.addEventListener('keydown', (event) => {
    if (!event.ctrlKey || event.altKey || event.metaKey) return;
    const key = formatKeys.find((entry) => entry.keyCode === event.keyCode && entry.shift === event.shiftKey);
    if (!key) return;
    // Neither the editor's own key bindings nor the engine's act on it too.
    event.preventDefault();
    event.stopImmediatePropagation();
    runCommand(key.command);
  }, true);
}
