import { DOMParser as DocumentParser } from '@tiptap/pm/model';

// A sheet's HTML read into a document as the page wrote it: every space of
// its text stays, so a space the writer typed at the end of a paragraph, or
// two in a row, is there again when the sheet comes back.
//
// The page never writes a line break into text outside a code block (a hard
// break is an element), so white space holding one is markup laid out by
// hand or by another program: it reads as a browser shows it, one space
// between words and nothing at either end of a line.

const lineBreak = /[\r\n\f]/;
const breakRun = /[ \t\r\n\f]*[\r\n\f][ \t\r\n\f]*/g;
const endsInSpace = /[ \t\r\n\f]$/;
const startsWithSpace = /^[ \t\r\n\f]/;

// Elements that start and end a line, as a browser lays them out.
const lineElements = new Set([
  'ADDRESS', 'ARTICLE', 'ASIDE', 'BLOCKQUOTE', 'BODY', 'BR', 'CAPTION', 'DD', 'DETAILS', 'DIV', 'DL', 'DT',
  'FIELDSET', 'FIGCAPTION', 'FIGURE', 'FOOTER', 'FORM', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'HEADER', 'HR',
  'LI', 'LISTING', 'MAIN', 'NAV', 'OL', 'P', 'PRE', 'SECTION', 'SUMMARY', 'TABLE', 'TBODY', 'TD', 'TFOOT',
  'TH', 'THEAD', 'TR', 'UL',
]);

const startsLine = (node) => node.nodeType === Node.ELEMENT_NODE && lineElements.has(node.nodeName);

// Whether white space at one end of `text` has nothing to stand between:
// the line ends there, or the text beside it ends in white space already.
function lineEndsBeside(text, side) {
  const sibling = side === 'before' ? 'previousSibling' : 'nextSibling';
  const spaced = side === 'before' ? endsInSpace : startsWithSpace;
  for (let at = text; at; at = at.parentNode) {
    if (at !== text && startsLine(at)) return true;
    for (let beside = at[sibling]; beside; beside = beside[sibling]) {
      if (startsLine(beside)) return true;
      if (beside.nodeName === 'IMG') return false;
      const content = beside.textContent;
      if (content !== '') return spaced.test(content);
    }
  }
  return true;
}

// Lays the white space that holds a line break as a browser shows it, in
// place; code blocks keep theirs.
function tidyLaidOutSpace(body) {
  const walker = document.createTreeWalker(body, NodeFilter.SHOW_TEXT);
  const laidOut = [];
  for (let text = walker.nextNode(); text; text = walker.nextNode()) {
    if (lineBreak.test(text.nodeValue) && !text.parentElement?.closest('pre')) laidOut.push(text);
  }
  for (const text of laidOut) {
    const value = text.nodeValue;
    let tidy = value.replace(breakRun, ' ');
    if (/^[ \t]*[\r\n\f]/.test(value) && tidy.startsWith(' ') && lineEndsBeside(text, 'before')) tidy = tidy.slice(1);
    if (/[\r\n\f][ \t]*$/.test(value) && tidy.endsWith(' ') && lineEndsBeside(text, 'after')) tidy = tidy.slice(0, -1);
    text.nodeValue = tidy;
  }
}

// The document of a sheet's HTML.
export function documentOf(html, schema) {
  const body = new window.DOMParser().parseFromString(`<body>${html}</body>`, 'text/html').body;
  tidyLaidOutSpace(body);
  return DocumentParser.fromSchema(schema).parse(body, { preserveWhitespace: true });
}
