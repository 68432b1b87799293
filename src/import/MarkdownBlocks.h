#pragma once

#include "MarkdownReader.h"

#include <QStringView>

#include <span>

// The recursive block conversion of the Markdown reader. Block quotes and list
// items convert their lines again with the same rules, one level deeper.
namespace MarkdownBlocks {

// Beyond this depth quote markers and list markers read as paragraph text,
// so that a line of thousands of ">" cannot exhaust the stack or the memory.
inline constexpr int maxNesting = 40;

// The lines of one level of blocks, as views of the document's lines. The
// lines of a quote or a list item are a run of its container's lines, each
// without the quote's mark or the item's indent. They are made in place from
// the container's, which reads none of them again, so that however deep the
// blocks nest, no level holds a copy of the document.
using Lines = std::span<QStringView>;

// The fence of a line that opens fenced code: a run of at least three
// backticks or tildes. What follows the fence names the language and is not
// kept; after backticks it holds none, so a line such as "```code```" is a
// paragraph with a code span.
struct Fence {
    QChar mark;
    qsizetype length = 0;
};
std::optional<Fence> codeFence(QStringView trimmedLine);
// Only a line that holds nothing but a fence of the same mark, at least as
// long, closes the code: a line with words after its marks is code.
bool closesCode(QStringView trimmedLine, const Fence& fence);

void write(Lines lines, int depth, MarkdownHtmlSink& sink);
// The list whose first item, `head`, is the line at `first`.
qsizetype writeList(Lines lines, qsizetype first, const MarkdownReader::ListItem& head, int depth,
                    MarkdownHtmlSink& sink);

}  // namespace MarkdownBlocks
