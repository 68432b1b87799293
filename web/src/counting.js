// Words and characters of the document and of a range, as the writer sees
// them: the text with a line break between blocks and for every leaf that is
// not text (a hard break, an image, a formula); words are the runs of
// characters other than white space (the \s of scripts), characters are the
// code points of that text without its line breaks.
//
// Text lives only in text blocks and a line break starts every text block,
// so no word spans two blocks: a block's counts never change unless the block
// does. Document nodes are immutable and an edit shares every block it left
// alone with the document before it, so each block is counted once and kept
// here; a key recounts the one block it changed.

const blockCounts = new WeakMap();

// U+0009..U+000D, U+0020, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029,
// U+202F, U+205F, U+3000, U+FEFF: the white space of \s.
function isSpace(code) {
  if (code <= 0x20) return code === 0x20 || (code >= 0x09 && code <= 0x0d);
  if (code < 0xa0) return false;
  return code === 0xa0 || code === 0x1680 || (code >= 0x2000 && code <= 0x200a) || code === 0x2028
    || code === 0x2029 || code === 0x202f || code === 0x205f || code === 0x3000 || code === 0xfeff;
}

const isHigh = (code) => code >= 0xd800 && code <= 0xdbff;
const isLow = (code) => code >= 0xdc00 && code <= 0xdfff;
const lineFeed = 0x0a;
const none = -1;

// The counts of a stretch of text, with its first and last code units other
// than line feeds: a lone high surrogate at the end of one stretch and a lone
// low surrogate at the start of the next make one code point, as they do once
// the line breaks between them are gone.
class Tally {
  constructor() {
    this.words = 0;
    this.chars = 0;
    this.first = none;
    this.last = none;
    this.inWord = false;
  }

  text(text, from, to) {
    for (let i = from; i < to; i++) {
      const code = text.charCodeAt(i);
      if (isSpace(code)) {
        this.inWord = false;
        if (code === lineFeed) continue;
      } else if (!this.inWord) {
        this.inWord = true;
        this.words++;
      }
      if (!(isLow(code) && isHigh(this.last))) this.chars++;
      if (this.first === none) this.first = code;
      this.last = code;
    }
  }

  // A line break: it ends a word and adds no character.
  lineBreak() {
    this.inWord = false;
  }

  add(counts) {
    this.words += counts.words;
    this.chars += counts.chars;
    if (counts.first === none) return;
    if (isLow(counts.first) && isHigh(this.last)) this.chars--;
    if (this.first === none) this.first = counts.first;
    this.last = counts.last;
    this.inWord = false;
  }

  counts() {
    return { words: this.words, chars: this.chars, first: this.first, last: this.last };
  }
}

// The inline content of a text block between two offsets of its content.
function countInline(tally, block, from, to) {
  tally.lineBreak();
  block.nodesBetween(from, to, (node, pos) => {
    if (node.isText) tally.text(node.text, Math.max(from, pos) - pos, Math.min(to, pos + node.text.length) - pos);
    else if (node.isLeaf) tally.lineBreak();
    return true;
  });
  tally.lineBreak();
}

function countsOfBlock(node) {
  let counts = blockCounts.get(node);
  if (counts) return counts;
  const tally = new Tally();
  if (node.isTextblock) countInline(tally, node, 0, node.content.size);
  else node.forEach((child) => { if (child.isBlock) tally.add(countsOfBlock(child)); });
  counts = tally.counts();
  blockCounts.set(node, counts);
  return counts;
}

// The counts of the whole document.
export function countDocument(doc) {
  const { words, chars } = countsOfBlock(doc);
  return { words, chars };
}

// The counts of the text between two document positions; blocks wholly
// inside are taken from what is kept.
export function countRange(doc, from, to) {
  const tally = new Tally();
  doc.nodesBetween(from, to, (node, pos) => {
    if (!node.isBlock) return false;
    const start = pos + 1;
    if (pos >= from && pos + node.nodeSize <= to) {
      tally.add(countsOfBlock(node));
      return false;
    }
    if (node.isTextblock) {
      const inner = new Tally();
      countInline(inner, node, Math.max(0, from - start), Math.min(node.content.size, to - start));
      tally.add(inner.counts());
      return false;
    }
    return true;
  });
  return { words: tally.words, chars: tally.chars };
}
