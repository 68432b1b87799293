#include "SheetAsRead.h"

#include "ActiveContent.h"
#include "HTMLTree.h"
#include "HtmlBlocks.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <bit>
#include <iterator>
#include <string_view>
#include <type_traits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace SheetAsRead {

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool isTagNameEnd(QChar c)
{
    return isSpace(c) || c == u'/' || c == u'>';
}

// The elements whose raw text a browser reads up to their end tag and shows
// nowhere: one left open takes in the rest of the file.
bool hidesRawText(QStringView name)
{
    static constexpr QStringView names[] = {
        u"style", u"script", u"title", u"iframe", u"noembed", u"noframes", u"noscript",
    };
    return std::any_of(std::begin(names), std::end(names), [&](QStringView hidden) {
        return hidden.size() == name.size() && hidden.compare(name, Qt::CaseInsensitive) == 0;
    });
}

// Elements whose content a browser reads otherwise than as the sheet's
// visible text: hidden, raw text, removed as active content, or a select's
// options.
bool readsOtherwise(QStringView name)
{
    static constexpr QStringView names[] = {
        u"script", u"style",   u"title",    u"textarea", u"xmp",    u"iframe", u"noembed", u"noframes",
        u"noscript", u"plaintext", u"template", u"head", u"select", u"object", u"applet", u"frameset",
        u"frame",
    };
    return std::any_of(std::begin(names), std::end(names), [&](QStringView hidden) {
        return hidden.size() == name.size() && hidden.compare(name, Qt::CaseInsensitive) == 0;
    });
}

// The units of markup in UTF-16 or in UTF-8: what a tag is made of is
// ASCII, and a byte of a longer UTF-8 sequence reads as no ASCII character.
struct Utf16Units {
    QStringView text;

    qsizetype size() const { return text.size(); }
    QChar operator[](qsizetype i) const { return text[i]; }
    qsizetype indexOf(QChar c, qsizetype from) const { return text.indexOf(c, from); }
    bool holds(QChar c, qsizetype from, qsizetype to) const { return text.sliced(from, to - from).contains(c); }
    bool holdsEither(QChar a, QChar b, qsizetype from, qsizetype to) const { return holds(a, from, to) || holds(b, from, to); }
};

struct Utf8Units {
    QByteArrayView bytes;

    qsizetype size() const { return bytes.size(); }
    QChar operator[](qsizetype i) const { return QChar(char16_t(static_cast<unsigned char>(bytes[i]))); }
    // What is looked for mostly stands within a tag's length: looked at
    // sixteen bytes at a time, where a call to memchr costs more than that.
    qsizetype indexOf(QChar c, qsizetype from) const
    {
        const qsizetype found = firstOf(from, bytes.size(), char(c.unicode()), char(c.unicode()));
        return found < bytes.size() ? found : -1;
    }
    bool holds(QChar c, qsizetype from, qsizetype to) const
    {
        return firstOf(from, to, char(c.unicode()), char(c.unicode())) < to;
    }
    bool holdsEither(QChar a, QChar b, qsizetype from, qsizetype to) const
    {
        return firstOf(from, to, char(a.unicode()), char(b.unicode())) < to;
    }
    // The first of the two bytes in [from, to), or `to`.
    qsizetype firstOf(qsizetype from, qsizetype to, char a, char b) const
    {
        const char* const data = bytes.data();
        qsizetype i = from;
#ifdef __SSE2__
        const __m128i first = _mm_set1_epi8(a);
        const __m128i second = _mm_set1_epi8(b);
        for (; to - i >= 16; i += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            const __m128i found = _mm_or_si128(_mm_cmpeq_epi8(chunk, first), _mm_cmpeq_epi8(chunk, second));
            if (const int mask = _mm_movemask_epi8(found))
                return i + std::countr_zero(unsigned(mask));
        }
#endif
        for (; i < to; ++i) {
            if (data[i] == a || data[i] == b)
                return i;
        }
        return to;
    }
};

// Where the tag starting at html[at] ("<" and a letter, or "</" and a
// letter) ends, just past its ">", as a browser reads it: a quoted
// attribute value may hold ">". -1 when nothing ends it.
template <typename Units>
qsizetype tagEnd(Units html, qsizetype at)
{
    const qsizetype close = html.indexOf(u'>', at + 1);
    if (close < 0)
        return -1;
    if (!html.holdsEither(u'"', u'\'', at, close))
        return close + 1;
    // The attributes read one by one, as HtmlBounds reads them.
    const qsizetype size = html.size();
    qsizetype i = at + 1;
    while (i < size && !isSpace(html[i]) && html[i] != u'/' && html[i] != u'>')
        ++i;
    for (;;) {
        while (i < size && (isSpace(html[i]) || html[i] == u'/'))
            ++i;
        if (i >= size)
            return -1;
        if (html[i] == u'>')
            return i + 1;
        ++i;  // the first character belongs to the name, even "=" or a quote
        while (i < size && !isSpace(html[i]) && html[i] != u'/' && html[i] != u'>' && html[i] != u'=')
            ++i;
        qsizetype look = i;
        while (look < size && isSpace(html[look]))
            ++look;
        if (look >= size || html[look] != u'=')
            continue;
        i = look + 1;
        while (i < size && isSpace(html[i]))
            ++i;
        if (i < size && (html[i] == u'"' || html[i] == u'\'')) {
            const qsizetype quote = html.indexOf(html[i], i + 1);
            if (quote < 0)
                return -1;
            i = quote + 1;
            continue;
        }
        while (i < size && !isSpace(html[i]) && html[i] != u'>')
            ++i;
    }
}

// Whether the ASCII name (in lower case) stands at html[at], in any case of
// its ASCII letters.
template <typename Units>
bool nameAt(Units html, qsizetype at, std::string_view lowerName)
{
    if (html.size() - at < qsizetype(lowerName.size()))
        return false;
    for (size_t i = 0; i < lowerName.size(); ++i) {
        const char16_t unit = html[at + qsizetype(i)].unicode();
        if ((unit >= u'A' && unit <= u'Z' ? unit + 32 : unit) != char16_t(lowerName[i]))
            return false;
    }
    return true;
}

// Whether the name html[nameStart, nameEnd) is one whose element reads
// otherwise, where the name is all ASCII (`ascii`); UTF-16 compares a few
// letters outside ASCII as ASCII ones, regardless of case.
template <typename Units>
bool nameReadsOtherwise(Units html, qsizetype nameStart, qsizetype nameEnd, bool& ascii)
{
    char name[16];
    ascii = true;
    for (qsizetype i = nameStart; i < nameEnd; ++i) {
        if (html[i].unicode() >= 0x80) {
            ascii = false;
            return false;
        }
    }
    // Most tags are short names of the page's own: "p", "em", "br".
    if (nameEnd - nameStart < 3)
        return false;
    // "svg:script" is a script to a reader that knows the prefix.
    qsizetype localStart = nameStart;
    for (qsizetype i = nameStart; i < nameEnd; ++i) {
        if (html[i] == u':')
            localStart = i + 1;
    }
    if (nameEnd - localStart > qsizetype(sizeof name))
        return false;
    for (qsizetype i = localStart; i < nameEnd; ++i) {
        const char16_t unit = html[i].unicode();
        name[i - localStart] = char(unit >= u'A' && unit <= u'Z' ? unit + 32 : unit);
    }
    static constexpr std::string_view names[] = {
        "script", "style",   "title",    "textarea", "xmp",    "iframe", "noembed", "noframes",
        "noscript", "plaintext", "template", "head", "select", "object", "applet", "frameset",
        "frame",
    };
    const std::string_view lowerName(name, size_t(nameEnd - localStart));
    return std::find(std::begin(names), std::end(names), lowerName) != std::end(names);
}

// Where a tag that reads to the letter (see readsToTheLetter) and starts at
// html[at] ends, past its ">"; -1 where it does not read to the letter, and
// also, in UTF-8, where its name is not ASCII.
template <typename Units>
qsizetype tagToTheLetterEnd(Units html, qsizetype at)
{
    const qsizetype size = html.size();
    const bool endTag = at + 1 < size && html[at + 1] == u'/';
    const qsizetype nameStart = at + (endTag ? 2 : 1);
    if (nameStart >= size || !isAsciiLetter(html[nameStart]))
        return -1;
    qsizetype nameEnd = nameStart;
    while (nameEnd < size && !isSpace(html[nameEnd]) && html[nameEnd] != u'/' && html[nameEnd] != u'>')
        ++nameEnd;
    if (!endTag) {
        bool ascii = true;
        if (nameReadsOtherwise(html, nameStart, nameEnd, ascii) || !ascii)
            return -1;
        const char16_t first = html[nameStart].unicode() | 0x20;
        if ((first == u't' && nameAt(html, nameStart, "table")) || (first == u'i' && nameAt(html, nameStart, "isindex")))
            return -1;
        // In a preformatted block the page reads the elements inside as
        // their text alone, which no look at one tag tells.
        if (first == u'p' && nameEnd - nameStart == 3 && nameAt(html, nameStart, "pre"))
            return -1;
    }
    // Most tags hold no quote before their ">", which then ends them.
    for (qsizetype i = nameEnd; i < size; ++i) {
        const QChar unit = html[i];
        if (unit == u'>')
            return i + 1;
        if (unit == u'"' || unit == u'\'') {
            const qsizetype close = html.indexOf(u'>', i);
            return close >= 0 && tagEnd(html, at) == close + 1 ? close + 1 : -1;
        }
    }
    return -1;
}

// The tags without quotes that last read to the letter on this thread, each
// as its bytes from "<" to ">", zeros after, when that fits in sixteen: a
// sheet's tags are mostly a few ("<p>", "</em>") met again and again, and
// whether such a tag reads to the letter is a matter of its own bytes alone
// (see tagToTheLetterEnd). A tag met again is known at one comparison.
class KnownTags {
public:
    static KnownTags& ofThisThread()
    {
        thread_local KnownTags known;
        return known;
    }

    // tagToTheLetterEnd, for the UTF-16 that need not be quick.
    qsizetype tagEnd(Utf16Units html, qsizetype at) { return tagToTheLetterEnd(html, at); }

    qsizetype tagEnd(Utf8Units html, qsizetype at)
    {
#ifdef __SSE2__
        if (html.size() - at < 16)
            return tagToTheLetterEnd(html, at);
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(html.bytes.data() + at));
        const unsigned closes = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('>'))));
        if (closes == 0)
            return tagToTheLetterEnd(html, at);
        const int length = std::countr_zero(closes) + 1;
        const __m128i offsets = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        const __m128i tag = _mm_and_si128(chunk, _mm_cmpgt_epi8(_mm_set1_epi8(char(length)), offsets));
        // Each tag has one place, chosen by its length and first letters; a
        // tag met there since pushes out the one before.
        const auto* const bytes = reinterpret_cast<const unsigned char*>(html.bytes.data() + at);
        __m128i& place = m_tags[(unsigned(length) + 3u * bytes[1] + 5u * bytes[2]) % capacity];
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(tag, place)) == 0xFFFF)
            return at + length;
        const qsizetype end = tagToTheLetterEnd(html, at);
        const __m128i quotes = _mm_or_si128(_mm_cmpeq_epi8(tag, _mm_set1_epi8('"')), _mm_cmpeq_epi8(tag, _mm_set1_epi8('\'')));
        if (end == at + length && _mm_movemask_epi8(quotes) == 0)
            place = tag;
        return end;
#else
        return tagToTheLetterEnd(html, at);
#endif
    }

private:
#ifdef __SSE2__
    // Never a tag, which starts with "<", at first.
    static constexpr unsigned capacity = 32;
    __m128i m_tags[capacity] = {};
#endif
};

// Whether the "&" at html[at] reads to the letter: it starts one of the four
// references the search decodes, or nothing a browser would decode.
template <typename Units>
bool ampersandToTheLetter(Units html, qsizetype at)
{
    if (at + 1 >= html.size())
        return true;
    const QChar next = html[at + 1];
    if (!isAsciiLetter(next) && !(next >= u'0' && next <= u'9') && next != u'#')
        return true;
    return nameAt(html, at + 1, "nbsp;") || nameAt(html, at + 1, "amp;") || nameAt(html, at + 1, "lt;")
           || nameAt(html, at + 1, "gt;");
}

// Whether a unit that is neither "<" nor "&" reads to the letter: not a
// control character the tree drops, nor (in UTF-16) a noncharacter it drops.
inline bool unitToTheLetter(char16_t unit)
{
    return (unit >= 0x20 || unit == u'\t' || unit == u'\n' || unit == u'\r') && unit < 0xFFFE;
}

// The first unit from `from` on that is "<", "&" or below a space, or starts
// a noncharacter at the end of the plane (in UTF-8, a character from U+F000
// on), skipping sixteen bytes at a time where the processor allows: most of
// a sheet is none of them.
inline qsizetype nextSpecial(Utf8Units html, qsizetype from)
{
    const auto* const bytes = reinterpret_cast<const unsigned char*>(html.bytes.data());
    const qsizetype size = html.size();
    qsizetype i = from;
#ifdef __SSE2__
    const __m128i tagOpen = _mm_set1_epi8('<');
    const __m128i ampersand = _mm_set1_epi8('&');
    const __m128i space = _mm_set1_epi8(0x20);
    const __m128i noncharacterStart = _mm_set1_epi8(char(0xEF));
    for (; size - i >= 16; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        // Below a space, unsigned: the minimum with 0x20 is not 0x20.
        const __m128i control = _mm_xor_si128(_mm_cmpeq_epi8(_mm_max_epu8(chunk, space), chunk), _mm_set1_epi8(-1));
        const __m128i special = _mm_or_si128(
            _mm_or_si128(control, _mm_cmpeq_epi8(chunk, noncharacterStart)),
            _mm_or_si128(_mm_cmpeq_epi8(chunk, tagOpen), _mm_cmpeq_epi8(chunk, ampersand)));
        if (const int mask = _mm_movemask_epi8(special))
            return i + std::countr_zero(unsigned(mask));
    }
#endif
    for (; i < size; ++i) {
        if (bytes[i] == '<' || bytes[i] == '&' || bytes[i] < 0x20 || bytes[i] == 0xEF)
            return i;
    }
    return size;
}

inline qsizetype nextSpecial(Utf16Units html, qsizetype from)
{
    const char16_t* const units = html.text.utf16();
    const qsizetype size = html.size();
    qsizetype i = from;
#ifdef __SSE2__
    const __m128i tagOpen = _mm_set1_epi16(u'<');
    const __m128i ampersand = _mm_set1_epi16(u'&');
    // Signed comparisons of the units moved down by 0x8000: unsigned ones.
    const __m128i flip = _mm_set1_epi16(short(0x8000));
    const __m128i space = _mm_set1_epi16(short(0x20 ^ 0x8000));
    const __m128i lastCharacter = _mm_set1_epi16(short(0xFFFD ^ 0x8000));
    for (; size - i >= 8; i += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        const __m128i flipped = _mm_xor_si128(chunk, flip);
        const __m128i outside = _mm_or_si128(_mm_cmplt_epi16(flipped, space), _mm_cmpgt_epi16(flipped, lastCharacter));
        const __m128i special = _mm_or_si128(outside, _mm_or_si128(_mm_cmpeq_epi16(chunk, tagOpen),
                                                                   _mm_cmpeq_epi16(chunk, ampersand)));
        if (const int mask = _mm_movemask_epi8(special))
            return i + std::countr_zero(unsigned(mask)) / 2;
    }
#endif
    for (; i < size; ++i) {
        if (units[i] == u'<' || units[i] == u'&' || units[i] < 0x20 || units[i] >= 0xFFFE)
            return i;
    }
    return size;
}

template <typename Units>
bool toTheLetter(Units html)
{
    const qsizetype size = html.size();
    KnownTags& known = KnownTags::ofThisThread();
    for (qsizetype i = nextSpecial(html, 0); i < size; i = nextSpecial(html, i + 1)) {
        const char16_t unit = html[i].unicode();
        if (unit == u'<') {
            const qsizetype end = known.tagEnd(html, i);
            if (end < 0)
                return false;
            i = end - 1;
        } else if (unit == u'&') {
            if (!ampersandToTheLetter(html, i))
                return false;
        } else if constexpr (std::is_same_v<Units, Utf8Units>) {
            // U+FFFE and U+FFFF.
            if (unit == 0xEF) {
                if (html.bytes.sliced(i).startsWith("\xEF\xBF\xBE") || html.bytes.sliced(i).startsWith("\xEF\xBF\xBF"))
                    return false;
            } else if (!unitToTheLetter(unit)) {
                return false;
            }
        } else if (!unitToTheLetter(unit)) {
            return false;
        }
    }
    return true;
}

// Reads the parts of a whole document before its body's content, one tag at
// a time, as a browser reading it as a sheet does: the doctype and the
// html, head and body tags are left out, and the head's elements stand
// before the body's content with their text hidden.
template <typename Units>
class DocumentParts {
public:
    explicit DocumentParts(Units html) : m_html(html) {}

    std::optional<qsizetype> contentStart()
    {
        skipSpace();
        if (nameAt(m_html, m_at, "<!doctype")) {
            const qsizetype close = m_html.indexOf(u'>', m_at);
            if (close < 0 || m_html.holds(u'<', m_at + 1, close))
                return std::nullopt;
            m_at = close + 1;
            skipSpace();
        }
        if (tag("<html"))
            skipSpace();
        if (tag("<head")) {
            while (skipSpace(), !tag("</head")) {
                if (tag("<meta") || tag("<link") || tag("<base"))
                    continue;
                if (!elementOfPlainText("<title", "</title") && !elementOfPlainText("<style", "</style")
                    && !elementOfPlainText("<script", "</script"))
                    return std::nullopt;
            }
            skipSpace();
        }
        if (!tag("<body"))
            return std::nullopt;
        return m_at;
    }

private:
    void skipSpace()
    {
        while (m_at < m_html.size() && isSpace(m_html[m_at]))
            ++m_at;
    }

    // A tag opening so at the reading place, read past: one whose first ">"
    // ends it (no quoted value holds one) and that holds no "<".
    bool tag(std::string_view opening)
    {
        if (!nameAt(m_html, m_at, opening))
            return false;
        const qsizetype nameEnd = m_at + qsizetype(opening.size());
        if (nameEnd >= m_html.size()
            || !(isSpace(m_html[nameEnd]) || m_html[nameEnd] == u'/' || m_html[nameEnd] == u'>'))
            return false;
        const qsizetype close = m_html.indexOf(u'>', nameEnd);
        if (close < 0 || m_html.holds(u'<', m_at + 1, close) || tagEnd(m_html, m_at) != close + 1)
            return false;
        m_at = close + 1;
        return true;
    }

    // An element whose text a reader hides, holding no markup.
    bool elementOfPlainText(std::string_view opening, std::string_view closing)
    {
        if (!tag(opening))
            return false;
        const qsizetype textEnd = m_html.indexOf(u'<', m_at);
        if (textEnd < 0)
            return false;
        m_at = textEnd;
        return tag(closing);
    }

    Units m_html;
    qsizetype m_at = 0;
};

// Whether "</name" at `at` is the end tag of the raw-text element `name`,
// as a browser finds it: a space, "/" or ">" follows.
bool isRawTextEnd(QStringView html, qsizetype at, qsizetype nameSize)
{
    const qsizetype after = at + 2 + nameSize;
    return after >= html.size() || isTagNameEnd(html[after]);
}

// `html` with each element of hidden raw text that nothing closes (a style,
// a script, a title, a frame…) closed right after its start tag: left open,
// it would hide from the page and every reader the rest of the file, the
// writer's words among it, and the first save would drop them. So the words
// after it stay the sheet's, where the writer sees them. Anything else comes
// back as it is. One look through the markup, and one back from its end for
// each name of such an element it holds.
QString withRawTextClosed(const QString& html)
{
    const QStringView text(html);
    const qsizetype size = text.size();
    // Where the last end tag of each name starts: a start tag past it is
    // closed by none.
    QHash<QString, qsizetype> lastEnds;
    const auto lastEnd = [&](const QString& name) {
        if (const auto known = lastEnds.constFind(name); known != lastEnds.cend())
            return *known;
        const QString closing = QStringLiteral("</") + name;
        qsizetype at = text.lastIndexOf(closing, -1, Qt::CaseInsensitive);
        while (at >= 0 && !isRawTextEnd(text, at, name.size()))
            at = at == 0 ? -1 : text.lastIndexOf(closing, at - 1, Qt::CaseInsensitive);
        lastEnds.insert(name, at);
        return at;
    };
    QString out;
    qsizetype copied = 0;
    for (qsizetype at = text.indexOf(u'<'); at >= 0 && at + 1 < size; at = text.indexOf(u'<', at)) {
        if (text.sliced(at).startsWith(u"<!--")) {
            const qsizetype end = text.indexOf(u"-->", at + 4);
            if (end < 0)
                break;  // the rest is a comment, as the file says
            at = end + 3;
            continue;
        }
        if (!isAsciiLetter(text[at + 1])) {
            ++at;
            continue;
        }
        qsizetype nameEnd = at + 1;
        while (nameEnd < size && !isTagNameEnd(text[nameEnd]))
            ++nameEnd;
        const QString name = text.sliced(at + 1, nameEnd - at - 1).toString().toLower();
        const qsizetype end = tagEnd(Utf16Units{text}, at);
        if (end < 0 || name == u"plaintext")
            break;  // the rest is the tag's, or text shown as it stands
        at = end;
        // The raw text of a textarea or an xmp is shown: it is passed over.
        if (!hidesRawText(name) && name != u"textarea" && name != u"xmp")
            continue;
        if (lastEnd(name) >= end) {
            // There is one from here to the last at most.
            qsizetype closing = text.indexOf(QStringLiteral("</") + name, end, Qt::CaseInsensitive);
            while (closing >= 0 && !isRawTextEnd(text, closing, name.size()))
                closing = text.indexOf(QStringLiteral("</") + name, closing + 1, Qt::CaseInsensitive);
            if (closing < 0)
                break;
            at = closing + 2;
        } else if (hidesRawText(name)) {
            out += text.sliced(copied, end - copied);
            out += QStringLiteral("</") + name + u'>';
            copied = end;
        } else {
            break;  // a textarea or xmp left open shows the rest
        }
    }
    if (copied == 0)
        return html;
    out += text.sliced(copied);
    return out;
}

// The elements of HTML that only stand as blocks of text, or as their
// parts: never part of a formula or a picture.
bool isTextBlock(const QString& name)
{
    static const QSet<QString> names{
        QStringLiteral("p"),       QStringLiteral("div"),     QStringLiteral("h1"),      QStringLiteral("h2"),
        QStringLiteral("h3"),      QStringLiteral("h4"),      QStringLiteral("h5"),      QStringLiteral("h6"),
        QStringLiteral("ul"),      QStringLiteral("ol"),      QStringLiteral("li"),      QStringLiteral("dl"),
        QStringLiteral("dt"),      QStringLiteral("dd"),      QStringLiteral("blockquote"), QStringLiteral("pre"),
        QStringLiteral("hr"),      QStringLiteral("section"), QStringLiteral("article"), QStringLiteral("aside"),
        QStringLiteral("header"),  QStringLiteral("footer"),  QStringLiteral("nav"),     QStringLiteral("main"),
        QStringLiteral("figure"),  QStringLiteral("figcaption"), QStringLiteral("table"), QStringLiteral("caption"),
        QStringLiteral("thead"),   QStringLiteral("tbody"),   QStringLiteral("tfoot"),   QStringLiteral("tr"),
        QStringLiteral("td"),      QStringLiteral("th"),
    };
    return names.contains(name);
}

bool isForeign(const QString& name)
{
    return name == u"math" || name == u"svg";
}

// The formulas and pictures (math, svg) that hold a block of text: no
// formula or picture holds one, but markup left open inside one (a style in
// MathML) puts the writer's text there. Walks with a stack of its own.
QSet<const HTMLNode*> foreignHoldingText(const QList<HTMLNode>& nodes)
{
    struct Frame {
        const HTMLNode* element;  // none at the top
        qsizetype next = 0;
        bool holdsBlock = false;
    };
    QSet<const HTMLNode*> found;
    std::vector<Frame> stack{{nullptr, 0, false}};
    for (;;) {
        Frame& frame = stack.back();
        const QList<HTMLNode>& children = frame.element ? frame.element->children : nodes;
        if (frame.next == children.size()) {
            if (stack.size() == 1)
                break;
            const Frame done = frame;
            stack.pop_back();
            if (done.holdsBlock && isForeign(done.element->name))
                found.insert(done.element);
            stack.back().holdsBlock = stack.back().holdsBlock || done.holdsBlock || isTextBlock(done.element->name);
            continue;
        }
        const HTMLNode& child = children[frame.next++];
        if (child.isElement())
            stack.push_back({&child, 0, false});
    }
    return found;
}

// The nodes as the page holds them, where the tree holds more:
// - a preformatted block holds text alone, as the editor's code block does:
//   the element of a link or of emphasis goes and its text stays, a line
//   break becomes a line feed; the editor's own code element stays;
// - a formula or a picture that holds blocks of text is none: its element
//   and those of its own inside it go, the text and the elements of HTML
//   stay, so that no reader that leaves formulas and pictures out (a
//   manuscript) loses the writer's words.
// Walks with a stack of its own.
QList<HTMLNode> heldAsThePageHoldsIt(const QList<HTMLNode>& nodes)
{
    const QSet<const HTMLNode*> loose = foreignHoldingText(nodes);
    struct Frame {
        const QList<HTMLNode>* source;
        qsizetype next = 0;
        QList<HTMLNode> kept;
        HTMLNode element;
        bool inPre = false;
        bool inLooseForeign = false;
        bool unwrapped = false;  // its kept nodes join its parent's
    };
    const auto appendText = [](QList<HTMLNode>& kept, const QString& text) {
        if (!kept.isEmpty() && kept.last().isText())
            kept.last().text += text;
        else
            kept.append(HTMLNode::makeText(text));
    };
    std::vector<Frame> stack;
    stack.push_back({&nodes, 0, {}, {}, false, false, false});
    for (;;) {
        Frame& frame = stack.back();
        if (frame.next == frame.source->size()) {
            if (stack.size() == 1)
                break;
            Frame done = std::move(frame);
            stack.pop_back();
            QList<HTMLNode>& parent = stack.back().kept;
            if (done.unwrapped) {
                for (HTMLNode& node : done.kept) {
                    if (node.isText())
                        appendText(parent, node.text);
                    else
                        parent.append(std::move(node));
                }
            } else {
                done.element.children = std::move(done.kept);
                parent.append(std::move(done.element));
            }
            continue;
        }
        const HTMLNode& node = (*frame.source)[frame.next++];
        if (node.isText()) {
            appendText(frame.kept, node.text);
            continue;
        }
        const bool inPre = frame.inPre;
        if (inPre && node.name == u"br") {
            appendText(frame.kept, QStringLiteral("\n"));
            continue;
        }
        const bool looseForeign = frame.inLooseForeign || loose.contains(&node);
        const bool isHtml = !isForeign(node.name) && (isTextBlock(node.name) || HtmlBlocks::runsInLine(node.name));
        const bool unwrap = (looseForeign && !isHtml) || (inPre && node.name != u"code" && HtmlBlocks::runsInLine(node.name));
        stack.push_back({&node.children, 0, {}, HTMLNode::makeElement(node.name, node.attributes),
                         inPre || node.name == u"pre", looseForeign, unwrap});
    }
    return std::move(stack.back().kept);
}

}  // namespace

QString markup(const QString& html)
{
    const QList<HTMLNode> read =
        HTMLTree::withoutHiddenText(ActiveContent::removed(HTMLTree::parse(withRawTextClosed(html))));
    const QList<HTMLNode> named = HTMLTree::filtered(read, [](const HTMLNode& element) -> std::optional<HTMLNode> {
        // Written back under their own name, their text would be read as
        // markup-free raw text again, character references and all.
        if (element.name == u"xmp" || element.name == u"plaintext")
            return HTMLNode::makeElement(QStringLiteral("pre"));
        return HTMLNode::makeElement(element.name, element.attributes);
    });
    return HTMLTree::serialize(heldAsThePageHoldsIt(named));
}

bool readsAsWritten(QStringView html)
{
    const qsizetype size = html.size();
    const auto named = [](QStringView name, QStringView expected) {
        return name.compare(expected, Qt::CaseInsensitive) == 0;
    };
    int preformatted = 0;  // the preformatted blocks open here
    for (qsizetype at = html.indexOf(u'<'); at >= 0; at = html.indexOf(u'<', at)) {
        const QChar next = at + 1 < size ? html[at + 1] : QChar();
        if (isAsciiLetter(next)) {
            qsizetype nameEnd = at + 1;
            while (nameEnd < size && !isTagNameEnd(html[nameEnd]))
                ++nameEnd;
            // "svg:script" is a script to a reader that knows the prefix.
            const QStringView name = html.sliced(at + 1, nameEnd - at - 1);
            if (readsOtherwise(name.sliced(name.lastIndexOf(u':') + 1)))
                return false;
            // A code block holds text alone: in one, the page reads no
            // element but the editor's own code.
            if (named(name, u"pre"))
                ++preformatted;
            else if (preformatted > 0 && !named(name, u"code"))
                return false;
        } else if (next == u'/' && at + 2 < size && isAsciiLetter(html[at + 2])) {
            qsizetype nameEnd = at + 2;
            while (nameEnd < size && !isTagNameEnd(html[nameEnd]))
                ++nameEnd;
            if (preformatted > 0 && named(html.sliced(at + 2, nameEnd - at - 2), u"pre"))
                --preformatted;
        } else {
            // A comment, a doctype, a processing instruction, or a "<" that
            // is text to a browser and the start of a tag to the readers.
            return false;
        }
        at = tagEnd(Utf16Units{html}, at);
        if (at < 0)
            return false;
    }
    return true;
}

bool readsToTheLetter(QStringView html)
{
    return toTheLetter(Utf16Units{html});
}

bool readsToTheLetter(QByteArrayView utf8)
{
    return toTheLetter(Utf8Units{utf8});
}

qsizetype tagToTheLetter(QStringView html, qsizetype at)
{
    return tagToTheLetterEnd(Utf16Units{html}, at);
}

bool ampersandToTheLetter(QStringView html, qsizetype at)
{
    return ampersandToTheLetter(Utf16Units{html}, at);
}

namespace {

// Whether html[at] starts a character: not the rest of one in UTF-8, nor
// the low half of a surrogate pair.
inline bool startsCharacter(Utf8Units html, qsizetype at)
{
    return (static_cast<unsigned char>(html.bytes[at]) & 0xC0) != 0x80;
}

inline bool startsCharacter(Utf16Units html, qsizetype at)
{
    return !html.text[at].isLowSurrogate();
}

template <typename Units>
std::optional<qsizetype> toTheLetterUpTo(Units html, qsizetype end, qsizetype restartBefore)
{
    // Longer than any reference a reader of the letter decodes.
    constexpr qsizetype longestReference = 16;
    // Where a tag or a reference that holds html[restartBefore] starts.
    qsizetype holding = -1;
    KnownTags& known = KnownTags::ofThisThread();
    for (qsizetype i = nextSpecial(html, 0); i < end; i = nextSpecial(html, i + 1)) {
        const char16_t unit = html[i].unicode();
        if (unit == u'<') {
            const qsizetype tagEnd = known.tagEnd(html, i);
            if (tagEnd < 0)
                return std::nullopt;
            if (i < restartBefore && restartBefore < tagEnd)
                holding = i;
            i = tagEnd - 1;
        } else if (unit == u'&') {
            if (!ampersandToTheLetter(html, i))
                return std::nullopt;
            if (i < restartBefore && restartBefore - i < longestReference)
                holding = i;
        } else if (unit == 0xEF && std::is_same_v<Units, Utf8Units>) {
            // U+F000 and up in UTF-8: only the last two of the plane do not
            // read to the letter.
            if (i + 2 < html.size() && html[i + 1] == QChar(0xBF) && (html[i + 2] == QChar(0xBE) || html[i + 2] == QChar(0xBF)))
                return std::nullopt;
        } else if (!unitToTheLetter(unit)) {
            return std::nullopt;
        }
    }
    qsizetype restart = std::clamp<qsizetype>(holding >= 0 ? holding : restartBefore, 0, html.size());
    while (restart > 0 && restart < html.size() && !startsCharacter(html, restart))
        --restart;
    return restart;
}

}  // namespace

std::optional<qsizetype> toTheLetterUpTo(QStringView html, qsizetype end, qsizetype restartBefore)
{
    return toTheLetterUpTo(Utf16Units{html}, end, restartBefore);
}

std::optional<qsizetype> toTheLetterUpTo(QByteArrayView utf8, qsizetype end, qsizetype restartBefore)
{
    return toTheLetterUpTo(Utf8Units{utf8}, end, restartBefore);
}

std::optional<qsizetype> documentContentStart(QStringView html)
{
    return DocumentParts(Utf16Units{html}).contentStart();
}

std::optional<qsizetype> documentContentStart(QByteArrayView utf8)
{
    return DocumentParts(Utf8Units{utf8}).contentStart();
}

QString forReaders(const QString& html)
{
    return readsAsWritten(html) ? html : markup(html);
}

}  // namespace SheetAsRead
