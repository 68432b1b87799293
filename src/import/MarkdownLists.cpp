// Lists of the Markdown reader: items are collected line by line and their
// content is converted again by the block rules, which gives nesting.
#include "MarkdownBlocks.h"
#include "MarkdownText.h"

namespace MarkdownBlocks {
namespace {

using MarkdownText::trimmedView;

// What the item's lines so far end in, which decides whether a line
// indented less than its content may still join it: only the text of an
// open paragraph runs on lazily, and an open fence holds its lines only at
// the item's indent.
class ItemTail {
public:
    // Takes note of a line of the item, without the item's indent.
    void add(QStringView trimmedLine)
    {
        if (fence_) {
            if (MarkdownBlocks::closesCode(trimmedLine, *fence_))
                fence_.reset();
            paragraph_ = false;
        } else if (const auto fence = MarkdownBlocks::codeFence(trimmedLine)) {
            fence_ = fence;
            paragraph_ = false;
        } else {
            paragraph_ = !trimmedLine.isEmpty() && !MarkdownReader::atxHeading(trimmedLine)
                && !MarkdownReader::isHorizontalRule(trimmedLine);
        }
    }
    // Whether a line indented less than the item's content joins it.
    bool takesLazy(QStringView trimmedLine) const
    {
        return paragraph_ && !MarkdownReader::isListItemLine(trimmedLine) && !trimmedLine.startsWith(u'>')
            && !MarkdownReader::atxHeading(trimmedLine) && !MarkdownReader::isHorizontalRule(trimmedLine)
            && !MarkdownBlocks::codeFence(trimmedLine);
    }

private:
    std::optional<MarkdownBlocks::Fence> fence_;
    bool paragraph_ = false;
};

// Makes the lines of one item, in place, from the list's lines from `first`
// on: the first is the text after its marker, the others lose the item's
// indent. Returns the index of the line that ended the item.
qsizetype collectItem(Lines lines, qsizetype first, const MarkdownReader::ListItem& item)
{
    const int column = item.contentColumn;
    lines[first] = item.text;
    ItemTail tail;
    tail.add(trimmedView(item.text));
    qsizetype j = first + 1;
    for (; j < qsizetype(lines.size()); ++j) {
        const QStringView line = lines[j];
        const QStringView trimmedLine = trimmedView(line);
        if (trimmedLine.isEmpty()) {
            // A blank line stays inside the item only when indented text follows.
            const bool indentedTextFollows = j + 1 < qsizetype(lines.size())
                && MarkdownReader::leadingSpaces(lines[j + 1]) >= column && !trimmedView(lines[j + 1]).isEmpty();
            if (!indentedTextFollows)
                break;
            lines[j] = QStringView();
            tail.add(QStringView());
        } else if (MarkdownReader::leadingSpaces(line) < column) {
            // A list item, a quote, a heading, a rule or a fence ends the
            // item, and so does any line once its last block is no paragraph.
            if (!tail.takesLazy(trimmedLine))
                break;
            lines[j] = trimmedLine;  // a lazy continuation line
        } else {
            lines[j] = MarkdownText::dropGraphemes(line, column);
            tail.add(trimmedView(lines[j]));
        }
    }
    return j;
}

// An item's content is blocks; an empty item holds an empty paragraph.
void writeItem(Lines itemLines, int depth, MarkdownHtmlSink& out)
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

qsizetype writeList(Lines lines, qsizetype first, const MarkdownReader::ListItem& head, int depth,
                    MarkdownHtmlSink& out)
{
    using Tag = MarkdownHtmlSink::Tag;
    const int limit = head.contentColumn;
    const bool ordered = head.ordered;
    const auto belongs = [&](const std::optional<MarkdownReader::ListItem>& item) {
        return item && item->indent < limit && item->ordered == ordered && item->mark == head.mark;
    };

    if (ordered)
        out.orderedList(head.start);
    else
        out.start(Tag::Ul);
    const qsizetype end = qsizetype(lines.size());
    qsizetype k = first;
    while (k < end) {
        const auto item = k == first ? std::optional(head) : MarkdownReader::listItem(lines[k]);
        if (!belongs(item))
            break;
        const qsizetype itemStart = k;
        k = collectItem(lines, k, *item);
        writeItem(lines.subspan(size_t(itemStart), size_t(k - itemStart)), depth + 1, out);
        // One blank line between two items of the list is passed over.
        if (k + 1 < end && trimmedView(lines[k]).isEmpty() && belongs(MarkdownReader::listItem(lines[k + 1])))
            ++k;
    }
    out.end(ordered ? Tag::Ol : Tag::Ul);
    return k;
}

}  // namespace MarkdownBlocks

namespace MarkdownReader {

bool isListItemLine(QStringView line)
{
    return listItem(line).has_value();
}

std::optional<ListItem> listItem(QStringView line)
{
    static const QRegularExpression marker = MarkdownText::pattern(QStringLiteral(R"(^(\s*)([-*+]|\d{1,9}[.)])(\s+|$))"));
    // Most lines of prose begin with a letter, which neither white space nor a marker is.
    if (!line.isEmpty() && line.front().isLetter() && line.front().unicode() < 0x80)
        return std::nullopt;
    // The pattern reads the start of the line only (for a long line, reading
    // the whole of it costs far more than the match), and the whole line
    // where the white space may run on past that start.
    qsizetype start = std::min<qsizetype>(line.size(), 256);
    if (start < line.size() && line[start - 1].isHighSurrogate())
        --start;  // not between the halves of a character
    QRegularExpressionMatch match =
        marker.match(line.first(start), 0, QRegularExpression::PartialPreferCompleteMatch);
    if (start < line.size() && (match.hasPartialMatch() || (match.hasMatch() && match.capturedEnd() == start)))
        match = marker.match(line);
    if (!match.hasMatch() || isHorizontalRule(MarkdownText::trimmedView(line)))
        return std::nullopt;
    const QStringView markerText = match.capturedView(2);
    ListItem item;
    item.indent = MarkdownText::graphemeCount(match.capturedView(1));
    item.ordered = !(markerText.size() == 1 && QStringView(u"-*+").contains(markerText.front()));
    item.mark = markerText.back();
    if (item.ordered) {
        bool ok = false;
        const int number = markerText.chopped(1).toInt(&ok);
        item.start = ok ? number : 1;
    }
    item.contentColumn = MarkdownText::graphemeCount(line.first(match.capturedEnd()));
    item.text = line.sliced(match.capturedEnd());
    return item;
}

bool ListItem::mayInterruptParagraph() const
{
    return !MarkdownText::trimmedView(text).isEmpty() && (!ordered || start == 1);
}

qsizetype writeList(const QStringList& lines, qsizetype first, MarkdownHtmlSink& sink)
{
    const auto head = listItem(lines[first]);
    if (!head)
        return first + 1;
    std::vector<QStringView> views(lines.cbegin(), lines.cend());
    return MarkdownBlocks::writeList(views, first, *head, 0, sink);
}

int leadingSpaces(QStringView line)
{
    int count = 0;
    while (count < line.size() && line[count] == u' ')
        ++count;
    return count;
}

}  // namespace MarkdownReader
