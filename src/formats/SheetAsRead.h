#pragma once

#include <QString>
#include <QByteArrayView>
#include <QStringView>

#include <optional>

// A sheet's markup as every reader of the program reads it (the editor's
// page, the exports, the search, the previews and the word count): the tree
// HTMLTree builds, within HtmlBounds, without active content (ActiveContent)
// and without the elements whose text no reader shows, written back as
// markup. A browser reads that markup into the same text, so a page given it
// holds what the file holds, no more and no less: a noscript, a template, a
// comment or an unclosed raw-text element can no longer hide the sheet's
// later text from the page, nor show it text the file does not hold. The
// elements whose raw text is shown (xmp, plaintext) come back as
// preformatted blocks, whose text markup can write.
//
// What the page cannot hold comes back as the page holds it, so that no
// reader finds more or less than the page shows and no save drops a word: a
// preformatted block holds text alone (a link's or an emphasis's element
// goes, its text stays; a line break becomes a line feed); an element whose
// raw text is hidden (a style, a script, a title…) left open, which would
// hide the rest of the file, is closed where it starts; and a formula or a
// picture holding paragraphs, which only such markup puts there, gives them
// up as the sheet's text.
namespace SheetAsRead {

QString markup(const QString& html);

// Whether the readers that take each tag for a space (the word count, the
// search, the previews) find in `html` itself the words markup() gives, and
// whether `html` ends where a browser ends it, so that markup put after it
// (the next sheet of an export) is read as markup: every "<" starts a tag
// that its ">" ends, and none is a comment, a doctype or a processing
// instruction, nor the start of an element whose content a browser hides,
// reads as raw text or leaves out (a script, a style, a title, a noscript,
// a template, a frame, an object, a select), nor one inside a preformatted
// block but the editor's code. What the editor writes always does; a file
// from elsewhere may not.
bool readsAsWritten(QStringView html);

// Whether a reader that takes each tag for a space and decodes only "&nbsp;",
// "&amp;", "&lt;" and "&gt;" (the search) finds in `html` what it finds in
// markup(html), letter for letter and in order (readsAsWritten promises the
// words only): `html` reads as written, no tag holds a ">" in a quoted value
// or has a name outside ASCII, no other reference (nor an "&" a browser would
// take for one) stands in the text, no control character that the tree
// drops is there, no table moves text standing directly in it ahead of it,
// and no preformatted block starts, whose elements are read as their text.
// Each of these is a matter of one tag or one character, so that a part of
// markup that reads to the letter reads the same before whatever follows it
// (tagToTheLetter, ampersandToTheLetter): nothing later changes the text of
// what came before.
bool readsToTheLetter(QStringView html);
// The same for markup in UTF-8, before it is decoded.
bool readsToTheLetter(QByteArrayView utf8);
// Where the tag starting at html[at] ("<") ends, past its ">", when it
// reads to the letter; -1 otherwise.
qsizetype tagToTheLetter(QStringView html, qsizetype at);
// Whether the "&" at html[at] reads to the letter.
bool ampersandToTheLetter(QStringView html, qsizetype at);
// Whether html[0, end) reads to the letter (a tag that starts before `end`
// is taken whole), and then where a reader that takes tags for spaces may
// start to read it, at or before `restartBefore`: there, or where the tag
// or the reference that holds it starts, at a character's start. What such
// a reader reads from there is what it reads of the whole from there on,
// but for a word cut at the start.
std::optional<qsizetype> toTheLetterUpTo(QStringView html, qsizetype end, qsizetype restartBefore);
// The same in UTF-8, in bytes.
std::optional<qsizetype> toTheLetterUpTo(QByteArrayView utf8, qsizetype end, qsizetype restartBefore);

// Where the content of a whole document's body starts (just past the body's
// start tag) when it is a page as other programs write them (a doctype, the
// html, head and body tags around the sheet's markup) whose parts before
// the body hold nothing a reader reads: the head holds only meta, link and
// base elements and a title, styles and scripts without markup in them, and
// only white space stands between those parts. Every reader reads such a
// document as it reads the markup from there on alone; nothing for any other
// markup. In UTF-8 the same, in bytes.
std::optional<qsizetype> documentContentStart(QStringView html);
std::optional<qsizetype> documentContentStart(QByteArrayView utf8);

// The markup every reader reads: `html` itself where it reads as written,
// else markup(html). Nearly every sheet costs one look through its tags.
QString forReaders(const QString& html);

}  // namespace SheetAsRead
