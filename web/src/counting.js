// Words and characters of the document and of a range, as the writer sees
// them and as the sheet's stored count has them: words are the runs of
// characters between separators, which are the space, the line feed and the
// tab standing alone (a carriage return and line feed are one character
// that separates nothing, and so is a space that a mark joins), and every
// tag of the sheet's HTML: the ends of blocks, a hard break, an image, and
// every change of formatting inside a line ("wo" and a bold "rd" are two
// words, as they are in the file). No-break and other spaces are letters as
// far as words go. A formula counts as its source. Characters are the code
// points of the text without its line feeds.
//
// Text lives only in text blocks and every block starts and ends with a tag,
// so no word spans two blocks: a block's counts never change unless the block
// does. Document nodes are immutable and an edit shares every block it left
// alone with the document before it, so each block is counted once and kept
// here; a key recounts the one block it changed.

const blockCounts = new WeakMap();

// What joins a space before it into one character with it, and what joins
// one after it.
const prepend = /^[\u0600-\u0605\u06DD\u070F\u0890\u0891\u08E2\u0D4E\u{110BD}\u{110CD}\u{111C2}\u{111C3}\u{1193F}\u{11941}\u{11A3A}\u{11A84}-\u{11A89}\u{11D46}\u{11F02}]$/u;
const joinsAfter = /^[\p{Grapheme_Extend}\p{Mc}\u200D\u{1F3FB}-\u{1F3FF}]$/u;

function codePointBefore(text, i) {
  const low = text.charCodeAt(i - 1);
  if (i >= 2 && low >= 0xdc00 && low <= 0xdfff) {
    const high = text.charCodeAt(i - 2);
    if (high >= 0xd800 && high <= 0xdbff) return String.fromCodePoint(text.codePointAt(i - 2));
  }
  return text[i - 1];
}

// Whether the code unit at i separates words.
function isSeparatorAt(text, i) {
  const code = text.charCodeAt(i);
  if (code === 0x09) return true;
  if (code === 0x0a) return i === 0 || text.charCodeAt(i - 1) !== 0x0d;
  if (code !== 0x20) return false;
  if (i > 0 && text.charCodeAt(i - 1) >= 0x600 && prepend.test(codePointBefore(text, i))) return false;
  if (i + 1 < text.length && text.charCodeAt(i + 1) >= 0x300
    && joinsAfter.test(String.fromCodePoint(text.codePointAt(i + 1)))) return false;
  return true;
}

// The words of a text on its own, as between two tags.
export function wordsOf(text) {
  let words = 0;
  let inWord = false;
  for (let i = 0; i < text.length; i++) {
    if (isSeparatorAt(text, i)) inWord = false;
    else if (!inWord) {
      inWord = true;
      words++;
    }
  }
  return words;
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
      if (isSeparatorAt(text, i)) {
        this.inWord = false;
      } else if (!this.inWord) {
        this.inWord = true;
        this.words++;
      }
      if (code === lineFeed) continue;
      if (!(isLow(code) && isHigh(this.last))) this.chars++;
      if (this.first === none) this.first = code;
      this.last = code;
    }
  }

  // Words that add no characters: a formula's source.
  sourceWords(text) {
    this.words += wordsOf(text);
    this.inWord = false;
  }

  // A tag: it ends a word and adds no character.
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
// Each text node is written between tags (its formatting differs from its
// neighbours'), and so is every other inline node.
function countInline(tally, block, from, to) {
  tally.lineBreak();
  block.nodesBetween(from, to, (node, pos) => {
    tally.lineBreak();
    if (node.isText) tally.text(node.text, Math.max(from, pos) - pos, Math.min(to, pos + node.text.length) - pos);
    return true;
  });
  tally.lineBreak();
}

function countsOfBlock(node) {
  let counts = blockCounts.get(node);
  if (counts) return counts;
  const tally = new Tally();
  if (node.isTextblock) countInline(tally, node, 0, node.content.size);
  else if (node.type.name === 'equation') tally.sourceWords(node.attrs.latex ?? '');
  else node.forEach((child) => { if (child.isBlock) tally.add(countsOfBlock(child)); });
  counts = tally.counts();
  blockCounts.set(node, counts);
  return counts;
}

// Whether a stretch ending in code unit `last` and one starting with `first`
// join a surrogate pair between them (one character less than apart).
const joins = (last, first) => isHigh(last) && isLow(first);

// The counts of the blocks [from, to) of a node, one after the other.
function countsOfChildren(node, from, to) {
  const tally = new Tally();
  for (let i = from; i < to; i++) tally.add(countsOfBlock(node.child(i)));
  return tally.counts();
}

// The last code unit other than a line feed before block `index`, and the
// first from block `index` on (none when there is none).
function lastBefore(node, index) {
  for (let i = index - 1; i >= 0; i--) {
    const { last } = countsOfBlock(node.child(i));
    if (last !== none) return last;
  }
  return none;
}

function firstFrom(node, index) {
  for (let i = index; i < node.childCount; i++) {
    const { first } = countsOfBlock(node.child(i));
    if (first !== none) return first;
  }
  return none;
}

// The counts of a document from those of an earlier one: an edit shares
// every block it left alone, so only the blocks between the first and the
// last that differ are counted, and a surrogate pair joined across either
// end of them is counted again. Words never join across blocks.
function countsAfterEdit(before, beforeCounts, after) {
  const shortest = Math.min(before.childCount, after.childCount);
  let start = 0;
  while (start < shortest && before.child(start) === after.child(start)) start++;
  let endBefore = before.childCount;
  let endAfter = after.childCount;
  while (endBefore > start && endAfter > start && before.child(endBefore - 1) === after.child(endAfter - 1)) {
    endBefore--;
    endAfter--;
  }
  const removed = countsOfChildren(before, start, endBefore);
  const added = countsOfChildren(after, start, endAfter);
  const head = lastBefore(after, start);
  const tail = firstFrom(after, endAfter);
  const joinsAround = (middle) => Number(joins(head, middle.first))
    + Number(joins(middle.first === none ? head : middle.last, tail));
  return {
    words: beforeCounts.words - removed.words + added.words,
    chars: beforeCounts.chars - removed.chars + added.chars + joinsAround(removed) - joinsAround(added),
    first: head !== none ? beforeCounts.first : (added.first !== none ? added.first : tail),
    last: tail !== none ? beforeCounts.last : (added.last !== none ? added.last : head),
  };
}

// The document counted last, from which the next one is counted.
let lastCounted = null;

// The counts of the whole document.
export function countDocument(doc) {
  let counts = blockCounts.get(doc);
  if (!counts) {
    const earlier = lastCounted;
    counts = earlier && earlier.doc.type === doc.type ? countsAfterEdit(earlier.doc, earlier.counts, doc) : countsOfBlock(doc);
    blockCounts.set(doc, counts);
  }
  lastCounted = { doc, counts };
  return { words: counts.words, chars: counts.chars };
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
