#pragma once

#include "AttributedText.h"

#include <QByteArray>

#include <optional>

// Reads an OpenDocument text package into attributed text: paragraphs,
// headings (as larger type, the way the rich-text converter recognises
// them), lists, bold, italic, underline, strike-through, links, line breaks
// and the pictures stored in the package. Notes, comments and tracked
// changes are left out. Nothing when the bytes are not such a package or its
// "content.xml" does not parse to its end.
namespace OdtReader {

std::optional<AttributedText> read(const QByteArray& package);

}  // namespace OdtReader
