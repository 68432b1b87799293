import { t } from './strings.js';

// A flat button of the page's bars, labelled with the localised text. It
// never takes the focus from the editor or the field being typed in.
export function barButton(label, onPress) {
  const button = document.createElement('button');
  button.type = 'button';
  button.dataset.action = label;
  button.textContent = t(label);
  button.title = t(label);
  button.addEventListener('mousedown', (event) => event.preventDefault());
  button.addEventListener('click', onPress);
  return button;
}
