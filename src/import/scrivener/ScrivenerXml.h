#pragma once

#include <QByteArrayView>
#include <QDomDocument>

#include <optional>

// The XML files of a Scrivener project (binder, comments, project notes'
// lists) as document trees. The document class takes time that grows far
// faster than the nesting (20,000 levels: minutes), so a file nested deeper
// than any project writes is refused before it is built.
namespace ScrivenerXml {

// Deeper than a binder of 125 levels of folders with their metadata.
inline constexpr int maxNesting = 256;

// Whether some element lies more than `maxNesting` levels deep. Reads no
// further than that element, in time proportional to the bytes before it.
bool nestsTooDeeply(QByteArrayView bytes);

// The document; nothing when the bytes are not well-formed XML or nest too
// deeply.
std::optional<QDomDocument> parse(QByteArrayView bytes);

}  // namespace ScrivenerXml
