#pragma once

#include <QString>

// Compiled export HTML as the paragraphs of a WordprocessingML body: one
// <w:p> per block with runs that carry bold, italic, underline and
// strike-through. Headings take Heading1 to Heading6, quotes the Quote
// style, list items the bullet (numbering 1) or number (numbering 2) list;
// rules and line breaks are kept. Scripts, styles and the other elements
// whose text no page shows go with it (HTMLTree::holdsHiddenText); every
// other element only passes its text on. The HTML is read with the tolerant HTML tree, so no malformed sheet
// loses the text after it. Never fails, never empty ("<w:p/>" at least).
namespace WMLBodyParser {

QString convert(const QString& html);

}  // namespace WMLBodyParser
