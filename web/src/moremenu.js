import { giveKeyboardBackFrom } from './focusback.js';
import { t } from './strings.js';

const MORE_ICON = '<svg viewBox="0 0 16 16" width="15" height="15" aria-hidden="true">'
  + '<circle cx="3" cy="8" r="1.4" fill="currentColor"/><circle cx="8" cy="8" r="1.4" fill="currentColor"/>'
  + '<circle cx="13" cy="8" r="1.4" fill="currentColor"/></svg>';

// The page's corner menu. Its one switch turns spell checking on and off
// from inside the page; the page tells the host, which keeps the setting.
// The menu closes as the switch is turned, and the sheet takes the keyboard
// back from it at once.
export function createMoreMenu(spellCheck, editor) {
  const root = document.createElement('div');
  root.className = 'more-menu';
  const opener = document.createElement('button');
  opener.type = 'button';
  opener.className = 'more-button';
  opener.innerHTML = MORE_ICON; // constant markup of this file
  opener.title = t('More');
  opener.setAttribute('aria-label', t('More'));
  const list = document.createElement('div');
  list.className = 'more-list';
  list.hidden = true;
  const spelling = document.createElement('label');
  const box = document.createElement('input');
  box.type = 'checkbox';
  box.className = 'spell-check-switch';
  spelling.append(box, document.createTextNode(` ${t('Spell check')}`));
  list.append(spelling);
  root.append(opener, list);

  opener.addEventListener('mousedown', (event) => event.preventDefault());
  opener.addEventListener('click', () => {
    box.checked = spellCheck.enabled();
    list.hidden = !list.hidden;
  });
  box.addEventListener('change', () => {
    spellCheck.set(box.checked, true);
    list.hidden = true;
    giveKeyboardBackFrom(list, editor);
  });
  return root;
}
