#pragma once

#include "AttributedText.h"

#include <QByteArray>

#include <optional>

// Reads a Word 2003 XML document ("wordml") into attributed text:
// paragraphs, headings by style, lists, bold, italic, underline,
// strike-through, links, line breaks and the pictures embedded in it.
// Nothing when the bytes are not such a document or do not parse to the end.
namespace WordXmlReader {

std::optional<AttributedText> read(const QByteArray& document);

}  // namespace WordXmlReader
