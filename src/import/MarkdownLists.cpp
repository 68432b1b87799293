// Lists of the Markdown reader: items are collected line by line and their
// content is converted again by the block rules, which gives nesting.
#include "MarkdownBlocks.h"
#include "MarkdownText.h"

namespace MarkdownBlocks {
namespace {

using MarkdownText::trimmed;

// The lines that make up one item, starting with the text after its marker.
// Returns the index of the line that ended the item.
qsizetype collectItem(const QStringList& lines, qsizetype first, const MarkdownReader::ListItem& item, QStringList& itemLines)
{
    const int column = item.contentColumn;
    itemLines = {item.text};
    qsizetype j = first + 1;
    for (; j < lines.size(); ++j) {
        const QString& line = lines[j];
        const QString trimmedLine = trimmed(line);
        if (trimmedLine.isEmpty()) {
            // A blank line stays inside the item only when indented text follows.
            const bool indentedTextFollows = j + 1 < lines.size()
                && MarkdownReader::leadingSpaces(lines[j + 1]) >= column && !trimmed(lines[j + 1]).isEmpty();
            if (!indentedTextFollows)
                break;
            itemLines.append(QString());
        } else if (MarkdownReader::leadingSpaces(line) < column) {
            if (MarkdownReader::isListItemLine(line) || trimmedLine.startsWith(u'>') || MarkdownReader::atxHeading(trimmedLine))
                break;
            itemLines.append(trimmedLine);  // a lazy continuation line
        } else {
            itemLines.append(MarkdownText::dropGraphemes(line, column));
        }
    }
    return j;
}

// An item's content is blocks; an empty item holds an empty paragraph.
void writeItem(const QStringList& itemLines, int depth, MarkdownHtmlSink& out)
{
    using Tag = MarkdownHtmlSink::Tag;
    out.start(Tag::Li);
    const qsizetype before = out.tokenCount();
    write(itemLines, depth, out);
    if (out.tokenCount() == before) {
        out.start(Tag::P);
        out.end(Tag::P);
    }
    out.end(Tag::Li);
}

}  // namespace

qsizetype writeList(const QStringList& lines, qsizetype first, int depth, MarkdownHtmlSink& out)
{
    using Tag = MarkdownHtmlSink::Tag;
    const auto head = MarkdownReader::listItem(lines[first]);
    if (!head)
        return first + 1;
    const int limit = head->contentColumn;
    const auto belongs = [&](const std::optional<MarkdownReader::ListItem>& item) {
        return item && item->indent < limit && item->ordered == head->ordered;
    };

    if (head->ordered)
        out.orderedList(head->start);
    else
        out.start(Tag::Ul);
    qsizetype k = first;
    while (k < lines.size()) {
        const auto item = MarkdownReader::listItem(lines[k]);
        if (!belongs(item))
            break;
        QStringList itemLines;
        k = collectItem(lines, k, *item, itemLines);
        writeItem(itemLines, depth + 1, out);
        // One blank line between two items of the list is passed over.
        if (k + 1 < lines.size() && trimmed(lines[k]).isEmpty() && belongs(MarkdownReader::listItem(lines[k + 1])))
            ++k;
    }
    out.end(head->ordered ? Tag::Ol : Tag::Ul);
    return k;
}

}  // namespace MarkdownBlocks

namespace MarkdownReader {

bool isListItemLine(const QString& line)
{
    return listItem(line).has_value();
}

std::optional<ListItem> listItem(const QString& line)
{
    static const QRegularExpression marker = MarkdownText::pattern(QStringLiteral(R"(^(\s*)([-*+]|\d{1,9}[.)])(\s+|$))"));
    // Most lines of prose begin with a letter, which neither white space nor a marker is.
    if (!line.isEmpty() && line.front().isLetter() && line.front().unicode() < 0x80)
        return std::nullopt;
    const QRegularExpressionMatch match = marker.match(line);
    if (!match.hasMatch() || isHorizontalRule(MarkdownText::trimmed(line)))
        return std::nullopt;
    const QStringView markerText = match.capturedView(2);
    ListItem item;
    item.indent = MarkdownText::graphemeCount(match.capturedView(1));
    item.ordered = !(markerText.size() == 1 && QStringView(u"-*+").contains(markerText.front()));
    if (item.ordered) {
        bool ok = false;
        const int number = markerText.chopped(1).toInt(&ok);
        item.start = ok ? number : 1;
    }
    item.contentColumn = MarkdownText::graphemeCount(QStringView(line).first(match.capturedEnd()));
    item.text = line.sliced(match.capturedEnd());
    return item;
}

qsizetype writeList(const QStringList& lines, qsizetype first, MarkdownHtmlSink& sink)
{
    return MarkdownBlocks::writeList(lines, first, 0, sink);
}

int leadingSpaces(const QString& line)
{
    int count = 0;
    while (count < line.size() && line[count] == u' ')
        ++count;
    return count;
}

}  // namespace MarkdownReader
