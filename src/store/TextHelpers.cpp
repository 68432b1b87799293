#include "TextHelpers.h"

#include "FileNames.h"
#include "Graphemes.h"
#include "WordCounter.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <string_view>

namespace DocumentActions {
namespace {

bool isLineBreak(char32_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// The tab and the Unicode space separators (space, no-break space and the like).
bool isBlank(char32_t c)
{
    // The only ASCII space separator is the space; most text never needs the
    // category table.
    if (c < 0x80)
        return c == u' ' || c == u'\t';
    return QChar::category(c) == QChar::Separator_Space;
}

bool isSpaceOrTab(char32_t c)
{
    return c == u' ' || c == u'\t';
}

bool isBlankOrPunctuation(char32_t c)
{
    return isBlank(c) || QChar::isPunct(c);
}

bool isBlankOrTitlePunctuation(char32_t c)
{
    static constexpr std::u32string_view trimmedFromTitles = U".,;:!?-\u2013\u2014\u2026";
    return isBlank(c) || trimmedFromTitles.find(c) != std::u32string_view::npos;
}

// The code point starting at i and how many code units it takes.
std::pair<char32_t, qsizetype> codePointAt(QStringView text, qsizetype i)
{
    if (!text[i].isSurrogate())
        return {text[i].unicode(), 1};
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(text[i], text[i + 1]), 2};
    return {text[i].unicode(), 1};
}

// The code point ending just before end and how many code units it takes.
std::pair<char32_t, qsizetype> codePointBefore(QStringView text, qsizetype end)
{
    if (text[end - 1].isLowSurrogate() && end >= 2 && text[end - 2].isHighSurrogate())
        return {QChar::surrogateToUcs4(text[end - 2], text[end - 1]), 2};
    return {text[end - 1].unicode(), 1};
}

template <typename Predicate>
QStringView trimmed(QStringView text, Predicate trim)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end) {
        const auto [c, units] = codePointAt(text, start);
        if (!trim(c))
            break;
        start += units;
    }
    while (end > start) {
        const auto [c, units] = codePointBefore(text, end);
        if (!trim(c))
            break;
        end -= units;
    }
    return text.sliced(start, end - start);
}

// Every run of characters matching inRun becomes one space. The predicate
// is a template argument so that it is inlined into the loop.
template <bool (*inRun)(char32_t)>
QString collapsed(QStringView text)
{
    // Written straight into a buffer of the longest possible size: this runs
    // over every sheet of the library on each search.
    QString result(text.size(), Qt::Uninitialized);
    QChar* out = result.data();
    bool inside = false;
    for (qsizetype i = 0; i < text.size();) {
        const auto [c, units] = codePointAt(text, i);
        const bool inRunNow = inRun(c);
        if (!inRunNow)
            out = std::copy_n(text.data() + i, units, out);
        else if (!inside)
            *out++ = u' ';
        inside = inRunNow;
        i += units;
    }
    result.truncate(out - result.constData());
    return result;
}

// The last space character of a text: its index in characters and its
// offset in code units; both -1 when there is none.
struct SpaceCut {
    qsizetype character = -1;
    qsizetype offset = -1;
};

SpaceCut lastSpace(QStringView text)
{
    SpaceCut cut;
    qsizetype character = 0;
    for (const QStringView c : Graphemes::split(text)) {
        if (c == u" ")
            cut = {character, c.data() - text.data()};
        ++character;
    }
    return cut;
}

}  // namespace

bool isWhiteSpace(char32_t c)
{
    return isBlank(c) || isLineBreak(c);
}

QString plainText(const QString& html, bool collapseNewlines)
{
    QString text = replaceTagsWithSpaces(html);
    if (text.contains(u'&')) {
        text.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
        text.replace(QLatin1String("&amp;"), QLatin1String("&"));
        text.replace(QLatin1String("&lt;"), QLatin1String("<"));
        text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    }
    text = collapseNewlines ? collapsed<isWhiteSpace>(text) : collapsed<isSpaceOrTab>(text);
    // Trimmed in place: most texts lose a space at either end, if anything.
    const QStringView kept = trimmed(text, isWhiteSpace);
    const qsizetype start = kept.data() - text.constData();
    text.truncate(start + kept.size());
    text.remove(0, start);
    return text;
}

namespace {

const QRegularExpression& blockEnd()
{
    static const QRegularExpression pattern(QStringLiteral("</(h[1-6]|p|li|blockquote|div|pre|tr)>|<br\\s*/?>"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Where the first block end at or after `from` finishes, skipping one that
// stands inside another tag's attribute; -1 when there is none. Each "<" is
// tried on its own few characters, so the text is not scanned as a whole.
qsizetype blockEndFrom(const QString& html, qsizetype from)
{
    static constexpr qsizetype longestTag = 64;  // "</blockquote>", "<br  …  />"
    for (qsizetype at = html.indexOf(u'<', from); at >= 0; at = html.indexOf(u'<', at + 1)) {
        const QRegularExpressionMatch end = blockEnd().match(QStringView(html).mid(at, longestTag), 0,
                                                             QRegularExpression::NormalMatch,
                                                             QRegularExpression::AnchorAtOffsetMatchOption);
        if (!end.hasMatch())
            continue;
        const QStringView before = QStringView(html).left(at);
        if (before.lastIndexOf(u'<') <= before.lastIndexOf(u'>'))
            return at + end.capturedLength();
    }
    return -1;
}

std::optional<QString> titleFromBlock(const QString& block, qsizetype maxLength)
{
    const QString line = collapsed<isWhiteSpace>(block);
    QStringView title = trimmed(line, isBlank);
    if (title.isEmpty())
        return std::nullopt;

    const QStringView head = Graphemes::left(title, maxLength);
    if (head.size() < title.size()) {
        const SpaceCut space = lastSpace(head);
        title = space.offset >= 0 && space.character >= maxLength / 2 ? head.left(space.offset) : head;
    }
    title = trimmed(title, isBlankOrTitlePunctuation);
    if (ProjectStore::sanitizeFileName(title.toString(), QString()).isEmpty())
        return std::nullopt;
    return title.toString();
}

}  // namespace

QStringList paragraphs(const QString& html)
{
    const QString text = plainText(QString(html).replace(blockEnd(), QStringLiteral("\n")), false);

    // A carriage return and line feed pair is one character, not a line feed.
    QStringList result;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && (text[i] != u'\n' || (i > 0 && text[i - 1] == u'\r')))
            continue;
        const QStringView piece = trimmed(QStringView(text).sliced(start, i - start), isBlank);
        if (!piece.isEmpty())
            result.append(piece.toString());
        start = i + 1;
    }
    return result;
}

std::optional<QString> titleFromHTML(const QString& html, qsizetype maxLength)
{
    // Only the first block counts: a start of the text that ends where a
    // block ends and holds a block gives the title of the whole, so a long
    // sheet is read only as far as it must be.
    for (qsizetype from = 512; from < html.size(); from *= 8) {
        const qsizetype cut = blockEndFrom(html, from);
        if (cut < 0)
            break;
        if (const QStringList blocks = paragraphs(html.left(cut)); !blocks.isEmpty())
            return titleFromBlock(blocks.first(), maxLength);
    }
    const QStringList blocks = paragraphs(html);
    if (blocks.isEmpty())
        return std::nullopt;
    return titleFromBlock(blocks.first(), maxLength);
}

QString sentenceSummary(const QString& text, qsizetype maxLength)
{
    const QStringView head = Graphemes::left(text, maxLength);
    if (head.size() == text.size())
        return text;

    QStringList chosen;
    qsizetype total = 0;
    QTextBoundaryFinder sentences(QTextBoundaryFinder::Sentence, text);
    qsizetype start = 0;
    for (qsizetype end = sentences.toNextBoundary(); end > 0; start = end, end = sentences.toNextBoundary()) {
        const QStringView sentence = trimmed(QStringView(text).sliced(start, end - start), isBlank);
        if (sentence.isEmpty())
            continue;
        const qsizetype length = Graphemes::count(sentence);
        if (total + length > maxLength)
            break;
        chosen.append(sentence.toString());
        total += length + 1;
    }
    if (!chosen.isEmpty())
        return chosen.join(u' ');

    const SpaceCut space = lastSpace(head);
    const QStringView cut = space.offset >= 0 ? head.left(space.offset) : head;
    return trimmed(cut, isBlankOrPunctuation).toString() + QChar(0x2026);
}

std::optional<QString> firstParagraphSummary(const QString& html, qsizetype maxLength)
{
    // The word boundary keeps "pre" elements out.
    static const QRegularExpression paragraph(QStringLiteral("<p\\b[^>]*>(.*?)</p>"),
                                              QRegularExpression::CaseInsensitiveOption
                                                  | QRegularExpression::DotMatchesEverythingOption);
    for (const QRegularExpressionMatch& match : paragraph.globalMatch(html)) {
        const QString text = plainText(match.captured(1), true);
        if (!text.isEmpty())
            return sentenceSummary(text, maxLength);
    }
    return std::nullopt;
}

QStringList previewBlocksOf(const QString& html)
{
    QStringList blocks;
    qsizetype used = 0;
    for (const QString& paragraph : paragraphs(html)) {
        if (used >= previewCharacterBudget)
            break;
        const QStringView kept = Graphemes::left(paragraph, previewCharacterBudget - used);
        blocks.append(kept.toString());
        used += Graphemes::count(kept);
    }
    return blocks;
}

PreviewText previewTextOf(const QStringList& blocks, qsizetype maxLength)
{
    if (blocks.isEmpty())
        return {};
    const QString rest = blocks.mid(1).join(u' ');
    return {blocks.first(), Graphemes::left(rest, maxLength).toString()};
}

}  // namespace DocumentActions
