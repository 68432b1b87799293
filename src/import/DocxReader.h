#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The Word reader: a DOCX package into the editor's HTML. Paragraphs,
// headings, lists, quotes, run formatting, links, line breaks, pictures as
// data URLs and tables come through; fonts, colours, layout, fields and
// notes do not. The result is the reader's own markup, not yet sanitized.
namespace DocxImporter {

// Nothing when the bytes are not a ZIP archive, hold no "word/document.xml",
// or that document does not parse to its end.
std::optional<QString> html(const QByteArray& package);

// What the writer is told when html() gives nothing.
QString notADocumentMessage();

}  // namespace DocxImporter
