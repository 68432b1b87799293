import { EditorState } from '@tiptap/pm/state';
import { focusedField, stepFieldHistory } from './fieldhistory.js';
import { giveKeyboardBack } from './focusback.js';
import { documentOf } from './loading.js';
import { post } from './host.js';
import { splitAtCaret } from './split.js';
import { writeOut } from './writeout.js';

function isString(value) {
  return typeof value === 'string';
}

// Loads a sheet as a fresh editor state: loading is not an edit, so it neither
// reports a change nor leaves an undo step (undo must never empty the sheet or
// bring back the previous sheet's text).
function loadDocument(editor, html) {
  const doc = documentOf(isString(html) ? html : '', editor.schema);
  editor.view.updateState(EditorState.create({ doc, plugins: editor.state.plugins }));
}

function applyTheme(vars) {
  if (!vars || typeof vars !== 'object') return;
  const style = document.documentElement.style;
  for (const [name, value] of Object.entries(vars)) {
    if (isString(value)) style.setProperty(`--${name}`, value);
  }
}

function setLink(editor, href, text) {
  if (!isString(href) || href === '') {
    editor.chain().focus().extendMarkRange('link').unsetLink().run();
    return;
  }
  const { selection } = editor.state;
  if (isString(text) && text !== '' && selection.empty && !editor.isActive('link')) {
    const from = selection.from;
    editor.chain().focus()
      .insertContent({ type: 'text', text })
      .setTextSelection({ from, to: from + text.length })
      .setLink({ href })
      .setTextSelection(from + text.length)
      .run();
    return;
  }
  editor.chain().focus().extendMarkRange('link').setLink({ href }).run();
}

function annotate(editor, note) {
  const chain = editor.chain().focus().extendMarkRange('annotation');
  if (isString(note) && note !== '') chain.setMark('annotation', { note }).run();
  else chain.unsetMark('annotation').run();
}

// The selection in view: left where it is when the writer can see it,
// otherwise brought a third of the way down the page, clear of the bars at
// its top and bottom.
function showSelection(editor) {
  const { view } = editor;
  const caret = view.coordsAtPos(view.state.selection.from);
  const margin = 48;
  if (caret.top >= margin && caret.bottom <= window.innerHeight - margin) return;
  window.scrollBy(0, caret.top - window.innerHeight / 3);
}

function selectClamped(editor, from, to) {
  const size = editor.state.doc.content.size;
  const clamp = (value) => Math.max(0, Math.min(size, Number.isInteger(value) ? value : 0));
  editor.commands.setTextSelection({ from: clamp(from), to: clamp(to) });
}

function reveal(editor, from, to) {
  selectClamped(editor, from, to);
  giveKeyboardBack(editor);
  showSelection(editor);
}

// A command that gave the page the keyboard answers once the caret is in
// place: the application holds the keys typed meanwhile until then, and
// hands them over the moment the answer comes. The editor's own focus waits
// for the next frame, which a page that has not painted yet (one loaded
// again after its renderer ended, on a busy machine) may be far from: the
// keys would come before the caret and type into nothing, and the late focus
// would take the keyboard back from wherever the keys had put it since (the
// Find field). So the document takes the focus here, before the answer, and
// never a frame later.
function answerHandOver(editor, cmd) {
  giveKeyboardBack(editor);
  answerKeyboardTaken(cmd);
}

// The hand-over answered once the command has put the keyboard where it goes.
function answerKeyboardTaken(cmd) {
  if (Number.isInteger(cmd.handOver)) post({ type: 'keyboardTaken', handOver: cmd.handOver });
}

// The keyboard came back to the page after a menu or a box: whatever of the
// page had it (the text, a field of a bar) has it again, the caret and the
// view as they were; only a page where nothing has it gives it to the text.
function answerReturn(editor, cmd) {
  const active = document.activeElement;
  if (!active || active === document.body) giveKeyboardBack(editor);
  answerKeyboardTaken(cmd);
}

function setHighlight(editor, color) {
  if (isString(color) && color !== '') editor.chain().focus().setHighlight({ color }).run();
  else editor.chain().focus().unsetHighlight().run();
}

// The "command" message: inserts and formats named by "cmd".
function namedCommand(editor, name) {
  const chain = editor.chain().focus();
  switch (name) {
    case 'underline': return chain.toggleUnderline().run();
    case 'table': return chain.insertTable({ rows: 3, cols: 3, withHeaderRow: true }).run();
    case 'equation': return chain.insertEquation().run();
    case 'toc': return chain.insertTableOfContents().run();
    case 'divider': return chain.setHorizontalRule().run();
    default: return false;
  }
}

// Every command the application sends, by "type". Types that are not here
// are ignored by the caller.
export function createCommands(editor, page) {
  const toggle = (name) => () => editor.chain().focus()[name]().run();
  const enabled = (cmd) => cmd.enabled === true;
  // Undo and Redo change what has the keyboard: a field of the page, the
  // find field when a button of its bar has it, or the document. With any
  // other control of the page (a button, the speed slider) they do nothing.
  const historyStep = (back) => {
    const field = focusedField() ?? page.findBar.fieldHolding(document.activeElement);
    if (field) stepFieldHistory(field, back);
    else if (!editor.view.hasFocus()) return;
    else if (back) editor.commands.undo();
    else editor.commands.redo();
  };
  const commands = new Map([
    // A loaded document starts at its top, where the caret is, with its own
    // statistics even when they equal the document's before.
    ['setContent', (cmd) => {
      page.sheetId = isString(cmd.sheetId) ? cmd.sheetId : null;
      loadDocument(editor, cmd.html);
      page.writeOutAhead.start(editor.state.doc);
      page.contentReports.forget();
      page.findBar.close();
      window.scrollTo(0, 0);
      // A sheet that comes back (from the board, say) opens where the caret was.
      if (cmd.caret && typeof cmd.caret === 'object') {
        selectClamped(editor, cmd.caret.from, cmd.caret.to);
        showSelection(editor);
      }
      page.reporter.reportStats(editor.state, true);
      page.reporter.reportOutline(editor.state.doc, true);
    }],
    ['getContent', (cmd) => post({ type: 'content', requestId: cmd.requestId, ...writeOut(editor.state.doc) })],
    ['split', (cmd) => post({ type: 'split', requestId: cmd.requestId, ok: true, ...splitAtCaret(editor) })],
    // The application is about to read the sheet: the report held back for
    // the next frame leaves now, and the answer follows it.
    ['flush', (cmd) => {
      page.contentReport.flush();
      post({ type: 'flushed', requestId: cmd.requestId });
    }],
    // The application could not apply a report: the text goes whole, now.
    ['reportWhole', () => {
      page.contentReports.forget();
      page.sendContentReport();
    }],
    // The caret comes into view when the page did not have the keyboard;
    // coming back after a menu or a box, the view stays as it was.
    ['focus', (cmd) => {
      if (cmd.keepView === true) {
        answerReturn(editor, cmd);
        return;
      }
      const had = editor.view.hasFocus();
      giveKeyboardBack(editor);
      if (!had) editor.view.dispatch(editor.state.tr.scrollIntoView());
      answerHandOver(editor, cmd);
    }],
    // A field of the page that holds the keyboard (find, replace, a
    // formula's source) takes Undo and Redo; the document only when it has
    // the keyboard.
    ['undo', () => historyStep(true)],
    ['redo', () => historyStep(false)],
    ['reveal', (cmd) => {
      reveal(editor, cmd.from, cmd.to);
      answerHandOver(editor, cmd);
    }],
    // A new size or font of the text lays every line out anew: the writer's
    // place stays in view.
    ['applyTheme', (cmd) => page.viewPlace.around(() => applyTheme(cmd.vars))],
    ['setSpellCheck', (cmd) => page.spellCheck.set(enabled(cmd), false)],
    ['setTypewriter', (cmd) => page.modes.setTypewriter(enabled(cmd))],
    ['setFocusMode', (cmd) => page.modes.setFocusMode(enabled(cmd))],
    ['setDropCap', (cmd) => page.modes.setDropCap(enabled(cmd))],
    ['setOutlineReporting', (cmd) => page.reporter.setOutlineReporting(enabled(cmd), editor.state.doc)],
    ['bold', toggle('toggleBold')],
    ['italic', toggle('toggleItalic')],
    ['strike', toggle('toggleStrike')],
    ['comment', toggle('toggleComment')],
    ['blockquote', toggle('toggleBlockquote')],
    ['highlight', toggle('toggleHighlight')],
    ['setHighlight', (cmd) => setHighlight(editor, cmd.color)],
    ['toggleBulletList', toggle('toggleBulletList')],
    ['toggleOrderedList', toggle('toggleOrderedList')],
    ['setHeading', (cmd) => {
      if (cmd.level === 0) editor.chain().focus().setParagraph().run();
      else if ([1, 2, 3].includes(cmd.level)) editor.chain().focus().setHeading({ level: cmd.level }).run();
    }],
    ['command', (cmd) => namedCommand(editor, cmd.cmd)],
    // The Find field takes the keyboard, and the keys the application held
    // meanwhile follow.
    ['openFind', (cmd) => {
      page.findBar.open();
      answerKeyboardTaken(cmd);
    }],
    // Sent as the link box closes, with the keys typed behind its answer
    // held until the link is in.
    ['setLink', (cmd) => {
      setLink(editor, cmd.href, cmd.text);
      answerKeyboardTaken(cmd);
    }],
    ['requestLinkDialog', () => post({
      type: 'requestLink',
      href: editor.getAttributes('link').href ?? '',
      hasSelection: !editor.state.selection.empty,
    })],
    ['annotate', (cmd) => {
      annotate(editor, cmd.note);
      answerKeyboardTaken(cmd);
    }],
    ['requestAnnotateDialog', () => post({
      type: 'requestAnnotate',
      note: editor.getAttributes('annotation').note ?? '',
      hasSelection: !editor.state.selection.empty,
    })],
    ['insertImage', (cmd) => {
      if (isString(cmd.src)) editor.chain().focus().setImage({ src: cmd.src, alt: isString(cmd.alt) ? cmd.alt : '' }).run();
    }],
    ['readAloudInit', (cmd) => page.readAloud.init(cmd.voiceName, cmd.rate, cmd.uiLang)],
    ['readAloudToggle', () => page.readAloud.toggle()],
    ['readAloudStop', () => page.readAloud.stop()],
    // The host's speaker reports back.
    ['readAloudProgress', (cmd) => page.readAloud.progress(cmd.index)],
    ['readAloudFinished', () => page.readAloud.finish()],
    ['readAloudUnavailable', () => page.readAloud.unavailable()],
    ['readAloudUnanswered', () => page.readAloud.unanswered()],
    ['readAloudVoices', (cmd) => page.readAloud.setVoices(cmd.voices)],
  ]);
  return (command) => commands.get(command.type)?.(command);
}
