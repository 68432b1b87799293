#include "MarkdownWriter.h"

#include "ActiveContent.h"
#include "CommentStripping.h"
#include "HTMLTree.h"
#include "HtmlBlocks.h"
#include "MarkdownLines.h"
#include "TrimBlanks.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <functional>

namespace {

// A block of the sheet; the editor's pictures stand on lines of their own.
bool isBlock(const HTMLNode& node)
{
    return node.isElement() && (node.name == QLatin1String("img") || HtmlBlocks::isBlock(node));
}

// The leading or trailing run of U+0020 spaces.
QString spaceRun(const QString& text, bool leading)
{
    qsizetype count = 0;
    if (leading) {
        while (count < text.size() && text[count] == u' ')
            ++count;
    } else {
        while (count < text.size() && text[text.size() - 1 - count] == u' ')
            ++count;
    }
    return QString(count, u' ');
}

QString trimNewlines(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == u'\n')
        ++start;
    while (end > start && text[end - 1] == u'\n')
        --end;
    return text.mid(start, end - start);
}

// A list's first number: "start" as a whole decimal number, else 1.
int listStart(const HTMLNode& element)
{
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    const QString start = element.attribute(QStringLiteral("start")).value_or(QString());
    if (!whole.match(start).hasMatch())
        return 1;
    bool ok = false;
    const int value = start.toInt(&ok);
    return ok ? value : 1;
}

void collectRows(const HTMLNode& container, QList<QStringList>& rows)
{
    for (const HTMLNode& child : container.children) {
        if (!child.isElement())
            continue;
        if (child.name == QLatin1String("tr")) {
            QStringList cells;
            for (const HTMLNode& cell : child.children) {
                if (cell.isElement() && (cell.name == QLatin1String("td") || cell.name == QLatin1String("th")))
                    cells.append(markdownTableCell(cell));
            }
            rows.append(cells);
        } else if (child.name == QLatin1String("thead") || child.name == QLatin1String("tbody") ||
                   child.name == QLatin1String("tfoot")) {
            collectRows(child, rows);
        }
    }
}

QString tableRow(QStringList cells, qsizetype columns)
{
    while (cells.size() < columns)
        cells.append(QString());
    return QStringLiteral("| ") + cells.join(QStringLiteral(" | ")) + QStringLiteral(" |");
}

// A run of white space holding a line end is one space in HTML, as the
// writer saw it; in Markdown a line end could start a block, and a blank
// line would end the paragraph.
QString lineEndsAsSpaces(const QString& text)
{
    if (!text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    static const QRegularExpression run(QStringLiteral("[ \\t\\f]*[\\r\\n][ \\t\\f\\r\\n]*"));
    return QString(text).replace(run, QStringLiteral(" "));
}

// Where a line ends in a hard line break; text and code hold no line end
// of their own, so every line end in inline Markdown is one.
const QString hardBreak = QStringLiteral("  \n");

// The marks that open a block at the start of a line: a heading's "#"s, a
// list item's marker (an ordered item's at its delimiter, as a backslash
// before a digit escapes nothing), a rule or setext underline of "-" or
// "=", and a fence of "~". Each is read only when a space or the line's end
// follows, or as a whole line. "*", "_", ">", "`" and "<" are escaped
// wherever they stand.
QString escapedLineStarts(const QString& markdown)
{
    static const QRegularExpression lineStart(
        QStringLiteral("^[ \\t]*(?:(#)#*(?=[ \\t]|$)|([+-])(?=[ \\t]|$)|\\d+([.)])(?=[ \\t]|$)|([-=])[-= \\t]*$|(~)~~)"),
        QRegularExpression::MultilineOption);
    QString result;
    qsizetype copied = 0;
    for (const QRegularExpressionMatch& match : lineStart.globalMatch(markdown)) {
        qsizetype mark = -1;
        for (int group = 1; group <= 5 && mark < 0; ++group)
            mark = match.capturedStart(group);
        result += QStringView(markdown).mid(copied, mark - copied);
        result += u'\\';
        copied = mark;
    }
    result += QStringView(markdown).mid(copied);
    return result;
}

// A fence that no line of the code closes: backticks, or tildes when the
// code holds three backticks; longer than any run of its mark in the code.
QString codeFence(const QString& code)
{
    const QChar mark = code.contains(QLatin1String("```")) ? u'~' : u'`';
    qsizetype longest = 0;
    qsizetype run = 0;
    for (const QChar c : code) {
        run = c == mark ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return QString(std::max<qsizetype>(3, longest + 1), mark);
}

// A heading is one line, and "#"s after a space at its end would close it.
QString headingContent(const QString& content)
{
    static const QRegularExpression closing(QStringLiteral("(?:^|[ \\t])(#)#*[ \\t]*$"));
    QString line = QString(content).replace(hardBreak, QStringLiteral(" "));
    if (const QRegularExpressionMatch match = closing.match(line); match.hasMatch())
        line.insert(match.capturedStart(1), u'\\');
    return line;
}

// An address as a link or image destination: the characters that would end
// it, or open inline HTML in a viewer, percent-encoded as a browser reads
// them.
QString markdownAddress(const QString& address)
{
    QString written;
    written.reserve(address.size());
    for (const QChar c : address) {
        if (c.unicode() <= 0x20 || c == u'<' || c == u'>' || c == u'(' || c == u')')
            written += u'%' + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
        else
            written += c;
    }
    return written;
}

// Inline Markdown between markers: emphasis and links end at a hard line
// break in readers that read a line at a time, so each line gets its own.
QString eachLine(const QString& content, const std::function<QString(const QString&)>& wrap)
{
    if (!content.contains(u'\n'))
        return wrap(content);
    QStringList lines = content.split(hardBreak);
    for (QString& line : lines)
        line = wrap(line);
    return lines.join(hardBreak);
}

}  // namespace

QString markdownDocument(const QString& bodyHTML)
{
    const QList<HTMLNode> nodes = HTMLTree::withoutHiddenText(HTMLTree::parse(stripCommentsAndAnnotations(bodyHTML)));
    const QString markdown = markdownBlocks(nodes).trimmed();
    return markdown.isEmpty() ? markdown : markdown + u'\n';
}

namespace {

void writeBlocks(const QList<HTMLNode>& nodes, MarkdownLines& out);

bool isHeading(const QString& name)
{
    return name.size() == 2 && name[0] == u'h' && name[1] >= u'1' && name[1] <= u'6';
}

// A block that holds no other blocks, written as a string of its own
// lines; nothing when it holds no text.
bool isLeafBlock(const HTMLNode& element)
{
    static const QSet<QString> names{QStringLiteral("p"),   QStringLiteral("pre"),   QStringLiteral("hr"),
                                     QStringLiteral("img"), QStringLiteral("table"), QStringLiteral("meta")};
    return isHeading(element.name) || names.contains(element.name)
           || element.attribute(QStringLiteral("data-latex")).has_value();
}

std::optional<QString> leafText(const HTMLNode& element)
{
    const QString& name = element.name;
    if (isHeading(name)) {
        const QString content = headingContent(markdownInline(element.children).trimmed());
        if (content.isEmpty())
            return std::nullopt;
        return QString(name[1].digitValue(), u'#') + u' ' + content;
    }
    if (name == QLatin1String("p"))
        return escapedLineStarts(markdownInline(element.children).trimmed());
    if (name == QLatin1String("pre")) {
        const QString text = trimNewlines(element.textContent());
        const QString fence = codeFence(text);
        return fence + u'\n' + text + u'\n' + fence;
    }
    if (name == QLatin1String("hr"))
        return QStringLiteral("---");
    if (name == QLatin1String("img"))
        return markdownImage(element);
    if (name == QLatin1String("table"))
        return markdownTable(element);
    if (name == QLatin1String("meta"))
        return std::nullopt;
    // The editor's equation block holds its formula three times (MathML,
    // source, typeset copy): its source is written once, as text.
    return escapedLineStarts(markdownEscape(element.attribute(QStringLiteral("data-latex")).value_or(QString())));
}

void writeList(const HTMLNode& element, bool ordered, MarkdownLines& out)
{
    int number = listStart(element);
    for (const HTMLNode& item : element.children) {
        if (!item.isElement() || item.name != QLatin1String("li"))
            continue;
        out.openListItem(ordered ? QString::number(number) + QStringLiteral(". ") : QStringLiteral("- "));
        ++number;
        writeBlocks(item.children, out);
        out.close();
    }
}

void writeBlock(const HTMLNode& element, MarkdownLines& out)
{
    const QString& name = element.name;
    if (name == QLatin1String("blockquote")) {
        out.openQuote();
        writeBlocks(element.children, out);
        out.close();
    } else if (name == QLatin1String("ul") || name == QLatin1String("ol")) {
        writeList(element, name == QLatin1String("ol"), out);
    } else if (!isLeafBlock(element)) {
        writeBlocks(element.children, out);
    } else if (const std::optional<QString> text = leafText(element); text && !text->isEmpty()) {
        out.lines(*text);
    }
}

// Blocks one blank line apart; runs of inline nodes between them are
// paragraphs of their own.
void writeBlocks(const QList<HTMLNode>& nodes, MarkdownLines& out)
{
    QList<HTMLNode> pending;
    bool wroteAny = false;
    const auto write = [&](const std::function<void()>& block) {
        const qsizetype before = out.written();
        if (wroteAny)
            out.separate();
        block();
        if (out.written() != before)
            wroteAny = true;
        else
            out.cancelSeparation();
    };
    const auto flush = [&] {
        if (pending.isEmpty())
            return;
        const QString text = escapedLineStarts(markdownInline(pending).trimmed());
        pending.clear();
        if (!text.isEmpty())
            write([&] { out.lines(text); });
    };
    for (const HTMLNode& node : nodes) {
        if (!isBlock(node)) {
            pending.append(node);
            continue;
        }
        flush();
        write([&] { writeBlock(node, out); });
    }
    flush();
    out.cancelSeparation();
}

}  // namespace

QString markdownBlocks(const QList<HTMLNode>& nodes)
{
    MarkdownLines out;
    writeBlocks(nodes, out);
    return out.text();
}

std::optional<QString> markdownBlock(const HTMLNode& element)
{
    MarkdownLines out;
    writeBlock(element, out);
    if (out.written() == 0)
        return std::nullopt;
    return out.text();
}

QString markdownList(const HTMLNode& element, bool ordered)
{
    MarkdownLines out;
    writeList(element, ordered, out);
    return out.text();
}

std::optional<QString> markdownTable(const HTMLNode& element)
{
    QList<QStringList> rows;
    collectRows(element, rows);
    if (rows.isEmpty())
        return std::nullopt;
    qsizetype columns = 0;
    for (const QStringList& row : rows)
        columns = std::max(columns, row.size());
    QStringList lines{tableRow(rows.first(), columns), u'|' + QStringLiteral(" --- |").repeated(columns)};
    for (qsizetype i = 1; i < rows.size(); ++i)
        lines.append(tableRow(rows[i], columns));
    return lines.join(u'\n');
}

QString markdownTableCell(const HTMLNode& cell)
{
    QList<HTMLNode> content;
    for (const HTMLNode& child : cell.children) {
        if (child.isElement() && child.name == QLatin1String("p")) {
            content.append(HTMLNode::makeText(QStringLiteral(" ")));
            content += child.children;
        } else {
            content.append(child);
        }
    }
    return markdownInline(content).trimmed().replace(u'|', QStringLiteral("\\|")).replace(u'\n', u' ');
}

QString markdownInline(const QList<HTMLNode>& nodes)
{
    QString text;
    for (const HTMLNode& node : nodes)
        text += markdownInline(node);
    return text;
}

QString markdownInline(const HTMLNode& node)
{
    if (node.isText())
        return markdownEscape(lineEndsAsSpaces(node.text).replace(QChar(0x00A0), u' '));
    const QString& name = node.name;
    if (name == QLatin1String("code")) {
        // A code span holds no markup: formatting inside the code (a link on
        // part of it, bold code from elsewhere) is written around code spans
        // of the text it holds, as the editor itself nests them.
        const bool holdsFormatting =
            std::any_of(node.children.cbegin(), node.children.cend(), [](const HTMLNode& child) { return child.isElement(); });
        if (!holdsFormatting) {
            const QString text = lineEndsAsSpaces(node.textContent());
            if (text.isEmpty())
                return {};
            const QString delimiter = text.contains(u'`') ? QStringLiteral("``") : QStringLiteral("`");
            return delimiter + text + delimiter;
        }
        QString text;
        for (const HTMLNode& child : node.children) {
            if (child.isText())
                text += markdownInline(HTMLNode::makeElement(name, {}, {child}));
            else
                text += markdownInline(HTMLNode::makeElement(child.name, child.attributes,
                                                             {HTMLNode::makeElement(name, {}, child.children)}));
        }
        return text;
    }
    if (name == QLatin1String("br"))
        return QStringLiteral("  \n");
    if (name == QLatin1String("img"))
        return markdownImage(node).value_or(QString());

    const QString content = markdownInline(node.children);
    const auto wrapped = [&](const QString& marker) {
        return eachLine(content, [&](const QString& line) { return markdownWrap(line, marker); });
    };
    if (name == QLatin1String("strong") || name == QLatin1String("b"))
        return wrapped(QStringLiteral("**"));
    if (name == QLatin1String("em") || name == QLatin1String("i"))
        return wrapped(QStringLiteral("*"));
    if (name == QLatin1String("s") || name == QLatin1String("strike") || name == QLatin1String("del"))
        return wrapped(QStringLiteral("~~"));
    if (name == QLatin1String("mark"))
        return wrapped(QStringLiteral("=="));
    if (name == QLatin1String("u"))
        return eachLine(content, [](const QString& line) {
            return line.isEmpty() ? QString() : QStringLiteral("<u>") + line + QStringLiteral("</u>");
        });
    if (name == QLatin1String("a")) {
        const QString href = node.attribute(QStringLiteral("href")).value_or(QString());
        if (href.isEmpty() || ActiveContent::isScriptUrl(href))
            return content;
        const QString address = markdownAddress(href);
        return eachLine(content, [&](const QString& line) {
            return line.isEmpty() ? QString() : u'[' + line + QStringLiteral("](") + address + u')';
        });
    }
    return content;
}

QString markdownEscape(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\': case u'`': case u'*': case u'_': case u'[': case u']': case u'<': case u'>':
            escaped += u'\\';
            break;
        default:
            break;
        }
        escaped += c;
    }
    return escaped;
}

QString markdownWrap(const QString& content, const QString& marker)
{
    const QString core = trimBlanks(content);
    if (core.isEmpty())
        return content;
    return spaceRun(content, true) + marker + core + marker + spaceRun(content, false);
}

std::optional<QString> markdownImage(const HTMLNode& element)
{
    const QString source = element.attribute(QStringLiteral("src")).value_or(QString());
    if (source.isEmpty() || ActiveContent::isScriptUrl(source))
        return std::nullopt;
    const QString alt =
        lineEndsAsSpaces(element.attribute(QStringLiteral("alt")).value_or(QString())).replace(u']', QStringLiteral("\\]"));
    return QStringLiteral("![") + alt + QStringLiteral("](") + markdownAddress(source) + u')';
}
