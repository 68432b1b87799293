#include "SearchText.h"

#include "Graphemes.h"
#include "SheetAsRead.h"
#include "SheetMeta.h"
#include "StrictUtf8.h"
#include "TextHelpers.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <array>
#include <bit>
#include <limits>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

const QChar ellipsis(0x2026);
constexpr qsizetype snippetContext = 60;
constexpr qsizetype openingLength = 120;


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

// Letters, digits and punctuation that stand for themselves: most of a sheet.
constexpr std::array<bool, 0x80> ordinaryASCII = [] {
    std::array<bool, 0x80> ordinary{};
    for (char16_t unit = u'!'; unit < 0x7F; ++unit)
        ordinary[unit] = unit != u'<' && unit != u'&';
    return ordinary;
}();

bool isOrdinary(QChar c)
{
    return c.unicode() < 0x80 && ordinaryASCII[c.unicode()];
}

// Copies the ordinary units that start at `from` (at least one) and returns
// how many there were. Eight at a time where the processor allows, taking
// with them the single spaces between words that stand among those eight
// (a space between two ordinary units is written as it stands): `to` must
// have room for eight units more than are copied, wherever `from` has eight
// more units before `end`.
qsizetype copyOrdinaryRun(const QChar* from, const QChar* end, QChar* to)
{
    const QChar* at = from;
#ifdef __SSE2__
    const __m128i low = _mm_set1_epi16(0x20);
    const __m128i high = _mm_set1_epi16(0x7F);
    const __m128i tagOpen = _mm_set1_epi16(u'<');
    const __m128i ampersand = _mm_set1_epi16(u'&');
    const __m128i space = _mm_set1_epi16(u' ');
    while (end - at >= 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + (at - from)), units);
        // Signed comparisons: units from 0x8000 up count as below 0x20.
        const __m128i inRange = _mm_and_si128(_mm_cmpgt_epi16(units, low), _mm_cmplt_epi16(units, high));
        const __m128i special = _mm_or_si128(_mm_cmpeq_epi16(units, tagOpen), _mm_cmpeq_epi16(units, ampersand));
        const unsigned ordinary = unsigned(_mm_movemask_epi8(_mm_andnot_si128(special, inRange)));
        // Two bits a unit: a space whose neighbours are both ordinary, not
        // the first nor the last of the eight.
        const unsigned spaces = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(units, space)));
        const unsigned betweenWords = spaces & (ordinary << 2) & (ordinary >> 2) & 0x3FFCu;
        const unsigned taken = ordinary | betweenWords;
        if (taken != 0xFFFF)
            return (at - from) + std::countr_one(taken) / 2;
        at += 8;
    }
#endif
    while (at < end && isOrdinary(*at)) {
        to[at - from] = *at;
        ++at;
    }
    return at - from;
}

// Room for `size` units in a buffer that a thread keeps from sheet to sheet,
// so that the sheets of a search take no new memory each. A rare large
// sheet's room is not kept for the next ones.
QChar* roomIn(QString& buffer, qsizetype size)
{
    constexpr qsizetype kept = qsizetype(1) << 19;
    if (buffer.capacity() > kept && size <= kept)
        buffer = QString();
    if (buffer.size() < size)
        buffer.resize(size);
    return buffer.data();
}

// searchPlainText written piece by piece, as far as the search needs it: tags
// are skipped, references decoded, white space collapsed and ends trimmed as
// the text is written. Stops at a character that is not plain: that text
// goes the general way.
class PlainTextWriter {
public:
    // The text is written in a buffer of the thread's: valid until the next
    // writer of the thread. A writer `toTheLetter` also stops at markup that
    // does not read to the letter (see SheetAsRead::readsToTheLetter), so
    // that what it wrote is the text of the whole markup as far as it read,
    // however the rest reads.
    // A writer given a part of the html cut from the rest (`cut`) reads no
    // further than a few units before the cut, where no reference is cut
    // short (a tag that starts before is read whole, or not at all): what it
    // writes is then what the whole html gives, and reachedCut() tells where
    // more was needed.
    explicit PlainTextWriter(QStringView html, bool toTheLetter = false, bool cut = false)
        : m_html(html),
          m_begin(roomIn(textBuffer(), html.size())),
          m_out(m_begin),
          m_limit(cut ? std::max<qsizetype>(0, html.size() - longestReference) : html.size()),
          m_toTheLetter(toTheLetter),
          m_cut(cut)
    {
        // The text is never longer than the html read so far, so the copied
        // runs (see copyOrdinaryRun) stay inside it.
    }

    // Writes until the text holds at least `length` units or the html ends,
    // or (a tag or a reference read whole) its unit `htmlEnd` is reached;
    // false at a character that is not plain.
    bool writeUntil(qsizetype length, qsizetype htmlEnd = std::numeric_limits<qsizetype>::max());
    bool atEnd() const { return m_read >= m_limit; }
    bool reachedCut() const { return m_cut && atEnd(); }
    QStringView written() const { return {m_begin, m_out}; }

private:
    void startWord()
    {
        if (m_spacePending && m_out != m_begin)
            *m_out++ = u' ';
        m_spacePending = false;
    }

    static QString& textBuffer()
    {
        thread_local QString buffer;
        return buffer;
    }

    // Longer than "&amp;nbsp;", the longest run of units that reads as one.
    static constexpr qsizetype longestReference = 16;

    QStringView m_html;
    QChar* m_begin;
    QChar* m_out;
    qsizetype m_limit;
    qsizetype m_read = 0;
    bool m_toTheLetter = false;
    bool m_cut = false;
    bool m_spacePending = false;
    bool m_tagsLeft = true;  // false once no ">" follows: every "<" is text then
};

bool PlainTextWriter::writeUntil(qsizetype length, qsizetype htmlEnd)
{
    const QChar* const units = m_html.data();
    const qsizetype size = std::min(m_limit, htmlEnd);
    qsizetype i = m_read;
    while (i < size && m_out - m_begin < length) {
        QChar c = units[i];
        if (isOrdinary(c)) {
            startWord();
            const qsizetype run = copyOrdinaryRun(units + i, units + size, m_out);
            m_out += run;
            i += run;
            continue;
        }
        if (c == u' ') {
            m_spacePending = true;
            ++i;
            continue;
        }
        qsizetype unitsRead = 1;
        if (m_toTheLetter) {
            if (c == u'<') {
                const qsizetype end = SheetAsRead::tagToTheLetter(m_html, i);
                if (end < 0)
                    return false;
                m_spacePending = true;
                i = end;
                continue;
            }
            if ((c == u'&' && !SheetAsRead::ampersandToTheLetter(m_html, i))
                || (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r'))
                return false;
        }
        if (c == u'<' && m_tagsLeft) {
            const qsizetype close = m_html.indexOf(u'>', i + 1);
            m_tagsLeft = close >= 0;
            if (close > i + 1) {
                m_spacePending = true;
                i = close + 1;
                continue;
            }
        } else if (c == u'&') {
            const Reference reference = referenceAt(m_html, i);
            c = reference.character;
            unitsRead = reference.length;
        }
        if (DocumentActions::isWhiteSpace(c.unicode())) {
            m_spacePending = true;
            i += unitsRead;
            continue;
        }
        if (!SearchQuery::isPlainCharacter(c))
            return false;
        i += unitsRead;
        startWord();
        *m_out++ = c;
    }
    m_read = i;
    return true;
}

// cutSnippet for what a PlainTextWriter wrote: every unit a plain character
// and white space only as single spaces, so that each unit is a character
// of its own and the snippet takes as many units as characters.
Snippet cutPlainSnippet(QStringView written, qsizetype matchEnd, qsizetype matchLength)
{
    const qsizetype start = std::max<qsizetype>(0, matchEnd - matchLength - snippetContext);
    const qsizetype end = std::min(written.size(), matchEnd + snippetContext);
    return {written.sliced(start, end - start).toString(), start > 0, end < written.size()};
}

// Whether the sheet's HTML may hold a match, as far as is known before its
// text is made.
enum class Prospect { unknown, mayMatch, cannotMatch };

// searchSheetText the quick way, when the query and the text are plain:
// the html is first looked through for the query's anchor (unless its bytes
// were), and the text is written only as far as the snippet or the opening
// reaches: at first `firstLength` units, as far as a match's snippet reaches
// where it starts where the html may first match.
std::optional<SheetText> plainSheetText(const SearchQuery& query, QStringView html, bool openingWanted,
                                        Prospect prospect, bool toTheLetter = false, bool cut = false,
                                        qsizetype firstLength = 256)
{
    PlainTextWriter writer(html, toTheLetter, cut);
    if (prospect == Prospect::unknown)
        prospect = query.plainHtmlMayMatch(html) ? Prospect::mayMatch : Prospect::cannotMatch;
    if (prospect == Prospect::mayMatch) {
        qsizetype state = 0;
        qsizetype scanned = 0;
        for (qsizetype length = firstLength;; length *= 2) {
            if (!writer.writeUntil(length))
                return std::nullopt;
            const qsizetype matchEnd = query.plainMatchEnd(writer.written(), scanned, state);
            if (matchEnd >= 0) {
                // Every plain unit is a character of its own, so the snippet
                // needs one unit past its context to know it was cut.
                const qsizetype needed = matchEnd + snippetContext + 1;
                if (!writer.writeUntil(needed) || (writer.reachedCut() && writer.written().size() < needed))
                    return std::nullopt;
                return SheetText{cutPlainSnippet(writer.written(), matchEnd, query.patternLength()), {}};
            }
            if (writer.reachedCut())
                return std::nullopt;
            if (writer.atEnd())
                break;
            scanned = writer.written().size();
        }
    }
    if (!openingWanted)
        return SheetText{};
    if (!writer.writeUntil(openingLength + 1) || (writer.reachedCut() && writer.written().size() <= openingLength))
        return std::nullopt;
    return SheetText{std::nullopt, cutOpening(writer.written())};
}

// searchSheetText for HTML that reads as written.
SheetText readHtmlText(const SearchQuery& query, QStringView html, bool openingWanted, Prospect prospect)
{
    if (query.isPlain()) {
        if (std::optional<SheetText> found = plainSheetText(query, html, openingWanted, prospect))
            return std::move(*found);
    }
    const QString text = searchPlainText(html.toString());
    if (const std::optional<TextMatch> match = query.find(text))
        return {cutSnippet(match->text, match->range), {}};
    return {std::nullopt, openingWanted ? cutOpening(text) : Snippet()};
}

// Where a match may come only from far into the html: its text written from
// `html`, which starts outside a tag or a reference (see
// SheetAsRead::toTheLetterUpTo), `first` units before that place, and the
// snippet of the first match. Nothing where the html does not read to the
// letter or holds a character that is not plain, where too little text
// comes before that place to be sure that neither a match nor its snippet
// reaches back past the start, and where there is no match.
std::optional<SheetText> laterSheetText(const SearchQuery& query, QStringView html, qsizetype first, bool cut = false)
{
    PlainTextWriter writer(html, true, cut);
    if (!writer.writeUntil(std::numeric_limits<qsizetype>::max(), first))
        return std::nullopt;
    // Each character there stands apart (all are plain), so the snippet's
    // cut looks at a few of them beyond its own.
    constexpr qsizetype margin = 32;
    if (writer.written().size() < query.patternLength() + snippetContext + margin)
        return std::nullopt;
    qsizetype state = 0;
    qsizetype scanned = 0;
    // Mostly the first place is the match: only as far as its snippet.
    for (qsizetype length = writer.written().size() + query.patternLength() + snippetContext + 1;; length *= 2) {
        if (!writer.writeUntil(length))
            return std::nullopt;
        const qsizetype matchEnd = query.plainMatchEnd(writer.written(), scanned, state);
        if (matchEnd >= 0) {
            const qsizetype needed = matchEnd + snippetContext + 1;
            if (!writer.writeUntil(needed) || (writer.reachedCut() && writer.written().size() < needed))
                return std::nullopt;
            return SheetText{cutPlainSnippet(writer.written(), matchEnd, query.patternLength()), {}};
        }
        if (writer.atEnd())
            return std::nullopt;
        scanned = writer.written().size();
    }
}

// searchSheetText the quickest way, where the query is plain: the html read
// only as far as the snippet reaches, as long as all it reads reads to the
// letter, which is then the text of the whole however the rest reads; where
// it reads to its end without a match, the whole reads to the letter, and
// the opening is its own. Where a match can come only from far into the
// html (see SearchQuery::plainHtmlMayMatchFrom), what comes before is only
// looked through, and the text written from shortly before. Nothing where
// it meets markup that does not read to the letter, or a character that is
// not plain.
std::optional<SheetText> leadingSheetText(const SearchQuery& query, QStringView html, bool openingWanted)
{
    if (!query.isPlain())
        return std::nullopt;
    const qsizetype first = query.plainHtmlMayMatchFrom(html);
    if (first < 0) {
        // A match that the html shows nowhere as written may come from a
        // reference where it does not read to the letter.
        if (!SheetAsRead::readsToTheLetter(html))
            return std::nullopt;
        return plainSheetText(query, html, openingWanted, Prospect::cannotMatch, true);
    }
    constexpr qsizetype writtenBefore = 512;
    if (first > 2 * writtenBefore) {
        const std::optional<qsizetype> start = SheetAsRead::toTheLetterUpTo(html, first, first - writtenBefore);
        if (!start)
            return std::nullopt;
        if (*start > 0) {
            if (std::optional<SheetText> found = laterSheetText(query, html.sliced(*start), first - *start))
                return found;
        }
    }
    return plainSheetText(query, html, openingWanted, Prospect::mayMatch, true);
}

// searchSheetText for the sheet's HTML, its meta block removed: the search
// finds the words the editor shows, and none that it leaves out.
SheetText htmlText(const SearchQuery& query, QStringView html, bool openingWanted, Prospect prospect)
{
    if (prospect == Prospect::mayMatch) {
        if (std::optional<SheetText> found = leadingSheetText(query, html, openingWanted))
            return std::move(*found);
    }
    if (SheetAsRead::readsAsWritten(html))
        return readHtmlText(query, html, openingWanted, prospect);
    const QString read = SheetAsRead::markup(html.toString());
    return readHtmlText(query, read, openingWanted, Prospect::unknown);
}

// A part of a file is decoded strictly, and a byte order mark at its start
// is a character of the text, as it is anywhere but at the file's start.
constexpr QStringDecoder::Flags partFlags = QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom;

// A part of a file decoded as UTF-8, strictly, into a buffer the thread
// keeps: valid until the thread's next call.
std::optional<QStringView> decodedPart(QByteArrayView bytes)
{
    thread_local QString buffer;
    QStringDecoder decoder(QStringDecoder::Utf8, partFlags);
    QChar* const start = roomIn(buffer, decoder.requiredSpace(bytes.size()));
    QChar* const end = decoder.appendToBuffer(start, bytes);
    if (decoder.hasError())
        return std::nullopt;
    return QStringView(start, end);
}

// Whether a part of a file is UTF-8.
bool isUtf8(QByteArrayView bytes)
{
    thread_local QString buffer;
    QStringDecoder decoder(QStringDecoder::Utf8, partFlags);
    decoder.appendToBuffer(roomIn(buffer, decoder.requiredSpace(bytes.size())), bytes);
    return !decoder.hasError();
}

// How much of the UTF-8 around the first place a match may stand is
// decoded and read: `before` bytes ahead of it (see leadingSheetText), and
// `after` bytes from it on.
struct Window {
    qsizetype before = 0;
    qsizetype after = 0;
};

// searchSheetText for the UTF-8 of html that may match from its byte `first`
// on (see SearchQuery::plainUtf8MayMatchFrom) and is valid UTF-8: only the
// part the snippet needs is decoded and read, from shortly before that byte
// to a little past it. Nothing where that part reads otherwise than to the
// letter, holds a character that is not plain, or does not reach as far as
// the snippet.
std::optional<SheetText> windowSheetText(const SearchQuery& query, QByteArrayView html, qsizetype first,
                                         bool openingWanted, Window window)
{
    qsizetype start = 0;
    if (first > 2 * window.before) {
        const std::optional<qsizetype> restart = SheetAsRead::toTheLetterUpTo(html, first, first - window.before);
        if (!restart)
            return std::nullopt;
        start = *restart;
    }
    qsizetype end = std::min(html.size(), first + window.after);
    while (end < html.size() && (static_cast<unsigned char>(html[end]) & 0xC0) == 0x80)
        ++end;
    const bool cut = end < html.size();

    // The part decoded in two, so that the unit of the first byte is known.
    thread_local QString buffer;
    QStringDecoder decoder(QStringDecoder::Utf8, partFlags);
    QChar* const begin = roomIn(buffer, decoder.requiredSpace(end - start));
    QChar* const firstUnit = decoder.appendToBuffer(begin, html.sliced(start, first - start));
    QChar* const partEnd = decoder.appendToBuffer(firstUnit, html.sliced(first, end - first));
    if (decoder.hasError())
        return std::nullopt;
    const QStringView part(begin, partEnd);
    if (start > 0)
        return laterSheetText(query, part, firstUnit - begin, cut);
    // The text is never longer than the html.
    return plainSheetText(query, part, openingWanted, Prospect::mayMatch, true, cut,
                          (firstUnit - begin) + query.patternLength() + snippetContext + 1);
}

// windowSheetText first with a part just wide enough for the snippet of a
// match standing at that byte, most sheets' case, and where that is too
// little (the first place held no match, or the text around it is thin
// among tags and wide characters), with one four times as wide.
std::optional<SheetText> windowSheetText(const SearchQuery& query, QByteArrayView html, qsizetype first,
                                         bool openingWanted)
{
    // The characters the snippet takes either side of the match (see
    // laterSheetText), and room for the tags and wide characters among them.
    const qsizetype textBefore = query.patternLength() + snippetContext + 32;
    const qsizetype textAfter = query.patternLength() + snippetContext + 1;
    const Window narrow{2 * textBefore, 4 * textAfter};
    if (std::optional<SheetText> found = windowSheetText(query, html, first, openingWanted, narrow))
        return found;
    return windowSheetText(query, html, first, openingWanted, {4 * narrow.before, 4 * narrow.after});
}

// Whether UTF-8 is valid where all of it before `first` is UTF-8 of plain
// characters (see SearchQuery::plainUtf8MayMatchFrom; all of it where
// `first` is -1).
bool isValidUtf8From(QByteArrayView bytes, qsizetype first)
{
    return first < 0 || bytes.sliced(first).isValidUtf8();
}

// Where the markup of a whole page from another program starts that every
// reader reads (see SheetAsRead::documentContentStart), past a meta block
// there, when no meta element of the sheet's names stands after it: the
// search then finds in it what it finds in the whole file.
template <typename Text>
std::optional<qsizetype> pageMarkupStart(Text fileText)
{
    const std::optional<qsizetype> content = SheetAsRead::documentContentStart(fileText);
    if (!content)
        return std::nullopt;
    const std::optional<qsizetype> block = plainMetaBlockEnd(fileText.sliced(*content));
    if (!block)
        return std::nullopt;
    return *content + *block;
}

}  // namespace

SheetText searchSheetText(const SearchQuery& query, const QString& fileText, bool openingWanted)
{
    const std::optional<qsizetype> start = plainMetaBlockEnd(fileText);
    if (!start && query.isPlain()) {
        if (const std::optional<qsizetype> markupStart = pageMarkupStart(QStringView(fileText))) {
            const QStringView markup = QStringView(fileText).sliced(*markupStart);
            if (std::optional<SheetText> found = leadingSheetText(query, markup, openingWanted))
                return std::move(*found);
        }
    }
    const QString stripped = start ? QString() : stripMetaTags(fileText);
    const QStringView html = start ? QStringView(fileText).sliced(*start) : QStringView(stripped);
    return htmlText(query, html, openingWanted, Prospect::unknown);
}

SheetText searchSheetFile(const SearchQuery& query, QByteArrayView fileBytes, bool openingWanted)
{
    // Past a byte order mark, as the file is decoded.
    const QByteArrayView bytes = fileBytes.startsWith("\xEF\xBB\xBF") ? fileBytes.sliced(3) : fileBytes;
    const std::optional<qsizetype> start = plainMetaBlockEnd(bytes);
    if (!start && query.isPlain()) {
        // A whole page from another program: its head is looked through, its
        // body read as the editor's sheets are, where it reads to the letter.
        if (const std::optional<qsizetype> markupStart = pageMarkupStart(bytes)) {
            const QByteArrayView markupBytes = bytes.sliced(*markupStart);
            const qsizetype first = query.plainUtf8MayMatchFrom(markupBytes);
            // Nothing to find nor show: the file need not be decoded.
            if (first < 0 && !openingWanted && SheetAsRead::readsToTheLetter(markupBytes))
                return {};
            if (isValidUtf8From(markupBytes, first) && bytes.first(*markupStart).isValidUtf8()) {
                if (first >= 0) {
                    if (std::optional<SheetText> found = windowSheetText(query, markupBytes, first, openingWanted))
                        return std::move(*found);
                }
                if (const std::optional<QStringView> markup = decodedPart(markupBytes)) {
                    if (std::optional<SheetText> found = leadingSheetText(query, *markup, openingWanted))
                        return std::move(*found);
                }
            }
        }
    }
    if (!start)
        return searchSheetText(query, StrictUtf8::decode(fileBytes).value_or(QString()), openingWanted);

    // The block ends with a ">": the file is UTF-8 when the block and the
    // rest both are. The rest is looked through before it is decoded.
    const QByteArrayView htmlBytes = bytes.sliced(*start);
    const qsizetype first = query.isPlain() ? query.plainUtf8MayMatchFrom(htmlBytes) : 0;
    const Prospect prospect = !query.isPlain() ? Prospect::unknown
                              : first >= 0     ? Prospect::mayMatch
                                               : Prospect::cannotMatch;
    if (prospect == Prospect::cannotMatch && !openingWanted)
        return {};
    if (prospect == Prospect::mayMatch && isValidUtf8From(htmlBytes, first) && bytes.first(*start).isValidUtf8()) {
        if (std::optional<SheetText> found = windowSheetText(query, htmlBytes, first, openingWanted))
            return std::move(*found);
    }
    const std::optional<QStringView> html = decodedPart(htmlBytes);
    if (!html || !isUtf8(bytes.first(*start)))
        return searchSheetText(query, QString(), openingWanted);
    return htmlText(query, *html, openingWanted, prospect);
}

QString searchPlainText(const QString& html)
{
    // The same steps as the program-wide plain text; after every run of white
    // space has become one space, trimming spaces and tabs is all there is.
    return DocumentActions::plainText(html, true);
}

QString searchLinesJoined(const QString& text)
{
    // Most synopses are one line: nothing to join.
    const auto isLineBreak = [](QChar c) {
        const char16_t unit = c.unicode();
        return (unit >= u'\n' && unit <= u'\r') || unit == 0x85 || unit == 0x2028 || unit == 0x2029;
    };
    if (std::none_of(text.cbegin(), text.cend(), isLineBreak))
        return text;
    static const QRegularExpression lineBreaks(QStringLiteral("[\\n\\r\\x{0B}\\x{0C}\\x{85}\\x{2028}\\x{2029}]"));
    return text.split(lineBreaks, Qt::SkipEmptyParts).join(u' ');
}

QString Snippet::shown() const
{
    if (!cutBefore && !cutAfter)
        return text;
    QString snippet;
    snippet.reserve(text.size() + 2);
    if (cutBefore)
        snippet += ellipsis;
    snippet += text;
    if (cutAfter)
        snippet += ellipsis;
    return snippet;
}

Snippet cutSnippet(QStringView text, TextRange range)
{
    const Graphemes::Span span = Graphemes::around(text, {range.start, range.end}, snippetContext);
    return {text.sliced(span.start, span.end - span.start).toString(), span.start > 0, span.end < text.size()};
}

QString searchSnippet(QStringView text, TextRange range)
{
    return cutSnippet(text, range).shown();
}

Snippet cutOpening(QStringView text)
{
    const qsizetype end = Graphemes::around(text, {0, 0}, openingLength).end;
    return {text.first(end).toString(), false, end < text.size()};
}

QString searchOpening(QStringView text)
{
    return cutOpening(text).shown();
}
