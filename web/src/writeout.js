import { DOMSerializer, Fragment } from '@tiptap/pm/model';

// The document written out as the editor writes it: the text of
// editor.getHTML() and of JSON.stringify(editor.getJSON()), the same to the
// byte.
//
// Both are the top-level blocks written out one after another: the HTML of a
// fragment is its children's HTML in a row (a block at the top carries no
// marks that could wrap it with its neighbours), and the JSON of the document
// lists its children's JSON. Document nodes are immutable and an edit shares
// every block it left alone with the document before it, so each block is
// written out once and kept here; a report writes out the blocks an edit
// changed and joins the rest.

const blockTexts = new WeakMap();
let container = null;

function htmlOfBlock(block, serializer) {
  if (!container) container = document.implementation.createHTMLDocument().createElement('div');
  container.appendChild(serializer.serializeFragment(Fragment.from(block)));
  const html = container.innerHTML;
  container.replaceChildren();
  return html;
}

function textsOfBlock(block, serializer) {
  let texts = blockTexts.get(block);
  if (!texts) {
    texts = { html: htmlOfBlock(block, serializer), json: JSON.stringify(block.toJSON()) };
    blockTexts.set(block, texts);
  }
  return texts;
}

// { html, json } of the document.
export function writeOut(doc) {
  const serializer = DOMSerializer.fromSchema(doc.type.schema);
  const html = [];
  const json = [];
  doc.forEach((block) => {
    const texts = textsOfBlock(block, serializer);
    html.push(texts.html);
    json.push(texts.json);
  });
  // The document's own fields ("type", any attributes), then its content,
  // which comes after them.
  const head = JSON.stringify(doc.copy(Fragment.empty).toJSON());
  return {
    html: html.join(''),
    json: json.length === 0 ? head : `${head.slice(0, -1)},"content":[${json.join(',')}]}`,
  };
}
