// The inline conversion of the Markdown reader: a fixed sequence of passes
// over one line.
#include "HtmlEscape.h"
#include "MarkdownEmphasis.h"
#include "MarkdownPlaceholders.h"
#include "MarkdownReader.h"
#include "MarkdownText.h"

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
    // A code span opens and closes with whole runs of backticks of one length,
    // so "``` and `" keeps its backticks.
    static const QRegularExpression codeSpan = pattern(QStringLiteral(R"((?<!`)(`+)(?!`)(.+?)(?<!`)\1(?!`))"));
    static const QRegularExpression backslashEscape = pattern(QStringLiteral(R"(\\([\\`*_{}\[\]()#+\-.!|<>~=]))"));
    static const QRegularExpression autoLink = pattern(QStringLiteral(R"(<(https?://[^\s>]+)>)"));
    static const QRegularExpression underlineOrBreak = pattern(QStringLiteral(R"(<u>|</u>|<br\s*/?>)"));
    static const QRegularExpression image = pattern(QStringLiteral(R"(!\[([^\]]*)\]\(([^)\s]+))" TW_MARKDOWN_TITLE R"(\))"));
    static const QRegularExpression link = pattern(QStringLiteral(R"(\[([^\]]+)\]\(([^)\s]+))" TW_MARKDOWN_TITLE R"(\))"));
    const auto mark = [&](Mark m) { return placeholders.mark(m); };

    QString text = replaceAll(line, u"`", codeSpan, [&](const QRegularExpressionMatch& m) -> QString {
        const QString code = HtmlEscape::text(MarkdownText::trimmed(m.capturedView(2)));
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
