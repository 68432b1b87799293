#include "ImportText.h"

#include "FileBytes.h"
#include "HtmlEscape.h"
#include "HtmlSanitizer.h"
#include "TextDecoding.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace DocumentImporter {
namespace {

QString withUnixLineEnds(const QString& text)
{
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

bool isLineFeed(QChar c)
{
    return c == u'\n';
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

QStringView trimmedOf(QStringView text, bool (*trim)(QChar))
{
    while (!text.isEmpty() && trim(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && trim(text.back()))
        text.chop(1);
    return text;
}

QRegularExpression caseInsensitive(const QString& source)
{
    return QRegularExpression(source, QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
}

// Removes every element of this name together with its content, from its
// opening tag to the first closing tag after it.
void removeElements(QString& html, const QString& name)
{
    const QRegularExpression opening = caseInsensitive(u'<' + name + uR"(\b[^>]*>)");
    const QString closing = u"</" + name + u'>';
    qsizetype from = 0;
    for (;;) {
        const QRegularExpressionMatch open = opening.match(html, from);
        if (!open.hasMatch())
            return;
        const qsizetype close = html.indexOf(closing, open.capturedEnd(), Qt::CaseInsensitive);
        // Without a closing tag here, no later opening tag has one either.
        if (close < 0)
            return;
        html.remove(open.capturedStart(), close + closing.size() - open.capturedStart());
        from = open.capturedStart();
    }
}

// The content of the element from its first opening tag to its last closing
// tag, when both are there in that order.
std::optional<QString> contentOf(const QString& html, const QString& name)
{
    const QRegularExpressionMatch open = caseInsensitive(u'<' + name + uR"(\b[^>]*>)").match(html);
    if (!open.hasMatch())
        return std::nullopt;
    const qsizetype close = html.lastIndexOf(u"</" + name + u'>', -1, Qt::CaseInsensitive);
    if (close < open.capturedEnd())
        return std::nullopt;
    return html.sliced(open.capturedEnd(), close - open.capturedEnd()).trimmed();
}

}  // namespace

TextResult readText(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const std::optional<QByteArray> bytes = FileBytes::read(path);
    if (!bytes)
        return {QString(), ImportError::unreadable(name)};
    if (auto text = TextDecoding::decode(*bytes))
        return {*text, std::nullopt};
    return {QString(), ImportError::unreadable(name)};
}

QString cleanHTML(const QString& html)
{
    QString document = html;
    for (const QString& name : {QStringLiteral("script"), QStringLiteral("style"), QStringLiteral("head"), QStringLiteral("title")})
        removeElements(document, name);
    std::optional<QString> content = contentOf(document, QStringLiteral("article"));
    if (!content)
        content = contentOf(document, QStringLiteral("body"));
    return HtmlSanitizer::sanitize(content ? *content : document.trimmed());
}

QString textParagraphsHTML(const QString& text)
{
    QString out;
    const QString normalised = withUnixLineEnds(text);
    for (const QStringView piece : QStringView(normalised).split(u"\n\n")) {
        const QStringView paragraph = trimmedOf(piece, isLineFeed);
        if (trimmedOf(paragraph, isBlank).isEmpty())
            continue;
        out += u"<p>" + HtmlEscape::text(paragraph).replace(u'\n', QStringLiteral("<br>")) + u"</p>";
    }
    return out;
}

QStringList markdownLines(const QString& text)
{
    return withUnixLineEnds(text).replace(u'\t', QStringLiteral("    ")).split(u'\n');
}

}  // namespace DocumentImporter
