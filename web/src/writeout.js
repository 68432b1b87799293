import { DOMSerializer, Fragment } from '@tiptap/pm/model';

// The document written out as the editor writes it: the text of
// editor.getHTML() and of JSON.stringify(editor.getJSON()), the same to the
// byte but for a ">" inside an attribute's value, which the HTML writes as
// "&gt;" (see withClosedAttributes).
//
// Both are the top-level blocks written out one after another: the HTML of a
// fragment is its children's HTML in a row (a block at the top carries no
// marks that could wrap it with its neighbours), and the JSON of the document
// lists its children's JSON. Document nodes are immutable and an edit shares
// every block it left alone with the document before it, so each block is
// written out once and kept here; a report writes out the blocks an edit
// changed and joins the rest, or tells only what changed.

const blockHtml = new WeakMap();
const blockJson = new WeakMap();
let container = null;

// The markup with every ">" inside a quoted attribute value written as
// "&gt;", as text has it: a reader that takes "<" to the next ">" for a tag
// (the stored word count, the search) then finds the tag's true end. Outside
// tags the markup holds no "<" or ">" but those of tags, and inside one every
// quote opens or closes a value.
export function withClosedAttributes(html) {
  if (!html.includes('="')) return html;
  let out = '';
  let copied = 0;
  let inTag = false;
  let inValue = false;
  for (let i = 0; i < html.length; i++) {
    const c = html.charCodeAt(i);
    if (inValue) {
      if (c === 0x22) inValue = false;
      else if (c === 0x3e) {
        out += `${html.slice(copied, i)}&gt;`;
        copied = i + 1;
      }
    } else if (inTag) {
      if (c === 0x22) inValue = true;
      else if (c === 0x3e) inTag = false;
    } else if (c === 0x3c) {
      inTag = true;
    }
  }
  return copied === 0 ? html : out + html.slice(copied);
}

function htmlOfBlock(block, serializer) {
  if (!container) container = document.implementation.createHTMLDocument().createElement('div');
  container.appendChild(serializer.serializeFragment(Fragment.from(block)));
  const html = withClosedAttributes(container.innerHTML);
  container.replaceChildren();
  return html;
}

function textsOfBlock(block, serializer) {
  let html = blockHtml.get(block);
  if (html === undefined) {
    html = htmlOfBlock(block, serializer);
    blockHtml.set(block, html);
  }
  let json = blockJson.get(block);
  if (json === undefined) {
    json = JSON.stringify(block.toJSON());
    blockJson.set(block, json);
  }
  return { html, json };
}

// Writes out the blocks of a document not written out yet, a few
// milliseconds at a time as tasks of their own, so that the first report on
// a sheet just opened finds them written. The engine runs waiting input
// before such tasks, so a writer who types at once waits for one slice at
// most. Waiting for the page to idle instead left most of the writing to the
// first report: a page kept busy by a long sheet's keys seldom idles, and
// that report then wrote thousands of blocks in one task while the keys
// waited. A newer document replaces the one waiting.
export class WriteOutAhead {
  constructor({ sliceMs = 4, extra = () => {} } = {}) {
    this.sliceMs = sliceMs;
    this.extra = extra;
    this.doc = null;
    this.next = 0;
    this.scheduled = false;
    this.queue = new MessageChannel();
    this.queue.port1.onmessage = () => {
      this.scheduled = false;
      this.slice();
    };
  }

  start(doc) {
    this.doc = doc;
    this.next = 0;
    this.schedule();
  }

  isDone() {
    return this.doc === null;
  }

  schedule() {
    if (this.scheduled) return;
    this.scheduled = true;
    this.queue.port2.postMessage(null);
  }

  slice() {
    const { doc } = this;
    if (!doc) return;
    const serializer = DOMSerializer.fromSchema(doc.type.schema);
    const end = performance.now() + this.sliceMs;
    while (this.next < doc.childCount && performance.now() < end) {
      const block = doc.child(this.next++);
      textsOfBlock(block, serializer);
      this.extra(block);
    }
    if (this.next < doc.childCount) this.schedule();
    else this.doc = null;
  }
}

// The document's HTML and JSON, each as the texts that joined make it up.
// Each text has a key that stands for it: the block it writes out, or the
// text itself where it belongs to no block.
export function piecesOf(doc) {
  const serializer = DOMSerializer.fromSchema(doc.type.schema);
  const html = { keys: [], texts: [] };
  const json = { keys: [], texts: [] };
  const add = (pieces, key, text) => {
    pieces.keys.push(key);
    pieces.texts.push(text);
  };
  // The document's own fields ("type", any attributes), then its content,
  // which comes after them.
  const head = JSON.stringify(doc.copy(Fragment.empty).toJSON());
  if (doc.childCount === 0) add(json, head, head);
  else add(json, `${head.slice(0, -1)},"content":[`, `${head.slice(0, -1)},"content":[`);
  doc.forEach((block, offset, index) => {
    const texts = textsOfBlock(block, serializer);
    add(html, block, texts.html);
    if (index > 0) add(json, ',', ',');
    add(json, block, texts.json);
  });
  if (doc.childCount > 0) add(json, ']}', ']}');
  return { html, json };
}

export function joinPieces(pieces) {
  return pieces.texts.join('');
}

// { html, json } of the document.
export function writeOut(doc) {
  const { html, json } = piecesOf(doc);
  return { html: joinPieces(html), json: joinPieces(json) };
}

export const isHighSurrogate = (unit) => unit >= 0xd800 && unit <= 0xdbff;
const isLowSurrogate = (unit) => unit >= 0xdc00 && unit <= 0xdfff;

// The one edit that turns the text of the old pieces into that of the new:
// { from, to, text }, the UTF-16 units [from, to) of the old text replaced by
// text. The pieces both share at either end are skipped by their keys, and
// the characters both share at either end of what is left; an edit never
// starts or ends inside a surrogate pair.
export function editBetween(before, after) {
  const shortest = Math.min(before.keys.length, after.keys.length);
  let head = 0;
  let from = 0;
  while (head < shortest && before.keys[head] === after.keys[head]) {
    from += before.texts[head].length;
    head += 1;
  }
  let tail = 0;
  while (tail < shortest - head
    && before.keys[before.keys.length - 1 - tail] === after.keys[after.keys.length - 1 - tail]) {
    tail += 1;
  }
  const old = before.texts.slice(head, before.texts.length - tail).join('');
  const now = after.texts.slice(head, after.texts.length - tail).join('');
  const common = Math.min(old.length, now.length);
  let start = 0;
  while (start < common && old.charCodeAt(start) === now.charCodeAt(start)) start += 1;
  if (start > 0 && isHighSurrogate(old.charCodeAt(start - 1))) start -= 1;
  let end = 0;
  while (end < common - start && old.charCodeAt(old.length - 1 - end) === now.charCodeAt(now.length - 1 - end)) end += 1;
  if (end > 0 && isLowSurrogate(old.charCodeAt(old.length - end))) end -= 1;
  return { from: from + start, to: from + old.length - end, text: now.slice(start, now.length - end) };
}
