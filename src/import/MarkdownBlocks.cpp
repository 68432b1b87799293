// Block rules of the Markdown reader, tried in a fixed order for each line.
#include "MarkdownBlocks.h"

#include "HtmlBounds.h"
#include "HtmlEscape.h"
#include "MarkdownHtmlBounds.h"
#include "MarkdownHtmlTree.h"
#include "MarkdownText.h"

namespace MarkdownBlocks {
namespace {

using MarkdownText::trimmedView;
using Tag = MarkdownHtmlSink::Tag;

qsizetype runLength(QStringView text, QChar mark)
{
    qsizetype length = 0;
    while (length < text.size() && text[length] == mark)
        ++length;
    return length;
}

}  // namespace

std::optional<Fence> codeFence(QStringView trimmedLine)
{
    if (trimmedLine.isEmpty() || (trimmedLine.front() != u'`' && trimmedLine.front() != u'~'))
        return std::nullopt;
    const QChar mark = trimmedLine.front();
    const qsizetype length = runLength(trimmedLine, mark);
    if (length < 3 || (mark == u'`' && trimmedLine.sliced(length).contains(u'`')))
        return std::nullopt;
    return Fence{mark, length};
}

bool closesCode(QStringView trimmedLine, const Fence& fence)
{
    return trimmedLine.size() >= fence.length && MarkdownText::consistsOnlyOf(trimmedLine, fence.mark);
}

namespace {

// The pending paragraph: raw lines that become one "p" element.
class Paragraph {
public:
    void add(QStringView line) { lines_.append(line); }
    bool isEmpty() const { return lines_.isEmpty(); }
    // Each block that ends a paragraph calls this before writing its own output, which keeps the
    // output in document order; with no lines pending it writes nothing.
    void flushInto(MarkdownHtmlSink& out)
    {
        if (lines_.isEmpty())
            return;
        out.start(Tag::P);
        MarkdownReader::writeParagraph(lines_, out);
        out.end(Tag::P);
        lines_.clear();
    }

private:
    QList<QStringView> lines_;
};

// Fenced code: the lines after the opening fence up to the closing one, or to
// the end when it is missing. Returns the index after the closing line.
qsizetype fencedCode(Lines lines, qsizetype opening, const Fence& fence, MarkdownHtmlSink& out)
{
    const qsizetype end = qsizetype(lines.size());
    QString code;
    qsizetype i = opening + 1;
    // Only the test for the closing fence trims the line; the code keeps its indent. With the
    // opening fence at 0, code at 1 and 2 and the closing fence at 3, the text is "a\nb", without
    // a line feed at either end, and the result is 4.
    for (; i < end && !closesCode(trimmedView(lines[i]), fence); ++i) {
        if (i > opening + 1)
            code += u'\n';
        code += lines[i];
    }
    out.start(Tag::Pre);
    out.start(Tag::Code);
    out.text(HtmlEscape::text(code));
    out.end(Tag::Code);
    out.end(Tag::Pre);
    return i < end ? i + 1 : i;
}

// A setext heading: a lone paragraph line underlined with "=" or "-".
int setextLevel(QStringView trimmedLine, QStringView underline)
{
    const QStringView u = trimmedView(underline);
    if (!u.isEmpty() && MarkdownText::consistsOnlyOf(u, u'='))
        return 1;
    // A single "-" is not enough for an underline. A line that is itself a rule is no heading text
    // either: "***" above "---" gives two rules.
    if (u.size() >= 2 && MarkdownText::consistsOnlyOf(u, u'-') && !MarkdownReader::isHorizontalRule(trimmedLine))
        return 2;
    return 0;
}

void heading(int level, const QString& content, MarkdownHtmlSink& out)
{
    // Relies on the tags H1 to H6 standing next to each other in that order, and on a level from 1
    // to 6.
    const Tag tag = Tag(int(Tag::H1) + level - 1);
    out.start(tag);
    MarkdownReader::writeInline(content, out);
    out.end(tag);
}

// A block quote: the lines that begin with ">", without that mark and one
// space after it. Returns the index after the quote.
qsizetype blockQuote(Lines lines, qsizetype first, int depth, MarkdownHtmlSink& out)
{
    qsizetype i = first;
    for (; i < qsizetype(lines.size()); ++i) {
        const QStringView line = trimmedView(lines[i]);
        if (!line.startsWith(u'>'))
            break;
        // Only one mark goes for each level: "> > a" becomes "> a", which the nested write then
        // reads as a quote of its own. A line without the mark ends the quote, even where its
        // paragraph would seem to go on.
        lines[i] = line.sliced(line.startsWith(u"> ") ? 2 : 1);
    }
    out.start(Tag::Blockquote);
    write(lines.subspan(size_t(first), size_t(i - first)), depth + 1, out);
    out.end(Tag::Blockquote);
    return i;
}

// A pipe table: the header line, the separator, then every following line
// with a "|" in it. Returns the index after the table.
qsizetype table(Lines lines, qsizetype header, MarkdownHtmlSink& out)
{
    QList<QStringList> rows{MarkdownReader::tableCells(lines[header].toString())};
    // Skips the separator, which the caller has already checked. A blank line or one without "|"
    // ends the table and is left for the caller.
    qsizetype i = header + 2;
    for (; i < qsizetype(lines.size()) && lines[i].contains(u'|') && !trimmedView(lines[i]).isEmpty(); ++i)
        rows.append(MarkdownReader::tableCells(lines[i].toString()));
    MarkdownReader::writeTable(rows, out);
    return i;
}

}  // namespace

// Takes the line at i, tries each rule on it and lets the first that fits write its block and move
// i past it; a line that none takes joins the pending paragraph. The order of the rules matters,
// since one line can fit several. Each branch must move i forward, or the loop would not end, and
// must flush the paragraph before it writes.
void write(Lines lines, int depth, MarkdownHtmlSink& out)
{
    const bool nestingAllowed = depth < maxNesting;
    Paragraph paragraph;
    const qsizetype end = qsizetype(lines.size());
    qsizetype i = 0;
    while (i < end) {
        const QStringView line = lines[i];
        const QStringView trimmedLine = trimmedView(line);
        const bool hasNext = i + 1 < end;

        if (trimmedLine.isEmpty()) {
            paragraph.flushInto(out);
            ++i;
            continue;
        }
        if (const std::optional<Fence> fence = codeFence(trimmedLine)) {
            paragraph.flushInto(out);
            i = fencedCode(lines, i, *fence, out);
            continue;
        }
        if (const auto atx = MarkdownReader::atxHeading(trimmedLine)) {
            paragraph.flushInto(out);
            heading(atx->level, atx->content, out);
            ++i;
            continue;
        }
        // Only a paragraph's first line can become such a heading. For "a", "b", "---" the first
        // two lines stay a paragraph and the third becomes a rule.
        if (paragraph.isEmpty() && hasNext) {
            const int level = setextLevel(trimmedLine, lines[i + 1]);
            // Keeps "- a" above "---" a list item instead of a heading.
            if (level && !MarkdownReader::isListItemLine(line)) {
                heading(level, trimmedLine.toString(), out);
                i += 2;
                continue;
            }
        }
        // Tested before list items, because a rule such as "* * *" also starts with a mark that
        // lists use.
        if (MarkdownReader::isHorizontalRule(trimmedLine)) {
            paragraph.flushInto(out);
            out.start(Tag::Hr);
            ++i;
            continue;
        }
        if (nestingAllowed && trimmedLine.startsWith(u'>')) {
            paragraph.flushInto(out);
            i = blockQuote(lines, i, depth, out);
            continue;
        }
        if (nestingAllowed) {
            const auto item = MarkdownReader::listItem(line);
            // With a paragraph pending, an item that may not interrupt it falls through to the
            // rules below and can end up as paragraph text.
            if (item && (paragraph.isEmpty() || item->mayInterruptParagraph())) {
                paragraph.flushInto(out);
                i = writeList(lines, i, *item, depth, out);
                continue;
            }
        }
        if (hasNext && line.contains(u'|') && MarkdownReader::isTableSeparator(lines[i + 1])) {
            paragraph.flushInto(out);
            i = table(lines, i, out);
            continue;
        }
        if (trimmedLine.startsWith(u"![")) {
            if (auto image = MarkdownReader::imageLine(trimmedLine.toString())) {
                paragraph.flushInto(out);
                out.image(std::move(image->src), std::move(image->alt));
                ++i;
                continue;
            }
        }
        paragraph.add(line);
        ++i;
    }
    paragraph.flushInto(out);
}

}  // namespace MarkdownBlocks

namespace MarkdownReader {

QString html(const QStringList& lines)
{
    qsizetype characters = 0;
    // Counts one more for each line's end, so that even empty lines add to the budget.
    for (const QString& line : lines)
        characters += line.size() + 1;
    MarkdownHtmlTree tree;
    MarkdownHtmlBounds bounded(tree, HtmlBounds::reopenBudget(characters));
    write(lines, bounded);
    return tree.html();
}

void write(const QStringList& lines, MarkdownHtmlSink& sink)
{
    // The blocks shorten these views in place while the strings they point into stay unchanged, so
    // the lines must outlive the conversion.
    std::vector<QStringView> views(lines.cbegin(), lines.cend());
    MarkdownBlocks::write(views, 0, sink);
}

std::optional<AtxHeading> atxHeading(QStringView trimmedLine)
{
    static const QRegularExpression closingHashes = MarkdownText::pattern(QStringLiteral(R"(\s+#+$)"));
    qsizetype level = 0;
    while (level < trimmedLine.size() && trimmedLine[level] == u'#')
        ++level;
    if (level == 0 || level > 6)
        return std::nullopt;
    const QStringView rest = trimmedLine.sliced(level);
    // The marks need a space or the line's end after them: "#tag" is no heading, while "##" alone
    // is an empty one.
    if (!rest.isEmpty() && rest.front() != u' ')
        return std::nullopt;
    QString content = MarkdownText::trimmed(rest);
    // For "## Title ##" the content is "Title ##" and loses " ##". For "# ##" it is "##", which
    // has no space in front for the pattern to match, so the second branch empties it.
    if (const QRegularExpressionMatch closing = closingHashes.match(content); closing.hasMatch())
        content.remove(closing.capturedStart(), closing.capturedLength());
    else if (MarkdownText::consistsOnlyOf(content, u'#'))
        content.clear();
    return AtxHeading{int(level), content};
}

bool isHorizontalRule(QStringView trimmedLine)
{
    // Three or more of one of the marks, with nothing but spaces between them.
    qsizetype marks = 0;
    QChar mark;
    for (const QChar c : trimmedLine) {
        if (c == u' ')
            continue;
        if (marks == 0 && c != u'-' && c != u'*' && c != u'_')
            return false;
        // The first mark sets the one that the others must match: "- - -" counts three, while
        // "--*" fails at the "*".
        if (marks > 0 && c != mark)
            return false;
        mark = c;
        ++marks;
    }
    return marks > 2;
}

std::optional<ImageLine> imageLine(const QString& trimmedLine)
{
    // The pattern spans the whole line, so an image with words after it stays paragraph text. The
    // address holds no space or ")", and a quoted title is accepted but not captured.
    static const QRegularExpression image = MarkdownText::pattern(QStringLiteral(R"(^!\[([^\]]*)\]\(([^)\s]+)(?:\s+"[^"]*")?\)$)"));
    static const QRegularExpression backslashEscape = MarkdownText::pattern(QStringLiteral(R"(\\(.))"));
    const QRegularExpressionMatch match = image.match(trimmedLine);
    if (!match.hasMatch())
        return std::nullopt;
    // Backslashes go before escaping, so "a\*b" gives "a*b"; the address keeps its own.
    const QString alt = match.captured(1).replace(backslashEscape, QStringLiteral("\\1"));
    return ImageLine{HtmlEscape::attribute(match.capturedView(2)), HtmlEscape::attribute(alt)};
}

}  // namespace MarkdownReader
