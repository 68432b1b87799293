#include "SearchText.h"

#include "Graphemes.h"
#include "SheetMeta.h"
#include "TextHelpers.h"

#include <QRegularExpression>
#include <QStringMatcher>

#include <array>

namespace {

const QChar ellipsis(0x2026);
constexpr qsizetype snippetContext = 60;
constexpr qsizetype openingLength = 120;

// stripMetaTags for the usual sheet file, without its regular expressions:
// the block as it is written, at the very start, and no other mention of
// the meta names anywhere. Any other file goes the general way.
QString withoutMetaBlock(const QString& html)
{
    static const QString elementStart = QStringLiteral("<meta name=\"");
    static const std::array<QString, 4> names{MetaNames::id, MetaNames::title, MetaNames::synopsis, MetaNames::status};
    // Finds every spelling the stripping patterns would (case is folded).
    static const QStringMatcher mention(QStringLiteral("tarnwicket:"), Qt::CaseInsensitive);

    const QStringView text(html);
    qsizetype end = 0;
    while (text.sliced(end).startsWith(elementStart)) {
        const qsizetype close = text.indexOf(u'>', end);
        const QStringView name = text.sliced(end + elementStart.size());
        const bool known = std::any_of(names.cbegin(), names.cend(), [&](const QString& metaName) {
            return name.startsWith(metaName) && name.sliced(metaName.size()).startsWith(u'"');
        });
        if (close < 0 || !known)
            break;
        end = close + 1;
    }
    if (mention.indexIn(html, end) >= 0)
        return stripMetaTags(html);
    return html.sliced(end);
}

}  // namespace

QString searchBodyText(const QString& fileText)
{
    return searchPlainText(withoutMetaBlock(fileText));
}

QString searchPlainText(const QString& html)
{
    // The same steps as the program-wide plain text; after every run of white
    // space has become one space, trimming spaces and tabs is all there is.
    return DocumentActions::plainText(html, true);
}

QString searchLinesJoined(const QString& text)
{
    static const QRegularExpression lineBreaks(QStringLiteral("[\\n\\r\\x{0B}\\x{0C}\\x{85}\\x{2028}\\x{2029}]"));
    return text.split(lineBreaks, Qt::SkipEmptyParts).join(u' ');
}

QString searchSnippet(QStringView text, TextRange range)
{
    const qsizetype start = Graphemes::backward(text, range.start, snippetContext);
    const qsizetype end = Graphemes::forward(text, range.end, snippetContext);
    QString snippet;
    if (start > 0)
        snippet += ellipsis;
    snippet += text.sliced(start, end - start);
    if (end < text.size())
        snippet += ellipsis;
    return snippet;
}

QString searchOpening(QStringView text)
{
    const qsizetype end = Graphemes::forward(text, 0, openingLength);
    if (end == text.size())
        return text.toString();
    return text.first(end).toString() + ellipsis;
}
