#pragma once

#include "MarkdownReader.h"

// The recursive block conversion of the Markdown reader. Block quotes and list
// items convert their lines again with the same rules, one level deeper.
namespace MarkdownBlocks {

// Beyond this depth quote markers and list markers read as paragraph text,
// so that a line of thousands of ">" cannot exhaust the stack or the memory.
inline constexpr int maxNesting = 40;

QString html(const QStringList& lines, int depth);
MarkdownReader::ListHTML listHTML(const QStringList& lines, qsizetype first, int depth);

}  // namespace MarkdownBlocks
