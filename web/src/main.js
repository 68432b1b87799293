import { Editor, Extension } from '@tiptap/core';
import { NodeSelection } from '@tiptap/pm/state';
import StarterKit from '@tiptap/starter-kit';
import Code from '@tiptap/extension-code';
import Image from '@tiptap/extension-image';
import Highlight from '@tiptap/extension-highlight';
import { TableKit } from '@tiptap/extension-table';
import BubbleMenu from '@tiptap/extension-bubble-menu';
import { Annotation } from './annotation.js';
import { Comment } from './comment.js';
import { createCommands } from './commands.js';
import { createSelectionBar } from './controls.js';
import { DocumentEnds } from './documentends.js';
import { Equation } from './equation.js';
import { recordFieldHistory } from './fieldhistory.js';
import { createFindBar } from './find.js';
import { createFindPlugin } from './findstate.js';
import { inputPlace, listenForInputFence } from './fence.js';
import { listenForFormatKeys } from './formatkeys.js';
import { OncePerFrame } from './frame.js';
import { post, postError, postSpread, sendWaiting } from './host.js';
import { placeCaretOnClickBesideText } from './marginclick.js';
import { createFocusPlugin, Modes } from './modes.js';
import { createMoreMenu } from './moremenu.js';
import { createSentencePlugin, ReadAloud } from './readaloud.js';
import { ContentReports, inParts, Reporter, ReportAtTaskEnd } from './reports.js';
import { createSpellCheck } from './spellcheck.js';
import { createTableBar } from './tablecontrols.js';
import { TableOfContents } from './toc.js';
import { keepPlaceAcrossResizes } from './viewplace.js';
import { WriteOutAhead } from './writeout.js';

// State the page keeps between commands.
const page = {
  sheetId: null,
  reporter: new Reporter(),
  contentReports: new ContentReports(),
  // A sheet just loaded is written out ahead, so that its first report
  // costs no more than the next.
  writeOutAhead: new WriteOutAhead(),
};

let runCommand = () => {};
const selectionBar = createSelectionBar((command) => runCommand(command));
const tableBarHolder = document.createElement('div');
tableBarHolder.className = 'table-bar-holder';
// Between the table bar and the table under it.
const tableBarGap = 6;

// The table that holds the caret, as the place to put the table bar.
function tableReference(view) {
  const { node } = view.domAtPos(view.state.selection.from);
  const table = (node.nodeType === Node.ELEMENT_NODE ? node : node.parentElement)?.closest('table');
  return table ? { getBoundingClientRect: () => table.getBoundingClientRect(), getClientRects: () => table.getClientRects() } : null;
}

// Inline code that keeps the writer's other marks: a link whose text is code,
// bold or struck code, are common in what writers import, and the page saves
// what it holds. Among the marks it stands innermost, last in the schema, so
// "<a><code>" and "<strong><code>" are written as they are read and every
// exporter finds the code inside the other marks.
const InlineCode = Code.extend({ excludes: 'code' });

// The page's own editor plugins: search matches, the focused block and the
// sentence being read aloud.
const PagePlugins = Extension.create({
  name: 'pagePlugins',
  addProseMirrorPlugins: () => [
    createFindPlugin(() => page.findBar?.searchChanged()),
    createFocusPlugin(),
    createSentencePlugin(),
  ],
});

const editor = new Editor({
  element: document.getElementById('editor'),
  extensions: [
    StarterKit.configure({
      // A click in the editor places the caret; it never opens a link.
      link: { openOnClick: false, autolink: true },
      // The sheet keeps the blocks it has: no empty paragraph is added after
      // a closing list or quote.
      trailingNode: false,
      code: false,
    }),
    Image.configure({ allowBase64: true }),
    Highlight.configure({ multicolor: true }),
    TableKit.configure({ table: { resizable: false } }),
    Annotation,
    Comment,
    InlineCode,
    Equation,
    TableOfContents,
    DocumentEnds,
    PagePlugins,
    BubbleMenu.configure({
      element: selectionBar,
      // Over selected text only: a table has its own bar, and a selected
      // formula or table of contents is no text to format.
      shouldShow: ({ editor: current, view, state }) => view.hasFocus() && !state.selection.empty
        && !current.isActive('table') && !(state.selection instanceof NodeSelection),
    }),
    BubbleMenu.extend({ name: 'tableMenu' }).configure({
      pluginKey: 'tableMenu',
      element: tableBarHolder,
      shouldShow: ({ editor: current }) => current.isActive('table'),
      // Over the table, not over the caret: no cell is covered. It goes
      // below the table when there is no room above.
      getReferencedVirtualElement: () => tableReference(editor.view),
      options: { placement: 'top-start', offset: tableBarGap, shift: { padding: 8 } },
    }),
  ],
  editorProps: { attributes: { spellcheck: 'false' } },
  // Nothing here listens for the editor's "delete" events, which replay every
  // change of the document after each key to find what it removed.
  enableCoreExtensions: { delete: false },
  // Only changes of the document are reported; a caret that moves changes
  // the selection's figures alone.
  onUpdate: () => {
    page.contentReport.request();
    page.statsReport.request();
  },
  onSelectionUpdate: () => {
    page.statsReport.request();
    page.caretReport.request();
  },
  onBlur: () => page.contentReport.flush(),
});

// The document's JSON travels as text, so the application stores it without
// reading it; after the first report on a document only what changed
// travels, which costs a long sheet a millisecond or two, as a short one. A
// report leaves in the task of the change that made it and never waits for
// the writer to pause (see ReportAtTaskEnd): the application saves what it
// is sent as it comes. Whoever must see the last words asks for them too
// (the "flush" command, leaving the editor, the page going away). The
// statistics follow the document and the selection, counted once a frame
// whichever of them changed.
page.statsReport = new OncePerFrame(() => page.reporter.reportStats(editor.state));
// Where the caret stands, so that the sheet opens there when it comes back.
// What the browser changed in the text that the editor reads only a moment
// later (it puts some of it off by a timer) is read before a report says
// which keys it covers: every key the page has handled.
const readWhatTheBrowserChanged = () => editor.view.domObserver?.forceFlush?.(true);
// With no report waiting, it also says how far into the writer's keys the
// page stands: the keys that only moved the caret are covered by it.
page.caretReport = new OncePerFrame(() => {
  if (page.sheetId === null) return;
  readWhatTheBrowserChanged();
  const { from, to } = editor.state.selection;
  const message = { type: 'caret', sheetId: page.sheetId, from, to };
  if (!page.contentReport.isWaiting()) message.input = inputPlace();
  post(message);
});
// A long sheet's text sent whole goes in parts, with keys handled between
// them; the parts still waiting go before the next report, so that none
// waits behind the writer's keys.
page.sendContentReport = () => {
  sendWaiting();
  const { from, to } = editor.state.selection;
  postSpread(inParts(page.contentReports.report(editor.state.doc, page.sheetId, inputPlace(), { from, to })));
  page.statsReport.flush();
  page.reporter.reportOutline(editor.state.doc);
};
page.contentReport = new ReportAtTaskEnd(page.sendContentReport, { beforeReport: readWhatTheBrowserChanged });
window.addEventListener('pagehide', () => {
  page.contentReport.flush();
  sendWaiting();
});
// The keys before the fence have been handled: their report leaves, then the
// answer the application waits for.
listenForInputFence((count) => {
  page.contentReport.flush();
  post({ type: 'inputFenced', count });
  sendWaiting();
});

tableBarHolder.append(createTableBar(editor));
// Every table keeps room above it for the bar as tall as the bar is now,
// so that the bar never covers the lines above the table; the bar is then
// placed again over the table where it moved to.
new ResizeObserver(() => {
  const height = tableBarHolder.offsetHeight;
  if (!height || !tableBarHolder.isConnected) return;
  const room = `${height + tableBarGap + 4}px`;
  if (document.documentElement.style.getPropertyValue('--table-bar-room') === room) return;
  document.documentElement.style.setProperty('--table-bar-room', room);
  editor.view.dispatch(editor.state.tr.setMeta('tableMenu', 'updatePosition'));
}).observe(tableBarHolder);
recordFieldHistory();
placeCaretOnClickBesideText(editor, document.getElementById('editor'));
page.viewPlace = keepPlaceAcrossResizes(editor);
page.findBar = createFindBar(editor);
page.modes = new Modes(editor);
page.spellCheck = createSpellCheck(editor);
page.readAloud = new ReadAloud(editor);
// The page's bars share one place at its bottom, stacked, so that none is
// drawn over another, and the host's views at the top stay clear.
const dock = document.createElement('div');
dock.className = 'page-dock';
dock.append(...page.readAloud.elements, page.findBar.element);
document.body.append(createMoreMenu(page.spellCheck, editor), dock);

runCommand = createCommands(editor, page);
listenForFormatKeys((command) => runCommand(command));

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
  // The application sees the text as it was before the command: a report
  // still waiting for its frame leaves first, whole. What the command posts
  // leaves before the next key is handled.
  page.contentReport.flush();
  sendWaiting();
  try {
    runCommand(command);
  } catch (error) {
    postError(`${command.type}: ${error.message}`);
  }
  sendWaiting();
};

post({ type: 'ready' });
