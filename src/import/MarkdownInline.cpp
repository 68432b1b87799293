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
QString replaceAll(const QString& text, const QRegularExpression& expression, const Replacement& replace)
{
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

QString wrapped(const QString& tag, const QString& inner)
{
    return u'<' + tag + u'>' + inner + u"</" + tag + u'>';
}

// An optional link or image title: white space, then a quoted text. Accepted
// and dropped.
#define TW_MARKDOWN_TITLE R"((?:\s+"[^"]*")?)"

}  // namespace

QString inlineHTML(const QString& line)
{
    using MarkdownText::pattern;
    static const QRegularExpression codeSpan = pattern(QStringLiteral(R"((`+)(.+?)\1)"));
    static const QRegularExpression backslashEscape = pattern(QStringLiteral(R"(\\([\\`*_{}\[\]()#+\-.!|<>~=]))"));
    static const QRegularExpression autoLink = pattern(QStringLiteral(R"(<(https?://[^\s>]+)>)"));
    static const QRegularExpression underlineOrBreak = pattern(QStringLiteral(R"(<u>|</u>|<br\s*/?>)"));
    static const QRegularExpression image = pattern(QStringLiteral(R"(!\[([^\]]*)\]\(([^)\s]+))" TW_MARKDOWN_TITLE R"(\))"));
    static const QRegularExpression link = pattern(QStringLiteral(R"(\[([^\]]+)\]\(([^)\s]+))" TW_MARKDOWN_TITLE R"(\))"));

    MarkdownPlaceholders placeholders(line);

    QString text = replaceAll(line, codeSpan, [&](const QRegularExpressionMatch& m) -> QString {
        const QString code = HtmlEscape::text(MarkdownText::trimmed(m.capturedView(2)));
        return placeholders.setAside(wrapped(QStringLiteral("code"), code), code);
    });
    text = replaceAll(text, backslashEscape, [&](const QRegularExpressionMatch& m) -> QString {
        const QString character = HtmlEscape::text(m.capturedView(1));
        return placeholders.setAside(character, character);
    });
    text = replaceAll(text, autoLink, [&](const QRegularExpressionMatch& m) -> QString {
        const QString address = HtmlEscape::text(m.capturedView(1));
        return placeholders.setAside(u"<a href=\"" + placeholders.attributeValue(address) + u"\">" + address + u"</a>", address);
    });
    text = replaceAll(text, underlineOrBreak, [&](const QRegularExpressionMatch& m) -> QString {
        const QStringView tag = m.capturedView(0);
        return placeholders.setAside(tag.startsWith(u"<br") ? QStringLiteral("<br>") : tag.toString(), QString());
    });
    text = HtmlEscape::text(text);
    text = replaceAll(text, image, [&](const QRegularExpressionMatch& m) -> QString {
        const QStringView alt = m.capturedView(1);
        return placeholders.setAside(u"<img src=\"" + placeholders.attributeValue(m.capturedView(2)) + u"\" alt=\""
                + placeholders.attributeValue(alt) + u"\">",
            alt.toString());
    });
    text = replaceAll(text, link, [&](const QRegularExpressionMatch& m) -> QString {
        return u"<a href=\"" + placeholders.attributeValue(m.capturedView(2)) + u"\">" + m.captured(1) + u"</a>";
    });
    using MarkdownEmphasis::Boundary;
    text = MarkdownEmphasis::enclose(text, u"**", Boundary::Anywhere, u"strong");
    text = MarkdownEmphasis::enclose(text, u"__", Boundary::OutsideWords, u"strong");
    text = MarkdownEmphasis::enclose(text, u"*", Boundary::Anywhere, u"em");
    text = MarkdownEmphasis::enclose(text, u"_", Boundary::OutsideWords, u"em");
    text = MarkdownEmphasis::enclose(text, u"~~", Boundary::Anywhere, u"s");
    text = MarkdownEmphasis::enclose(text, u"==", Boundary::Anywhere, u"mark");
    return placeholders.resolve(text, MarkdownPlaceholders::Form::Html);
}

}  // namespace MarkdownReader
