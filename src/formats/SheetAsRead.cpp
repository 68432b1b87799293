#include "SheetAsRead.h"

#include "ActiveContent.h"
#include "HTMLTree.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <string_view>
#include <type_traits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace SheetAsRead {

QString markup(const QString& html)
{
    const QList<HTMLNode> read = HTMLTree::withoutHiddenText(ActiveContent::removed(HTMLTree::parse(html)));
    return HTMLTree::serialize(HTMLTree::filtered(read, [](const HTMLNode& element) -> std::optional<HTMLNode> {
        // Written back under their own name, their text would be read as
        // markup-free raw text again, character references and all.
        if (element.name == u"xmp" || element.name == u"plaintext")
            return HTMLNode::makeElement(QStringLiteral("pre"));
        return HTMLNode::makeElement(element.name, element.attributes);
    }));
}

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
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
};

struct Utf8Units {
    QByteArrayView bytes;

    qsizetype size() const { return bytes.size(); }
    QChar operator[](qsizetype i) const { return QChar(char16_t(static_cast<unsigned char>(bytes[i]))); }
    qsizetype indexOf(QChar c, qsizetype from) const { return bytes.indexOf(char(c.unicode()), from); }
    bool holds(QChar c, qsizetype from, qsizetype to) const
    {
        return bytes.sliced(from, to - from).contains(char(c.unicode()));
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
    if (!html.holds(u'"', at, close) && !html.holds(u'\'', at, close))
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
    for (qsizetype i = nextSpecial(html, 0); i < size; i = nextSpecial(html, i + 1)) {
        const char16_t unit = html[i].unicode();
        if (unit == u'<') {
            const qsizetype end = tagToTheLetterEnd(html, i);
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

}  // namespace

bool readsAsWritten(QStringView html)
{
    const qsizetype size = html.size();
    for (qsizetype at = html.indexOf(u'<'); at >= 0; at = html.indexOf(u'<', at)) {
        const QChar next = at + 1 < size ? html[at + 1] : QChar();
        if (isAsciiLetter(next)) {
            qsizetype nameEnd = at + 1;
            while (nameEnd < size && !isSpace(html[nameEnd]) && html[nameEnd] != u'/' && html[nameEnd] != u'>')
                ++nameEnd;
            // "svg:script" is a script to a reader that knows the prefix.
            const QStringView name = html.sliced(at + 1, nameEnd - at - 1);
            if (readsOtherwise(name.sliced(name.lastIndexOf(u':') + 1)))
                return false;
        } else if (next != u'/' || at + 2 >= size || !isAsciiLetter(html[at + 2])) {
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

template <typename Units>
std::optional<qsizetype> toTheLetterUpTo(Units html, qsizetype end, qsizetype restartBefore)
{
    qsizetype restart = 0;
    for (qsizetype i = nextSpecial(html, 0); i < end; i = nextSpecial(html, i + 1)) {
        const char16_t unit = html[i].unicode();
        if (unit == u'<') {
            const qsizetype tagEnd = tagToTheLetterEnd(html, i);
            if (tagEnd < 0)
                return std::nullopt;
            if (tagEnd <= restartBefore)
                restart = tagEnd;
            i = tagEnd - 1;
        } else if (unit == u'&') {
            if (!ampersandToTheLetter(html, i))
                return std::nullopt;
        } else if (unit == 0xEF && std::is_same_v<Units, Utf8Units>) {
            // U+F000 and up in UTF-8: only the last two of the plane do not
            // read to the letter.
            if (i + 2 < html.size() && html[i + 1] == QChar(0xBF) && (html[i + 2] == QChar(0xBE) || html[i + 2] == QChar(0xBF)))
                return std::nullopt;
        } else if (!unitToTheLetter(unit)) {
            return std::nullopt;
        }
    }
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
