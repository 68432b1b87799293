#include "TextHelpers.h"

#include "CommentStripping.h"
#include "FileNames.h"
#include "Formulas.h"
#include "Graphemes.h"
#include "WordCounter.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// isWhiteSpace, written so that it is inlined where it is used in a loop.
inline bool isWhiteSpaceInline(char32_t c)
{
    if (c < 0x80)
        return c == u' ' || c == u'\t' || (c >= 0x0A && c <= 0x0D);
    return isBlank(c) || isLineBreak(c);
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
        if (!inRunNow) {
            // One unit but for a surrogate pair: no copy call for each character.
            *out++ = text[i];
            if (units == 2)
                *out++ = text[i + 1];
        }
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
    if (Graphemes::isOneUnitEach(text)) {
        const qsizetype at = text.lastIndexOf(u' ');
        return {at, at};
    }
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
    return isWhiteSpaceInline(c);
}

QString plainText(const QString& html, bool collapseNewlines)
{
    const std::optional<QString> written = formulasAsWritten(html);
    QString text = replaceTagsWithSpaces(written ? QStringView(*written) : QStringView(html));
    if (text.contains(u'&')) {
        text.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
        text.replace(QLatin1String("&amp;"), QLatin1String("&"));
        text.replace(QLatin1String("&lt;"), QLatin1String("<"));
        text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    }
    text = collapseNewlines ? collapsed<isWhiteSpaceInline>(text) : collapsed<isSpaceOrTab>(text);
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

// Whether a code unit is below U+0900 or general punctuation (U+2000 to
// U+206F): neither a surrogate nor a letter of a script.
bool isBelow0900OrPunctuation(char16_t c)
{
    return c < 0x0900 || char16_t(c - 0x2000) < 0x70;
}

// The first unit at or after `from` that is not below U+0900 nor general
// punctuation; the size when there is none. Many units at a time where the
// processor allows: this runs over every sheet of an export.
qsizetype firstUnitToCheck(const char16_t* units, qsizetype from, qsizetype size)
{
    qsizetype at = from;
#if defined(__SSE2__)
    // A saturating subtraction leaves zero exactly where a unit is at most
    // the limit; 32 units are looked at together, then eight.
    const __m128i zero = _mm_setzero_si128();
    const __m128i lastBelow = _mm_set1_epi16(0x08FF);
    const __m128i punctuation = _mm_set1_epi16(0x2000);
    const __m128i lastPunctuation = _mm_set1_epi16(0x006F);
    const auto passedAt = [&](qsizetype offset) {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + offset));
        const __m128i below = _mm_cmpeq_epi16(_mm_subs_epu16(eight, lastBelow), zero);
        const __m128i inPunctuation =
            _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(eight, punctuation), lastPunctuation), zero);
        return _mm_or_si128(below, inPunctuation);
    };
    const auto allPassed = [](__m128i passed) { return _mm_movemask_epi8(passed) == 0xFFFF; };
    const auto belowAt = [&](qsizetype offset) {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + offset));
        return _mm_subs_epu16(eight, lastBelow);
    };
    for (; at + 32 <= size; at += 32) {
        // Most text lies below U+0900 throughout: that is told first.
        const __m128i over = _mm_or_si128(_mm_or_si128(belowAt(at), belowAt(at + 8)),
                                          _mm_or_si128(belowAt(at + 16), belowAt(at + 24)));
        if (allPassed(_mm_cmpeq_epi16(over, zero)))
            continue;
        const __m128i passed = _mm_and_si128(_mm_and_si128(passedAt(at), passedAt(at + 8)),
                                             _mm_and_si128(passedAt(at + 16), passedAt(at + 24)));
        if (!allPassed(passed))
            break;
    }
    for (; at + 8 <= size && allPassed(passedAt(at)); at += 8) {
    }
#endif
    while (at < size && isBelow0900OrPunctuation(units[at]))
        ++at;
    return at;
}

// Whether the characters of text can be told apart locally: every
// surrogate is half of a pair (no regular expression matches in a text
// holding a lone one) and no letter belongs to a script whose characters
// the boundary finder tailors (Devanagari to Thai, Tibetan, Myanmar,
// Khmer). In such a script a character's end can depend on text far after
// it: the finder gives the script to the punctuation and symbols before it.
// Units below U+0900 and general punctuation (spaces, dashes, quotation
// marks and joiners) are of neither kind.
bool hasLocalCharacters(QStringView text)
{
    const char16_t* units = text.utf16();
    const qsizetype size = text.size();
    for (qsizetype at = firstUnitToCheck(units, 0, size); at < size; at = firstUnitToCheck(units, at + 1, size)) {
        char32_t c = units[at];
        if (QChar::isSurrogate(c)) {
            if (!QChar::isHighSurrogate(c) || at + 1 >= size || !QChar::isLowSurrogate(units[at + 1]))
                return false;
            c = QChar::surrogateToUcs4(units[at], units[at + 1]);
            ++at;
        }
        const QChar::Script script = QChar::script(c);
        if ((script >= QChar::Script_Devanagari && script <= QChar::Script_Thai) || script == QChar::Script_Tibetan
            || script == QChar::Script_Myanmar || script == QChar::Script_Khmer)
            return false;
    }
    return true;
}

// The length of the block end that starts at `at` (a "<"), as blockEnd()
// would match it there; 0 when none starts there. Tags of ASCII letters are
// read here; one holding another letter (the Kelvin sign folds to "k") is
// left to the regular expression.
qsizetype blockEndLength(QStringView text, qsizetype at)
{
    static constexpr std::u16string_view closedNames[] = {u"h1", u"h2", u"h3", u"h4",  u"h5",         u"h6",
                                                           u"p",  u"li", u"div", u"pre", u"blockquote", u"tr"};
    static constexpr qsizetype longestName = 10;
    const auto regularExpressionLength = [&] {
        static constexpr qsizetype window = 64;
        // The window never ends between the halves of a pair.
        const qsizetype size = window + (at + window < text.size() && text[at + window].isLowSurrogate());
        return blockEnd()
            .match(text.mid(at, size), 0, QRegularExpression::NormalMatch,
                   QRegularExpression::AnchorAtOffsetMatchOption)
            .capturedLength();
    };
    const auto lower = [](char16_t c) { return char16_t(c >= u'A' && c <= u'Z' ? c + 0x20 : c); };
    const QStringView rest = text.sliced(at);
    if (rest.size() < 3)
        return 0;
    if (rest[1] == u'/') {
        for (qsizetype end = 2; end < rest.size() && end <= longestName + 2; ++end) {
            const char16_t c = rest[end].unicode();
            if (c >= 0x80)
                return regularExpressionLength();
            if (c != u'>')
                continue;
            const QStringView name = rest.sliced(2, end - 2);
            const bool known = std::any_of(std::begin(closedNames), std::end(closedNames), [&](std::u16string_view closed) {
                return qsizetype(closed.size()) == name.size()
                       && std::equal(closed.begin(), closed.end(), name.begin(),
                                     [&](char16_t a, QChar b) { return a == lower(b.unicode()); });
            });
            return known ? end + 1 : 0;
        }
        return 0;
    }
    if (rest[1].unicode() >= 0x80 || rest[2].unicode() >= 0x80)
        return regularExpressionLength();
    if (lower(rest[1].unicode()) != u'b' || lower(rest[2].unicode()) != u'r')
        return 0;
    // "\s" without Unicode properties: the ASCII blanks and line breaks.
    qsizetype end = 3;
    while (end < rest.size() && (rest[end] == u' ' || (rest[end] >= u'\t' && rest[end] <= u'\r')))
        ++end;
    if (end < rest.size() && rest[end] == u'/')
        ++end;
    return end < rest.size() && rest[end] == u'>' ? end + 1 : 0;
}

// The start of the first block of html, read in one pass, as paragraphs()
// would give it before trimming: the whole block, or its start once that
// holds `enough` code units.
struct BlockStart {
    QString text;  // empty when html holds no block
    bool isWhole = true;
};

// Nothing when the text holds what only the general reading gets right:
// characters that cannot be told apart locally, an entity, a line break
// other than a line feed, a "<" that opens no plain tag.
std::optional<BlockStart> firstBlockInOnePass(const QString& html, qsizetype enough)
{
    const QStringView text(html);
    if (!hasLocalCharacters(text))
        return std::nullopt;
    QString block;
    block.reserve(enough + 1);
    bool blockHasText = false;
    qsizetype runStart = 0;
    for (qsizetype at = 0; at < text.size();) {
        const char16_t c = text[at].unicode();
        const qsizetype endLength = c == u'\n' ? 1 : c == u'<' ? blockEndLength(text, at) : 0;
        if (endLength > 0) {
            if (blockHasText)
                return BlockStart{block.append(text.sliced(runStart, at - runStart))};
            block.clear();
            runStart = at += endLength;
            continue;
        }
        if (c == u'<') {
            // A span may be a comment or an annotation, whose text or note
            // is no part of the block: the general reading takes them out.
            if (text.sliced(at + 1).startsWith(QLatin1String("span"), Qt::CaseInsensitive))
                return std::nullopt;
            // A tag becomes a space, unless it is no plain tag. A formula
            // is read as its source by the general reading.
            const qsizetype close = text.indexOf(u'>', at + 1);
            if (close <= at + 1 || text.sliced(at + 1, close - at - 1).contains(u'<')
                || text.sliced(at + 1, close - at - 1).contains(QLatin1StringView("data-latex")))
                return std::nullopt;
            block.append(text.sliced(runStart, at - runStart)).append(u' ');
            runStart = at = close + 1;
            continue;
        }
        if (c == u'&' || isLineBreak(c))
            return std::nullopt;
        blockHasText = blockHasText || !isBlank(c);
        ++at;
        if (blockHasText && block.size() + (at - runStart) >= enough)
            return BlockStart{block.append(text.sliced(runStart, at - runStart)), false};
    }
    if (!blockHasText)
        return BlockStart{};
    return BlockStart{block.append(text.sliced(runStart))};
}

// The title made of a block's text with its white space collapsed and
// trimmed (title) when its first maxLength characters are head.
std::optional<QString> titleFromHead(QStringView title, QStringView head, qsizetype maxLength)
{
    if (head.size() < title.size()) {
        const SpaceCut space = lastSpace(head);
        title = space.offset >= 0 && space.character >= maxLength / 2 ? head.left(space.offset) : head;
    }
    title = trimmed(title, isBlankOrTitlePunctuation);
    // An ASCII letter or digit survives sanitising: most titles need not be.
    const bool plainlyUsable = std::any_of(title.begin(), title.end(), [](QChar c) {
        return c.unicode() < 0x80 && c.isLetterOrNumber();
    });
    if (!plainlyUsable && ProjectStore::sanitizeFileName(title.toString(), QString()).isEmpty())
        return std::nullopt;
    return title.toString();
}

// How much of a block's start is read first for a title of maxLength
// characters: enough for ordinary text.
qsizetype titleStartSpan(qsizetype maxLength)
{
    return maxLength + 16;
}

// The title of a block whose text starts with `start`, when that start
// already holds more than maxLength characters: those are the same
// characters as in the whole block (in text of local characters, whether a
// character ends at a point depends on the text before it and on the code
// point there, never on what follows), and the rest is cut off anyway.
// False when the start is too short to tell.
bool titleFromStart(QStringView start, qsizetype maxLength, std::optional<QString>& title)
{
    // A pair cut in half would read as another character.
    if (!start.isEmpty() && start.back().isHighSurrogate())
        start.chop(1);
    const QString line = collapsed<isWhiteSpaceInline>(start);
    const QStringView text = trimmed(line, isBlank);
    const QStringView head = Graphemes::left(text, maxLength);
    if (head.size() >= text.size())
        return false;
    title = titleFromHead(text, head, maxLength);
    return true;
}

// What `read` finds in the sheet's text as a reader sees it, without the
// writer's comments and annotation notes; none when it finds nothing. What
// it looks for stands near the start, so a long sheet is read only as far
// as it must be: first in growing starts of the text that end where a block
// ends (one that ends inside a comment is read further), then in the whole.
// `read` finds in a start what it finds there in the whole.
template <typename Read>
auto readFromStart(const QString& html, Read read) -> decltype(read(html))
{
    for (qsizetype from = 512; from < html.size(); from *= 8) {
        const qsizetype cut = blockEndFrom(html, from);
        if (cut < 0)
            break;
        const std::optional<QString> start = stripCommentsAndAnnotationsOfStart(html.left(cut));
        if (!start)
            continue;
        if (auto found = read(*start))
            return found;
    }
    return read(stripCommentsAndAnnotations(html));
}

std::optional<QString> titleFromBlock(QStringView block, qsizetype maxLength)
{
    const QString line = collapsed<isWhiteSpaceInline>(block);
    const QStringView text = trimmed(line, isBlank);
    if (text.isEmpty())
        return std::nullopt;
    return titleFromHead(text, Graphemes::left(text, maxLength), maxLength);
}

}  // namespace

QStringList paragraphs(const QString& html)
{
    // A formula's end is a block end: its source is read before that goes.
    const QString text =
        plainText(formulasAsWritten(html).value_or(html).replace(blockEnd(), QStringLiteral("\n")), false);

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
    if (const std::optional<BlockStart> block = firstBlockInOnePass(html, titleStartSpan(maxLength))) {
        if (block->isWhole)
            return block->text.isEmpty() ? std::nullopt : titleFromBlock(block->text, maxLength);
        if (std::optional<QString> title; titleFromStart(block->text, maxLength, title))
            return title;
    }
    // Only the first block counts: an unusable one gives no title.
    using Title = std::optional<QString>;
    const std::optional<Title> title = readFromStart(html, [&](const QString& text) -> std::optional<Title> {
        const QStringList blocks = paragraphs(text);
        if (blocks.isEmpty())
            return std::nullopt;
        return titleFromBlock(blocks.first(), maxLength);
    });
    return title.value_or(std::nullopt);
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
    return readFromStart(html, [&](const QString& text) -> std::optional<QString> {
        for (const QRegularExpressionMatch& match : paragraph.globalMatch(text)) {
            const QString paragraphText = plainText(match.captured(1), true);
            if (!paragraphText.isEmpty())
                return sentenceSummary(paragraphText, maxLength);
        }
        return std::nullopt;
    });
}

QStringList previewBlocksOf(const QString& html)
{
    QStringList blocks;
    qsizetype used = 0;
    for (const QString& paragraph : paragraphs(stripCommentsAndAnnotations(html))) {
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
