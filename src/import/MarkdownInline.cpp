// The inline conversion of the Markdown reader: a fixed sequence of passes
// over one line, heading, cell or paragraph.
#include "HtmlEscape.h"
#include "MarkdownEmphasis.h"
#include "MarkdownPlaceholders.h"
#include "MarkdownReader.h"
#include "MarkdownText.h"

#include <QHash>

#include <algorithm>
#include <functional>

namespace MarkdownReader {
namespace {

using Replacement = std::function<QString(const QRegularExpressionMatch&)>;

// One pass: every match, left to right and without overlap, is replaced.
// `required` is a text every match holds, which spares the search where it
// is missing.
QString replaceAll(const QString& text, QStringView required, const QRegularExpression& expression, const Replacement& replace)
{
    if (!MarkdownText::holds(text, required))
        return text;
    QRegularExpressionMatchIterator matches = expression.globalMatch(text);
    if (!matches.hasNext())
        return text;
    QString out;
    out.reserve(text.size() + text.size() / 4);
    qsizetype copied = 0;
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        out += QStringView(text).sliced(copied, match.capturedStart() - copied);
        out += replace(match);
        copied = match.capturedEnd();
    }
    out += QStringView(text).sliced(copied);
    return out;
}

// Code spans, read left to right as escapes and code spans share the text:
// a backslash escapes the character after it, so an escaped backtick opens
// nothing; a run of backticks opens a span, and the next run of the same
// length closes it, whatever stands before that run, as a backslash inside
// a span is text. A run without a partner stays text. The runs of each
// length are found once, so a text of runs that never close takes
// linear time.
QString replaceCodeSpans(const QString& text, const std::function<QString(QStringView)>& replace)
{
    struct Run {
        qsizetype start;
        qsizetype length;
    };
    QList<Run> runs;
    QHash<qsizetype, QList<qsizetype>> runsOfLength;  // indices into runs, in the order of the text
    for (qsizetype at = text.indexOf(u'`'); at >= 0;) {
        qsizetype end = at;
        while (end < text.size() && text[end] == u'`')
            ++end;
        runsOfLength[end - at].append(runs.size());
        runs.append({at, end - at});
        at = text.indexOf(u'`', end);
    }
    if (runs.size() < 2)
        return text;
    // The first run of `length` after the run at `index`, or -1.
    const auto partnerOf = [&](qsizetype index, qsizetype length) -> qsizetype {
        const auto found = runsOfLength.constFind(length);
        if (found == runsOfLength.constEnd())
            return -1;
        const auto after = std::upper_bound(found->cbegin(), found->cend(), index);
        return after == found->cend() ? -1 : *after;
    };
    QString out;
    qsizetype copied = 0;
    qsizetype next = 0;  // the first run not yet read
    for (qsizetype at = 0; at < text.size() && next < runs.size(); ++at) {
        const Run& run = runs[next];
        qsizetype openStart = at;
        if (text[at] == u'\\') {
            ++at;  // the escaped character, or a backslash before text
            if (at != run.start)
                continue;
            openStart = at + 1;  // an escaped backtick: the rest of its run may open a span
        } else if (at != run.start) {
            continue;
        }
        const qsizetype openLength = run.start + run.length - openStart;
        const qsizetype partner = openLength > 0 ? partnerOf(next, openLength) : -1;
        if (partner < 0) {
            at = run.start + run.length - 1;
            ++next;
            continue;
        }
        const Run& close = runs[partner];
        const qsizetype contentStart = run.start + run.length;
        out += QStringView(text).sliced(copied, openStart - copied);
        out += replace(QStringView(text).sliced(contentStart, close.start - contentStart));
        copied = close.start + close.length;
        at = copied - 1;
        next = partner + 1;
    }
    if (copied == 0)
        return text;
    out += QStringView(text).sliced(copied);
    return out;
}

// The text of a code span: one space comes off each end only where both ends
// have one and the text is not all spaces, so that "`` `x` ``" holds "`x`"
// while the space in "the `lamp `lights" stays between the words.
QString codeSpanText(QString content)
{
    const bool padded = content.size() >= 2 && content.front() == u' ' && content.back() == u' ';
    if (padded && !MarkdownText::consistsOnlyOf(content, u' ')) {
        content.chop(1);
        content.remove(0, 1);
    }
    return content;
}

// An optional link or image title: white space, then a quoted text. Accepted
// and dropped.
#define TW_MARKDOWN_TITLE R"((?:\s+"[^"]*")?)"

// The passes over one line, heading, cell or paragraph. A paragraph's lines
// are joined by a space, or by the tag of a line break where the line ends
// in a hard break; a backslash that makes one stands before that tag. The
// result holds placeholders of fragments and the characters of the tags.
QString convert(const QString& line, MarkdownPlaceholders& placeholders)
{
    using MarkdownText::pattern;
    using Mark = MarkdownPlaceholders::Mark;
    using Overflow = MarkdownPlaceholders::Overflow;
    static const QRegularExpression backslashEscape = pattern(QStringLiteral(R"(\\([\\`*_{}\[\]()#+\-.!|<>~=]))"));
    static const QRegularExpression autoLink = pattern(QStringLiteral(R"(<(https?://[^\s>]+)>)"));
    static const QRegularExpression underlineOrBreak = pattern(QStringLiteral(R"(<u>|</u>|<br\s*/?>)"));
    static const QRegularExpression image = pattern(QStringLiteral(R"(!\[([^\]]*)\]\(([^)\s]+))" TW_MARKDOWN_TITLE R"(\))"));
    static const QRegularExpression link = pattern(QStringLiteral(R"(\[([^\]]+)\]\(([^)\s]+))" TW_MARKDOWN_TITLE R"(\))"));
    const auto mark = [&](Mark m) { return placeholders.mark(m); };

    const QString lineBreak = mark(Mark::Br);
    QString text = replaceCodeSpans(line, [&](QStringView content) -> QString {
        // Inside code a line end is a space, and a backslash before it is text.
        const QString code = HtmlEscape::text(codeSpanText(content.toString().replace(lineBreak, QStringLiteral(" "))));
        return placeholders.setAside(mark(Mark::CodeOpen) + code + mark(Mark::CodeClose), code, Overflow::AsMarkup);
    });
    if (text.contains(lineBreak))
        text.replace(u'\\' + lineBreak, lineBreak);
    text = replaceAll(text, u"\\", backslashEscape, [&](const QRegularExpressionMatch& m) -> QString {
        const QString character = HtmlEscape::text(m.capturedView(1));
        return placeholders.setAside(character, character, Overflow::AsMarkup);
    });
    text = replaceAll(text, u"<http", autoLink, [&](const QRegularExpressionMatch& m) -> QString {
        const QString address = HtmlEscape::text(m.capturedView(1));
        return placeholders.setAside(mark(Mark::LinkOpen) + placeholders.attributeValue(address) + mark(Mark::LinkAddressEnd)
                + address + mark(Mark::LinkClose),
            address, Overflow::AsMarkup);
    });
    text = replaceAll(text, u"<", underlineOrBreak, [&](const QRegularExpressionMatch& m) -> QString {
        const QStringView tag = m.capturedView(0);
        const Mark tagMark = tag.startsWith(u"<br") ? Mark::Br : tag == u"<u>" ? Mark::UOpen : Mark::UClose;
        return placeholders.setAside(mark(tagMark), QString(), Overflow::AsMarkup);
    });
    text = HtmlEscape::text(text);
    text = replaceAll(text, u"![", image, [&](const QRegularExpressionMatch& m) -> QString {
        const QStringView alt = m.capturedView(1);
        return placeholders.setAside(mark(Mark::ImageOpen) + placeholders.attributeValue(m.capturedView(2))
                + mark(Mark::ImageSourceEnd) + placeholders.attributeValue(alt) + mark(Mark::ImageClose),
            alt.toString(), Overflow::AsTags);
    });
    text = replaceAll(text, u"](", link, [&](const QRegularExpressionMatch& m) -> QString {
        return mark(Mark::LinkOpen) + placeholders.attributeValue(m.capturedView(2)) + mark(Mark::LinkAddressEnd) + m.capturedView(1)
            + mark(Mark::LinkClose);
    });
    const QString emOpen = mark(Mark::EmOpen), emClose = mark(Mark::EmClose);
    const QString strongOpen = mark(Mark::StrongOpen), strongClose = mark(Mark::StrongClose);
    const MarkdownEmphasis::Tags emphasis{emOpen, emClose, strongOpen, strongClose};
    text = MarkdownEmphasis::delimit(text, lineBreak.toUcs4().front(), emphasis);
    text = MarkdownEmphasis::enclose(text, u"~~", mark(Mark::SOpen), mark(Mark::SClose));
    text = MarkdownEmphasis::enclose(text, u"==", mark(Mark::HighlightOpen), mark(Mark::HighlightClose));
    return text;
}

}  // namespace

QString inlineHTML(const QString& line)
{
    MarkdownPlaceholders placeholders(line);
    return placeholders.markup(placeholders.resolve(convert(line, placeholders), MarkdownPlaceholders::Form::Html));
}

void writeInline(const QString& line, MarkdownHtmlSink& sink)
{
    MarkdownPlaceholders placeholders(line);
    placeholders.write(convert(line, placeholders), sink);
}

// A paragraph's inline markup is read over all its lines, so that a code span
// or an emphasis may run from one line to the next.
void writeParagraph(const QList<QStringView>& lines, MarkdownHtmlSink& sink)
{
    QString joined;
    QList<qsizetype> hardBreaks;  // where the space that joins two lines stands for a line break
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView line = lines[i];
        if (i + 1 == lines.size()) {
            joined += MarkdownText::trimmedView(line);
        } else if (line.endsWith(u'\\')) {
            hardBreaks.append(joined.size() + MarkdownText::trimmedView(line.chopped(1)).size() + 1);
            joined += MarkdownText::trimmedView(line.chopped(1));
            joined += u"\\ ";
        } else {
            if (line.endsWith(u"  "))
                hardBreaks.append(joined.size() + MarkdownText::trimmedView(line).size());
            joined += MarkdownText::trimmedView(line);
            joined += u' ';
        }
    }
    MarkdownPlaceholders placeholders(joined);
    if (!hardBreaks.isEmpty()) {
        const QString lineBreak = placeholders.mark(MarkdownPlaceholders::Mark::Br);
        QString text;
        text.reserve(joined.size() + hardBreaks.size());
        qsizetype copied = 0;
        for (const qsizetype at : hardBreaks) {
            text += QStringView(joined).sliced(copied, at - copied);
            text += lineBreak;
            copied = at + 1;
        }
        text += QStringView(joined).sliced(copied);
        joined = std::move(text);
    }
    placeholders.write(convert(joined, placeholders), sink);
}

}  // namespace MarkdownReader
