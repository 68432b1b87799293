#pragma once

#include "MarkdownReader.h"

// The recursive block conversion of the Markdown reader. Block quotes and list
// items convert their lines again with the same rules, one level deeper.
namespace MarkdownBlocks {

// Beyond this depth quote markers and list markers read as paragraph text,
// so that a line of thousands of ">" cannot exhaust the stack or the memory.
inline constexpr int maxNesting = 40;

void write(const QStringList& lines, int depth, MarkdownHtmlSink& sink);
qsizetype writeList(const QStringList& lines, qsizetype first, int depth, MarkdownHtmlSink& sink);

}  // namespace MarkdownBlocks
