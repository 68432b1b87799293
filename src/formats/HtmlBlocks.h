#pragma once

#include "HTMLNode.h"

#include <QStringView>

// Which elements of a parsed sheet stand apart from the text around them, as
// a browser shows them. Every element does but those that run on inside a
// line of text, so the blocks of a sheet written elsewhere ("main", "aside",
// "figure", a custom element) keep their paragraphs apart; and one of those
// does too when it holds a block, as a link around two paragraphs.
namespace HtmlBlocks {

// The elements that run on inside a line of text.
bool runsInLine(QStringView name);

// Whether a node is an element standing apart. Looks through the descendants
// that run on inside a line, without recursion, up to the first block.
bool isBlock(const HTMLNode& node);

}  // namespace HtmlBlocks
