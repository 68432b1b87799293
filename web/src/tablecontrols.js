import { t } from './strings.js';

const GROUPS = [
  ['Column', [['Add Column After', 'addColumnAfter'], ['Delete Column', 'deleteColumn']]],
  ['Row', [['Add Row Below', 'addRowAfter'], ['Delete Row', 'deleteRow'], ['Header Row', 'toggleHeaderRow']]],
  [null, [['Delete Table', 'deleteTable']]],
];

// The bar over a table the caret is in: rows, columns and the table itself.
export function createTableBar(editor) {
  const bar = document.createElement('div');
  bar.className = 'table-bar';
  bar.setAttribute('role', 'toolbar');
  for (const [title, actions] of GROUPS) {
    const group = document.createElement('span');
    group.className = 'table-bar-group';
    if (title) {
      const caption = document.createElement('span');
      caption.className = 'table-bar-caption';
      caption.textContent = t(title);
      group.append(caption);
    }
    for (const [label, command] of actions) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = t(label);
      button.dataset.command = command;
      button.addEventListener('mousedown', (event) => {
        event.preventDefault();
        editor.chain().focus()[command]().run();
      });
      group.append(button);
    }
    bar.append(group);
  }
  return bar;
}
