#pragma once

#include <QString>

// A sheet's markup as every reader of the program reads it (the exports, the
// search, the previews): the tree HTMLTree builds, within HtmlBounds, without
// active content (ActiveContent) and without the elements whose text no
// reader shows, written back as markup. A browser reads that markup into the
// same text, so a page given it holds what the file holds, no more and no
// less: a noscript, a template, a comment or an unclosed raw-text element can
// no longer hide the sheet's later text from the page, nor show it text the
// file does not hold. The elements whose raw text is shown (xmp, plaintext)
// come back as preformatted blocks, whose text markup can write.
namespace SheetAsRead {

QString markup(const QString& html);

}  // namespace SheetAsRead
