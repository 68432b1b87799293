#include "SearchText.h"

#include "Graphemes.h"
#include "SheetMeta.h"
#include "TextHelpers.h"

#include <QRegularExpression>

#include <array>
#include <string_view>

namespace {

const QChar ellipsis(0x2026);
constexpr qsizetype snippetContext = 60;
constexpr qsizetype openingLength = 120;

// Whether the text holds "tarnwicket:" in any case, as the stripping
// patterns would find it. Looks for the rare colon and then behind it, so
// that prose is not case folded as a whole.
bool mentionsMetaNames(QStringView text)
{
    static constexpr std::u16string_view prefix = u"tarnwicket";
    const auto isPrefixAt = [&](qsizetype at) {
        for (qsizetype i = 0; i < qsizetype(prefix.size()); ++i) {
            if (text[at + i].toCaseFolded() != QChar(prefix[i]))
                return false;
        }
        return true;
    };
    for (qsizetype colon = text.indexOf(u':', prefix.size()); colon >= 0; colon = text.indexOf(u':', colon + 1)) {
        if (isPrefixAt(colon - prefix.size()))
            return true;
    }
    return false;
}

// stripMetaTags for the usual sheet file, without its regular expressions:
// the block as it is written, at the very start, and no other mention of
// the meta names anywhere. Any other file goes the general way.
QString withoutMetaBlock(const QString& html)
{
    static const QString elementStart = QStringLiteral("<meta name=\"");
    static const std::array<QString, 4> names{MetaNames::id, MetaNames::title, MetaNames::synopsis, MetaNames::status};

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
    if (mentionsMetaNames(text.sliced(end)))
        return stripMetaTags(html);
    return html.sliced(end);
}

// The decoded character of the reference at html[at] ("&") and how many
// code units it takes; a lone "&" stands for itself. The references are
// decoded as if one after the other over the whole text: "&nbsp;", then
// "&amp;" (so "&amp;lt;" and "&amp;gt;" end as "<" and ">"), "&lt;", "&gt;".
struct Reference {
    QChar character;
    qsizetype length = 1;
};

Reference referenceAt(QStringView html, qsizetype at)
{
    const QStringView rest = html.sliced(at);
    if (rest.startsWith(u"&nbsp;"))
        return {u' ', 6};
    if (rest.startsWith(u"&amp;lt;"))
        return {u'<', 8};
    if (rest.startsWith(u"&amp;gt;"))
        return {u'>', 8};
    if (rest.startsWith(u"&amp;"))
        return {u'&', 5};
    if (rest.startsWith(u"&lt;"))
        return {u'<', 4};
    if (rest.startsWith(u"&gt;"))
        return {u'>', 4};
    return {u'&', 1};
}

// searchPlainText and the query's match in one pass: tags are skipped,
// references decoded, white space collapsed and ends trimmed as the text is
// written, and each character written is fed to the matcher. None as soon as
// a character is not plain: that text goes the general way.
std::optional<SheetBody> plainSheetBody(const SearchQuery& query, QStringView html)
{
    QString text(html.size(), Qt::Uninitialized);
    QChar* const begin = text.data();
    QChar* out = begin;
    bool spacePending = false;
    qsizetype state = 0;
    qsizetype matchEnd = -1;
    const qsizetype patternLength = query.patternLength();
    const auto write = [&](QChar c) {
        *out++ = c;
        if (matchEnd < 0) {
            state = query.advance(state, c);
            if (state == patternLength)
                matchEnd = out - begin;
        }
    };

    bool tagsLeft = true;  // false once no ">" follows: every "<" is text then
    for (qsizetype i = 0; i < html.size();) {
        QChar c = html[i];
        // Most of a sheet is letters and punctuation that need no more.
        if (c > u' ' && c < u'\x7F' && c != u'<' && c != u'&') {
            if (spacePending && out != begin)
                write(u' ');
            spacePending = false;
            write(c);
            ++i;
            continue;
        }
        qsizetype length = 1;
        if (c == u'<' && tagsLeft) {
            const qsizetype close = html.indexOf(u'>', i + 1);
            tagsLeft = close >= 0;
            if (close > i + 1) {
                spacePending = true;
                i = close + 1;
                continue;
            }
        } else if (c == u'&') {
            const Reference reference = referenceAt(html, i);
            c = reference.character;
            length = reference.length;
        }
        i += length;
        if (DocumentActions::isWhiteSpace(c.unicode())) {
            spacePending = true;
            continue;
        }
        if (!SearchQuery::isPlainCharacter(c))
            return std::nullopt;
        if (spacePending && out != begin)
            write(u' ');
        spacePending = false;
        write(c);
    }
    text.truncate(out - begin);
    if (matchEnd < 0)
        return SheetBody{text, std::nullopt};
    return SheetBody{text, TextMatch{text, {matchEnd - patternLength, matchEnd}}};
}

}  // namespace

SheetBody searchSheetBody(const SearchQuery& query, const QString& fileText)
{
    const QString html = withoutMetaBlock(fileText);
    if (query.isPlain()) {
        if (std::optional<SheetBody> body = plainSheetBody(query, html))
            return std::move(*body);
    }
    QString text = searchPlainText(html);
    std::optional<TextMatch> match = query.find(text);
    return {std::move(text), std::move(match)};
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
