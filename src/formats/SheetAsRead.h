#pragma once

#include <QString>
#include <QStringView>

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
namespace SheetAsRead {

QString markup(const QString& html);

// Whether the readers that take each tag for a space (the word count, the
// search, the previews) find in `html` itself the words markup() gives, and
// whether `html` ends where a browser ends it, so that markup put after it
// (the next sheet of an export) is read as markup: every "<" starts a tag
// that its ">" ends, and none is a comment, a doctype or a processing
// instruction, nor the start of an element whose content a browser hides,
// reads as raw text or leaves out (a script, a style, a title, a noscript,
// a template, a frame, an object, a select). What the editor writes always
// does; a file from elsewhere may not.
bool readsAsWritten(QStringView html);

// The markup every reader reads: `html` itself where it reads as written,
// else markup(html). Nearly every sheet costs one look through its tags.
QString forReaders(const QString& html);

}  // namespace SheetAsRead
