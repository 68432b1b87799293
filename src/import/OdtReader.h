#pragma once

#include "AttributedText.h"
#include "DocumentPackage.h"

#include <QByteArray>

#include <optional>

// Reads an OpenDocument text package into attributed text: paragraphs,
// headings (as larger type, the way the rich-text converter recognises
// them), lists, bold, italic, underline, strike-through, links, line breaks,
// the pictures stored in the package, also in frames and text boxes, the
// text of text boxes and captions, and footnotes and endnotes as inline
// notes where they stand. Comments and tracked changes are left out.
// Nothing when the bytes are not such a package or its "content.xml" does
// not parse to its end.
namespace OdtReader {

// The text, or why there is none: not such a package, or one that would
// unpack to more than a document may.
DocumentPackage::Read<AttributedText> readPackage(const QByteArray& package);
// The text, or nothing where readPackage() gives none.
std::optional<AttributedText> read(const QByteArray& package);

}  // namespace OdtReader
