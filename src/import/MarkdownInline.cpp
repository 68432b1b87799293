// The inline conversion of the Markdown reader: a fixed sequence of passes
// over one line.
#include "HtmlEscape.h"
#include "MarkdownEmphasis.h"
#include "MarkdownPlaceholders.h"
#include "MarkdownReader.h"
#include "MarkdownText.h"

#include <QHash>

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

// Code spans: a run of backticks opens one and the next run of the same
// length closes it, so "``` and `" keeps its backticks; a run without a
// partner stays text. Each run learns its partner in one pass from the
// right, so a line of runs that never close takes linear time.
QString replaceCodeSpans(const QString& text, const std::function<QString(QStringView)>& replace)
{
    struct Run {
        qsizetype start;
        qsizetype length;
    };
    QList<Run> runs;
    for (qsizetype at = text.indexOf(u'`'); at >= 0;) {
        qsizetype end = at;
        while (end < text.size() && text[end] == u'`')
            ++end;
        runs.append({at, end - at});
        at = text.indexOf(u'`', end);
    }
    if (runs.size() < 2)
        return text;
    QList<qsizetype> partner(runs.size(), -1);
    QHash<qsizetype, qsizetype> nextOfLength;
    for (qsizetype r = runs.size() - 1; r >= 0; --r) {
        partner[r] = nextOfLength.value(runs[r].length, -1);
        nextOfLength.insert(runs[r].length, r);
    }
    QString out;
    qsizetype copied = 0;
    for (qsizetype r = 0; r < runs.size(); ++r) {
        if (partner[r] < 0)
            continue;
        const Run& open = runs[r];
        const Run& close = runs[partner[r]];
        const qsizetype contentStart = open.start + open.length;
        out += QStringView(text).sliced(copied, open.start - copied);
        out += replace(QStringView(text).sliced(contentStart, close.start - contentStart));
        copied = close.start + close.length;
        r = partner[r];
    }
    if (copied == 0)
        return text;
    out += QStringView(text).sliced(copied);
    return out;
}

// An optional link or image title: white space, then a quoted text. Accepted
// and dropped.
#define TW_MARKDOWN_TITLE R"((?:\s+"[^"]*")?)"

// The passes over one line. The result holds placeholders of fragments and
// the characters of the tags.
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

    QString text = replaceCodeSpans(line, [&](QStringView content) -> QString {
        const QString code = HtmlEscape::text(MarkdownText::trimmed(content));
        return placeholders.setAside(mark(Mark::CodeOpen) + code + mark(Mark::CodeClose), code, Overflow::AsMarkup);
    });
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
    using MarkdownEmphasis::Boundary;
    text = MarkdownEmphasis::enclose(text, u"**", Boundary::Anywhere, mark(Mark::StrongOpen), mark(Mark::StrongClose));
    text = MarkdownEmphasis::enclose(text, u"__", Boundary::OutsideWords, mark(Mark::StrongOpen), mark(Mark::StrongClose));
    text = MarkdownEmphasis::enclose(text, u"*", Boundary::Anywhere, mark(Mark::EmOpen), mark(Mark::EmClose));
    text = MarkdownEmphasis::enclose(text, u"_", Boundary::OutsideWords, mark(Mark::EmOpen), mark(Mark::EmClose));
    text = MarkdownEmphasis::enclose(text, u"~~", Boundary::Anywhere, mark(Mark::SOpen), mark(Mark::SClose));
    text = MarkdownEmphasis::enclose(text, u"==", Boundary::Anywhere, mark(Mark::HighlightOpen), mark(Mark::HighlightClose));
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

}  // namespace MarkdownReader
