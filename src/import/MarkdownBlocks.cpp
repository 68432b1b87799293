// Block rules of the Markdown reader, tried in a fixed order for each line.
#include "MarkdownBlocks.h"

#include "HtmlEscape.h"
#include "HtmlSanitizer.h"
#include "MarkdownText.h"

namespace MarkdownBlocks {
namespace {

using MarkdownText::trimmed;

// The pending paragraph: raw lines that become one "p" element.
class Paragraph {
public:
    void add(const QString& line) { lines_.append(line); }
    bool isEmpty() const { return lines_.isEmpty(); }
    void flushInto(QString& out)
    {
        if (lines_.isEmpty())
            return;
        out += u"<p>" + MarkdownReader::paragraphHTML(lines_) + u"</p>";
        lines_.clear();
    }

private:
    QStringList lines_;
};

QStringView codeFence(QStringView trimmedLine)
{
    if (trimmedLine.startsWith(u"```"))
        return u"```";
    if (trimmedLine.startsWith(u"~~~"))
        return u"~~~";
    return {};
}

// Fenced code: the lines after the opening fence up to the closing one, or to
// the end when it is missing. Returns the index after the closing line.
qsizetype fencedCode(const QStringList& lines, qsizetype opening, QStringView fence, QString& out)
{
    QStringList code;
    qsizetype i = opening + 1;
    while (i < lines.size() && !trimmed(lines[i]).startsWith(fence))
        code.append(lines[i++]);
    out += u"<pre><code>" + HtmlEscape::text(code.join(u'\n')) + u"</code></pre>";
    return i < lines.size() ? i + 1 : i;
}

// A setext heading: a lone paragraph line underlined with "=" or "-".
int setextLevel(const QString& trimmedLine, const QString& underline)
{
    const QString u = trimmed(underline);
    if (!u.isEmpty() && MarkdownText::consistsOnlyOf(u, u'='))
        return 1;
    if (u.size() >= 2 && MarkdownText::consistsOnlyOf(u, u'-') && !MarkdownReader::isHorizontalRule(trimmedLine))
        return 2;
    return 0;
}

QString heading(int level, const QString& content)
{
    const QString tag = u'h' + QString::number(level);
    return u'<' + tag + u'>' + MarkdownReader::inlineHTML(content) + u"</" + tag + u'>';
}

// A block quote: the lines that begin with ">", without that mark and one
// space after it. Returns the index after the quote.
qsizetype blockQuote(const QStringList& lines, qsizetype first, int depth, QString& out)
{
    QStringList kept;
    qsizetype i = first;
    for (; i < lines.size(); ++i) {
        const QString line = trimmed(lines[i]);
        if (!line.startsWith(u'>'))
            break;
        kept.append(line.sliced(line.startsWith(u"> ") ? 2 : 1));
    }
    out += u"<blockquote>" + html(kept, depth + 1) + u"</blockquote>";
    return i;
}

// A pipe table: the header line, the separator, then every following line
// with a "|" in it. Returns the index after the table.
qsizetype table(const QStringList& lines, qsizetype header, QString& out)
{
    QList<QStringList> rows{MarkdownReader::tableCells(lines[header])};
    qsizetype i = header + 2;
    for (; i < lines.size() && lines[i].contains(u'|') && !trimmed(lines[i]).isEmpty(); ++i)
        rows.append(MarkdownReader::tableCells(lines[i]));
    out += MarkdownReader::tableHTML(rows);
    return i;
}

}  // namespace

QString html(const QStringList& lines, int depth)
{
    const bool nestingAllowed = depth < maxNesting;
    QString out;
    Paragraph paragraph;
    qsizetype i = 0;
    while (i < lines.size()) {
        const QString& line = lines[i];
        const QString trimmedLine = trimmed(line);
        const bool hasNext = i + 1 < lines.size();

        if (trimmedLine.isEmpty()) {
            paragraph.flushInto(out);
            ++i;
            continue;
        }
        if (const QStringView fence = codeFence(trimmedLine); !fence.isEmpty()) {
            paragraph.flushInto(out);
            i = fencedCode(lines, i, fence, out);
            continue;
        }
        if (const auto atx = MarkdownReader::atxHeading(trimmedLine)) {
            paragraph.flushInto(out);
            out += heading(atx->level, atx->content);
            ++i;
            continue;
        }
        if (paragraph.isEmpty() && hasNext && !MarkdownReader::isListItemLine(line)) {
            if (const int level = setextLevel(trimmedLine, lines[i + 1])) {
                out += heading(level, trimmedLine);
                i += 2;
                continue;
            }
        }
        if (MarkdownReader::isHorizontalRule(trimmedLine)) {
            paragraph.flushInto(out);
            out += u"<hr>";
            ++i;
            continue;
        }
        if (nestingAllowed && trimmedLine.startsWith(u'>')) {
            paragraph.flushInto(out);
            i = blockQuote(lines, i, depth, out);
            continue;
        }
        if (nestingAllowed && MarkdownReader::isListItemLine(line)) {
            paragraph.flushInto(out);
            const MarkdownReader::ListHTML list = listHTML(lines, i, depth);
            out += list.html;
            i = list.next;
            continue;
        }
        if (hasNext && line.contains(u'|') && MarkdownReader::isTableSeparator(lines[i + 1])) {
            paragraph.flushInto(out);
            i = table(lines, i, out);
            continue;
        }
        if (trimmedLine.startsWith(u"![")) {
            if (const auto image = MarkdownReader::imageLineHTML(trimmedLine)) {
                paragraph.flushInto(out);
                out += *image;
                ++i;
                continue;
            }
        }
        paragraph.add(line);
        ++i;
    }
    paragraph.flushInto(out);
    return out;
}

}  // namespace MarkdownBlocks

namespace MarkdownReader {

QString html(const QStringList& lines)
{
    return HtmlSanitizer::sanitize(MarkdownBlocks::html(lines, 0));
}

QString paragraphHTML(const QStringList& lines)
{
    QString out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        const bool last = i + 1 == lines.size();
        bool hardBreak = false;
        if (!last) {
            if (line.endsWith(u'\\')) {
                hardBreak = true;
                line.chop(1);
            } else {
                hardBreak = line.endsWith(u"  ");
            }
        }
        out += inlineHTML(MarkdownText::trimmed(line));
        if (!last)
            out += hardBreak ? u"<br>" : u" ";
    }
    return out;
}

std::optional<AtxHeading> atxHeading(const QString& trimmedLine)
{
    static const QRegularExpression closingHashes = MarkdownText::pattern(QStringLiteral(R"(\s+#+$)"));
    qsizetype level = 0;
    while (level < trimmedLine.size() && trimmedLine[level] == u'#')
        ++level;
    if (level == 0 || level > 6)
        return std::nullopt;
    const QStringView rest = QStringView(trimmedLine).sliced(level);
    if (!rest.isEmpty() && rest.front() != u' ')
        return std::nullopt;
    QString content = MarkdownText::trimmed(rest);
    if (const QRegularExpressionMatch closing = closingHashes.match(content); closing.hasMatch())
        content.remove(closing.capturedStart(), closing.capturedLength());
    else if (MarkdownText::consistsOnlyOf(content, u'#'))
        content.clear();
    return AtxHeading{int(level), content};
}

bool isHorizontalRule(const QString& trimmedLine)
{
    const QString marks = QString(trimmedLine).remove(u' ');
    if (marks.size() <= 2)
        return false;
    const QChar first = marks.front();
    return (first == u'-' || first == u'*' || first == u'_') && MarkdownText::consistsOnlyOf(marks, first);
}

std::optional<QString> imageLineHTML(const QString& trimmedLine)
{
    static const QRegularExpression image = MarkdownText::pattern(QStringLiteral(R"(^!\[([^\]]*)\]\(([^)\s]+)(?:\s+"[^"]*")?\)$)"));
    static const QRegularExpression backslashEscape = MarkdownText::pattern(QStringLiteral(R"(\\(.))"));
    const QRegularExpressionMatch match = image.match(trimmedLine);
    if (!match.hasMatch())
        return std::nullopt;
    const QString alt = match.captured(1).replace(backslashEscape, QStringLiteral("\\1"));
    return u"<img src=\"" + HtmlEscape::attribute(match.capturedView(2)) + u"\" alt=\"" + HtmlEscape::attribute(alt) + u"\">";
}

}  // namespace MarkdownReader
