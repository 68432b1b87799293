/*
 * Turns the bytes or text of an imported file into what the editor can take. Reading and decoding
 * can each fail, and both failures carry the file's bare name rather than its path. Plain text and
 * Markdown lines first pass through one line-end conversion, so the splitting after it looks only
 * for "\n".
 */
#include "ImportText.h"

#include "FileBytes.h"
#include "HtmlEscape.h"
#include "HtmlSanitizer.h"
#include "TextDecoding.h"

#include <QFileInfo>

namespace DocumentImporter {
namespace {

QString withUnixLineEnds(const QString& text)
{
    if (!text.contains(u'\r'))
        return text;
    // The pairs must go first: replacing "\r" alone would turn each "\r\n" into two line feeds,
    // which reads as a paragraph break.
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
    return HtmlSanitizer::sanitizeDocument(html);
}

QString textParagraphsHTML(const QString& text)
{
    QString out;
    const QString normalised = withUnixLineEnds(text);
    for (const QStringView piece : QStringView(normalised).split(u"\n\n")) {
        // Three line feeds in a row leave one at the front of the next piece: "a\n\n\nb" splits
        // into "a" and "\nb", and trimming gives "b".
        const QStringView paragraph = trimmedOf(piece, isLineFeed);
        if (trimmedOf(paragraph, isBlank).isEmpty())
            continue;
        // Escaping comes before the line breaks are put in, or the "<br>" tags would themselves be
        // escaped.
        out += u"<p>" + HtmlEscape::text(paragraph).replace(u'\n', QStringLiteral("<br>")) + u"</p>";
    }
    return out;
}

QStringList markdownLines(const QString& text)
{
    return withUnixLineEnds(text).replace(u'\t', QStringLiteral("    ")).split(u'\n');
}

}  // namespace DocumentImporter
