#include "DocumentStats.h"

#include "Formulas.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <utility>

namespace {

constexpr qint64 wordsPerMinute = 200;

// Whitespace is the Unicode White_Space property of a character's first code
// point (QChar::isSpace covers exactly that set).
bool isWhitespace(QStringView character)
{
    return QChar::isSpace(character.toUcs4().value(0));
}

bool isSentenceMark(QStringView character)
{
    return character == u"." || character == u"!" || character == u"?";
}

// The text the counts are taken from: a formula is its source, block ends
// and line-break tags become line feeds, other tags spaces, and eight common
// entities their characters. Whitespace at both ends is trimmed, so the
// stand-ins for the first and the last tag (the opening <p>, the final </p>)
// are not counted as characters.
QString plainText(const QString& html)
{
    static const QRegularExpression blockEnd(QStringLiteral("</(p|div|h[1-6]|li|blockquote|tr)>"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression lineBreak(QStringLiteral("<br[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression anyTag(QStringLiteral("<[^>]+>"));
    // "&amp;" goes last, so an escaped entity such as "&amp;lt;" stays the
    // text "&lt;" instead of becoming "<".
    static const std::pair<QString, QString> entities[] = {
        {QStringLiteral("&nbsp;"), QStringLiteral(" ")},   {QStringLiteral("&lt;"), QStringLiteral("<")},
        {QStringLiteral("&gt;"), QStringLiteral(">")},     {QStringLiteral("&quot;"), QStringLiteral("\"")},
        {QStringLiteral("&#39;"), QStringLiteral("'")},    {QStringLiteral("&mdash;"), QStringLiteral("\u2014")},
        {QStringLiteral("&hellip;"), QStringLiteral("\u2026")}, {QStringLiteral("&amp;"), QStringLiteral("&")},
    };
    QString text = formulasAsWritten(html).value_or(html);
    text.replace(blockEnd, QStringLiteral("\n"));
    text.replace(lineBreak, QStringLiteral("\n"));
    text.replace(anyTag, QStringLiteral(" "));
    for (const auto& [entity, character] : entities)
        text.replace(entity, character);
    return text.trimmed();
}

}  // namespace

DocumentStats::DocumentStats(const QString& html)
{
    const QString text = plainText(html);
    bool inWord = false;
    bool sentenceHasText = false;
    bool paragraphHasText = false;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype start = 0, end = 0; (end = clusters.toNextBoundary()) > start; start = end) {
        const QStringView character = QStringView(text).sliced(start, end - start);
        ++characters;
        const bool whitespace = isWhitespace(character);
        if (!whitespace) {
            ++charactersNoSpaces;
            words += inWord ? 0 : 1;
        }
        inWord = !whitespace;

        if (isSentenceMark(character)) {
            sentences += sentenceHasText ? 1 : 0;
            sentenceHasText = false;
        } else if (!whitespace) {
            sentenceHasText = true;
        }
        // A line feed on its own ends a paragraph; "\r\n" is one character
        // of its own and does not.
        if (character == u"\n") {
            paragraphs += paragraphHasText ? 1 : 0;
            paragraphHasText = false;
        } else if (!whitespace) {
            paragraphHasText = true;
        }
    }
    sentences += sentenceHasText ? 1 : 0;
    paragraphs += paragraphHasText ? 1 : 0;
    readingMinutes = words == 0 ? 0 : std::max<qint64>(1, (words + wordsPerMinute - 1) / wordsPerMinute);
}
