// Lists of the Markdown reader: items are collected line by line and their
// content is converted again by the block rules, which gives nesting.
#include "MarkdownBlocks.h"
#include "MarkdownText.h"

namespace MarkdownBlocks {
namespace {

using MarkdownText::trimmedView;

// The text of a line after the list markers it begins with, as in "- 1. text",
// and where that text begins: an item opened inside an item on one line.
// Markers are read by hand and no more of them than may nest, beyond which
// they are text, so that a line of millions of them is not read to its end.
struct AfterMarkers {
    QStringView text;
    int column = 0;       // where the text begins, counted from the start of the line
    bool nested = false;  // whether the line began with a marker
};

qsizetype markerLength(QStringView text)
{
    qsizetype length = 0;
    if (!text.isEmpty() && QStringView(u"-*+").contains(text.front())) {
        length = 1;
    } else {
        while (length < text.size() && length < 9 && text[length].isDigit())
            ++length;
        if (length == 0 || length == text.size() || (text[length] != u'.' && text[length] != u')'))
            return 0;
        ++length;
    }
    return length == text.size() || MarkdownText::isWhite(text[length]) ? length : 0;
}

// `trimmedLine` is the line without the white space that `indent` counts.
AfterMarkers afterMarkers(QStringView trimmedLine, int indent)
{
    QStringView text = trimmedLine;
    for (int markers = 0; markers < MarkdownBlocks::maxNesting; ++markers) {
        const qsizetype length = markerLength(text);
        if (length == 0)
            break;
        text = trimmedView(text.sliced(length));
    }
    if (text.data() == trimmedLine.data())
        return {text, indent, false};
    const qsizetype read = text.isEmpty() ? trimmedLine.size() : text.data() - trimmedLine.data();
    return {text, indent + MarkdownText::graphemeCount(trimmedLine.first(read)), true};
}

// What the item's lines so far end in, which decides whether a line
// indented less than its content may still join it, and whether a blank line
// belongs to it: only the text of an open paragraph runs on lazily, and code
// still open holds every line up to its closing fence, blank ones included.
// Items nested in the item are followed by their content columns, so that
// code opened in one of them is known to end where that item ends.
class ItemTail {
public:
    // Takes note of a line of the item, without the item's indent.
    void add(QStringView line)
    {
        const QStringView trimmedLine = trimmedView(line);
        // White space before the text: spaces, as the caller expanded tabs.
        const int indent = int(trimmedLine.isEmpty() ? line.size() : trimmedLine.data() - line.data());
        if (fence_) {
            if (trimmedLine.isEmpty() || indent >= fenceColumn_) {
                if (MarkdownBlocks::closesCode(trimmedLine, *fence_))
                    fence_.reset();
                return;
            }
            fence_.reset();  // the nested item that held the code ends here
        }
        if (trimmedLine.isEmpty()) {
            paragraph_ = false;
            return;
        }
        if (MarkdownReader::isHorizontalRule(trimmedLine)) {
            closeNestedBeyond(indent);
            paragraph_ = false;
            return;
        }
        const AfterMarkers content = afterMarkers(trimmedLine, indent);
        const bool endsNested = !nestedColumns_.isEmpty() && nestedColumns_.last() > indent;
        if (endsNested && (content.nested || !takesLazy(trimmedLine)))
            closeNestedBeyond(indent);
        if (content.nested)
            nestedColumns_.append(content.column);
        if (const auto fence = MarkdownBlocks::codeFence(content.text)) {
            fence_ = fence;
            fenceColumn_ = content.nested ? content.column : nestedColumns_.isEmpty() ? 0 : nestedColumns_.last();
            paragraph_ = false;
        } else {
            paragraph_ = !content.text.isEmpty() && !MarkdownReader::atxHeading(content.text)
                && !MarkdownReader::isHorizontalRule(content.text);
        }
    }
    bool inCode() const { return fence_.has_value(); }
    // Whether a line indented less than the item's content joins it.
    bool takesLazy(QStringView trimmedLine) const
    {
        return paragraph_ && !MarkdownReader::isListItemLine(trimmedLine) && !trimmedLine.startsWith(u'>')
            && !MarkdownReader::atxHeading(trimmedLine) && !MarkdownReader::isHorizontalRule(trimmedLine)
            && !MarkdownBlocks::codeFence(trimmedLine);
    }

private:
    // A line that does not run on lazily ends the nested items whose content
    // lies right of where it begins.
    void closeNestedBeyond(int indent)
    {
        while (!nestedColumns_.isEmpty() && nestedColumns_.last() > indent)
            nestedColumns_.removeLast();
    }

    std::optional<MarkdownBlocks::Fence> fence_;
    int fenceColumn_ = 0;       // lines left of it end the nested item that holds the code
    QList<int> nestedColumns_;  // content columns of the nested items still open, innermost last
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
    tail.add(item.text);
    qsizetype j = first + 1;
    for (; j < qsizetype(lines.size()); ++j) {
        const QStringView line = lines[j];
        const QStringView trimmedLine = trimmedView(line);
        if (trimmedLine.isEmpty()) {
            // A blank line stays inside the item only when indented text
            // follows, or when it stands in the item's open code.
            const bool indentedTextFollows = j + 1 < qsizetype(lines.size())
                && MarkdownReader::leadingSpaces(lines[j + 1]) >= column && !trimmedView(lines[j + 1]).isEmpty();
            if (!indentedTextFollows && !tail.inCode())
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
            tail.add(lines[j]);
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
