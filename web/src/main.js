import { Editor } from '@tiptap/core';
import StarterKit from '@tiptap/starter-kit';
import Image from '@tiptap/extension-image';
import BubbleMenu from '@tiptap/extension-bubble-menu';
import { Annotation } from './annotation.js';
import { createCommands } from './commands.js';
import { createSelectionBar } from './controls.js';
import { post, postError } from './host.js';
import { Reporter } from './reports.js';

// State the page keeps between commands.
const page = {
  sheetId: null,
  reporter: new Reporter(),
};

let runCommand = () => {};
const selectionBar = createSelectionBar((command) => runCommand(command));

const editor = new Editor({
  element: document.getElementById('editor'),
  extensions: [
    StarterKit.configure({
      // A click in the editor places the caret; it never opens a link.
      link: { openOnClick: false, autolink: true },
      // The sheet keeps the blocks it has: no empty paragraph is added after
      // a closing list or quote.
      trailingNode: false,
    }),
    Image.configure({ allowBase64: true }),
    Annotation,
    BubbleMenu.configure({ element: selectionBar }),
  ],
  editorProps: { attributes: { spellcheck: 'false' } },
  onUpdate: ({ editor: current }) => {
    const message = { type: 'contentChanged', html: current.getHTML(), json: current.getJSON() };
    if (page.sheetId !== null) message.sheetId = page.sheetId;
    post(message);
    page.reporter.reportStats(current.state);
    page.reporter.reportOutline(current.state.doc);
  },
  onSelectionUpdate: ({ editor: current }) => page.reporter.reportStats(current.state),
});

runCommand = createCommands(editor, page);

// The one entry point for commands: the JSON text of one command.
window.__tiptapReceive = (text) => {
  let command;
  try {
    command = JSON.parse(text);
  } catch (error) {
    postError(`unreadable command: ${error.message}`);
    return;
  }
  if (!command || typeof command !== 'object' || typeof command.type !== 'string') return;
  try {
    runCommand(command);
  } catch (error) {
    postError(`${command.type}: ${error.message}`);
  }
};

post({ type: 'ready' });
