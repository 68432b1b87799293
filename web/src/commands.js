import { createDocument } from '@tiptap/core';
import { EditorState } from '@tiptap/pm/state';
import { post } from './host.js';
import { splitAtCaret } from './split.js';

function isString(value) {
  return typeof value === 'string';
}

// Loads a sheet as a fresh editor state: loading is not an edit, so it neither
// reports a change nor leaves an undo step (undo must never empty the sheet or
// bring back the previous sheet's text).
function loadDocument(editor, html) {
  const doc = createDocument(isString(html) ? html : '', editor.schema);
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

function reveal(editor, from, to) {
  const size = editor.state.doc.content.size;
  const clamp = (value) => Math.max(0, Math.min(size, Number.isInteger(value) ? value : 0));
  editor.chain().setTextSelection({ from: clamp(from), to: clamp(to) }).scrollIntoView().focus().run();
}

// Every command the application sends, by "type". Types that are not here
// (or not built yet) are ignored by the caller.
export function createCommands(editor, page) {
  const toggle = (name) => () => editor.chain().focus()[name]().run();
  const commands = new Map([
    ['setContent', (cmd) => {
      page.sheetId = isString(cmd.sheetId) ? cmd.sheetId : null;
      loadDocument(editor, cmd.html);
      page.reporter.reportStats(editor.state);
      page.reporter.reportOutline(editor.state.doc, true);
    }],
    ['getContent', (cmd) => post({
      type: 'content', requestId: cmd.requestId, html: editor.getHTML(), json: editor.getJSON(),
    })],
    ['split', (cmd) => post({ type: 'split', requestId: cmd.requestId, ok: true, ...splitAtCaret(editor) })],
    ['focus', () => editor.commands.focus()],
    ['reveal', (cmd) => reveal(editor, cmd.from, cmd.to)],
    ['applyTheme', (cmd) => applyTheme(cmd.vars)],
    ['setSpellCheck', (cmd) => editor.view.dom.setAttribute('spellcheck', cmd.enabled === true ? 'true' : 'false')],
    ['setOutlineReporting', (cmd) => page.reporter.setOutlineReporting(cmd.enabled === true, editor.state.doc)],
    ['bold', toggle('toggleBold')],
    ['italic', toggle('toggleItalic')],
    ['strike', toggle('toggleStrike')],
    ['blockquote', toggle('toggleBlockquote')],
    ['toggleBulletList', toggle('toggleBulletList')],
    ['toggleOrderedList', toggle('toggleOrderedList')],
    ['setHeading', (cmd) => {
      if (cmd.level === 0) editor.chain().focus().setParagraph().run();
      else if ([1, 2, 3].includes(cmd.level)) editor.chain().focus().setHeading({ level: cmd.level }).run();
    }],
    ['command', (cmd) => {
      if (cmd.cmd === 'underline') editor.chain().focus().toggleUnderline().run();
    }],
    ['setLink', (cmd) => setLink(editor, cmd.href, cmd.text)],
    ['requestLinkDialog', () => post({
      type: 'requestLink',
      href: editor.getAttributes('link').href ?? '',
      hasSelection: !editor.state.selection.empty,
    })],
    ['annotate', (cmd) => annotate(editor, cmd.note)],
    ['requestAnnotateDialog', () => post({
      type: 'requestAnnotate',
      note: editor.getAttributes('annotation').note ?? '',
      hasSelection: !editor.state.selection.empty,
    })],
    ['insertImage', (cmd) => {
      if (isString(cmd.src)) editor.chain().focus().setImage({ src: cmd.src, alt: isString(cmd.alt) ? cmd.alt : '' }).run();
    }],
  ]);
  return (command) => commands.get(command.type)?.(command);
}
