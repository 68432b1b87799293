#pragma once

#include "DocumentPackage.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The Word reader: a DOCX package into the editor's HTML. Paragraphs,
// headings, lists, quotes, run formatting, links, line breaks, pictures as
// data URLs, tables, the text of text boxes (after the paragraph holding
// them) and footnotes and endnotes (as inline notes where they stand) come
// through; fonts, colours, layout and fields do not. The reader builds its
// markup from escaped text and a fixed set of elements within the import's
// allow-list, and takes no HTML from the package, so the result is already
// what HtmlSanitizer would make of it and needs no second parse.
namespace DocxImporter {

// The HTML, or why there is none: the bytes are not a ZIP archive, hold no
// "word/document.xml" or that document does not parse to its end (not a
// package), or they would unpack to more than a document may (too large).
DocumentPackage::Read<QString> read(const QByteArray& package);
// The HTML, or nothing where read() gives none.
std::optional<QString> html(const QByteArray& package);

// What the writer is told when html() gives nothing.
QString notADocumentMessage();

}  // namespace DocxImporter
