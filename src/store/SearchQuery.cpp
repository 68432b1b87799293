#include "SearchQuery.h"

#include "Graphemes.h"
#include "TextHelpers.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <string>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Both sides are compared in composed form, so that canonically equivalent
// spellings meet; normalizing text that already is composed costs a scan.
QString composed(const QString& text)
{
    return text.normalized(QString::NormalizationForm_C);
}

}  // namespace

const std::array<char16_t, 0x300> SearchQuery::s_plainFolding = [] {
    std::array<char16_t, 0x300> folded{};
    for (char16_t unit = 0; unit < folded.size(); ++unit)
        folded[unit] = QChar(unit).toCaseFolded().unicode();
    return folded;
}();

SearchQuery::SearchQuery(const QString& query)
    : m_pattern(composed(query.trimmed())),
      m_matcher(m_pattern, Qt::CaseInsensitive),
      m_searchable(Graphemes::count(m_pattern) >= 2),
      m_plain(m_searchable && std::all_of(m_pattern.cbegin(), m_pattern.cend(), isPlainCharacter)),
      m_folded(m_pattern.toCaseFolded().toStdU16String()),
      m_fallback(m_folded.size() + 1, 0)
{
    for (qsizetype i = 1, k = 0; i < qsizetype(m_folded.size()); ++i) {
        while (k > 0 && m_folded[i] != m_folded[k])
            k = m_fallback[k];
        if (m_folded[i] == m_folded[k])
            ++k;
        m_fallback[i + 1] = k;
    }
    if (m_plain)
        findAnchor();
}

void SearchQuery::findAnchor()
{
    const auto breaksAnchor = [](char16_t unit) {
        return DocumentActions::isWhiteSpace(unit) || unit == u'&' || unit == u'<' || unit == u'>';
    };
    for (auto part = m_folded.cbegin(); part != m_folded.cend();) {
        const auto partEnd = std::find_if(part, m_folded.cend(), breaksAnchor);
        if (partEnd - part > qsizetype(m_anchor.size()))
            m_anchor.assign(part, partEnd);
        part = partEnd == m_folded.cend() ? partEnd : partEnd + 1;
    }
    if (m_anchor.empty())
        return;
    m_anchorSpellings.resize(m_anchor.size());
    for (char16_t unit = 0; unit < 0x2060; ++unit) {
        if (!isPlainCharacter(QChar(unit)))
            continue;
        const char16_t folded = foldedPlain(unit);
        if (folded == m_anchor.front())
            m_anchorStarts.push_back(unit);
        for (size_t k = 0; k < m_anchor.size(); ++k) {
            if (folded == m_anchor[k])
                m_anchorSpellings[k].push_back(QString(QChar(unit)).toStdString());
        }
    }
    for (const std::string& spelling : m_anchorSpellings.front()) {
        if (static_cast<unsigned char>(spelling.front()) < 0x80)
            m_firstBytes += spelling.front();
        else if (m_firstWideBytes.find(spelling.front()) == std::string::npos)
            m_firstWideBytes += spelling.front();
    }
    if (m_anchor.size() > 1) {
        for (const std::string& spelling : m_anchorSpellings[1]) {
            if (m_secondBytes.find(spelling.front()) == std::string::npos)
                m_secondBytes += spelling.front();
        }
    }
    m_firstSet = ByteSet::of(m_firstBytes);
    m_secondSet = ByteSet::of(m_secondBytes);
    m_firstWideSet = ByteSet::of(m_firstWideBytes);
}

SearchQuery::ByteSet SearchQuery::ByteSet::of(const std::string& bytes)
{
    ByteSet set;
    std::string rest = bytes;
    for (char small = 'a'; small <= 'z'; ++small) {
        if (rest.find(small) != std::string::npos && rest.find(char(small - 32)) != std::string::npos) {
            set.fold = 0x20;
            set.folded = small;
            std::erase_if(rest, [&](char byte) { return char(byte | 0x20) == small; });
            break;
        }
    }
    if (set.fold == 0 && !rest.empty()) {
        set.folded = rest.front();
        rest.erase(rest.begin());
    }
    set.exactCount = int(rest.size());
    std::copy_n(rest.cbegin(), std::min(rest.size(), set.exact.size()), set.exact.begin());
    return set;
}

namespace {

// The length of the plain character whose UTF-8 starts a non-ASCII byte
// sequence, or 0 when the character is not plain or the bytes are not UTF-8.
qsizetype plainUtf8Length(const unsigned char* bytes, qsizetype size)
{
    const auto continues = [&](qsizetype at) { return at < size && (bytes[at] & 0xC0) == 0x80; };
    const unsigned char lead = bytes[0];
    // U+0080 to U+02FF: below the combining marks.
    if (lead >= 0xC2 && lead <= 0xCB)
        return continues(1) ? 2 : 0;
    // The general punctuation that is plain, U+2010 to U+205E.
    if (lead == 0xE2 && continues(1) && continues(2)) {
        const char16_t unit = char16_t(0x2000 | ((bytes[1] & 0x3F) << 6) | (bytes[2] & 0x3F));
        return SearchQuery::isPlainCharacter(QChar(unit)) ? 3 : 0;
    }
    return 0;
}

#ifdef __SSE2__
// A set of bytes (see SearchQuery::ByteSet) looked for in sixteen at once.
// Unused places hold 0xFF, which is never UTF-8 and is looked at anyway.
template <int N>
struct ChunkBytes {
    __m128i fold;
    __m128i folded;
    __m128i exact[N > 0 ? N : 1];

    static bool fits(const SearchQuery::ByteSet& wanted) { return wanted.exactCount <= N; }

    explicit ChunkBytes(const SearchQuery::ByteSet& wanted)
        : fold(_mm_set1_epi8(wanted.fold)), folded(_mm_set1_epi8(wanted.folded))
    {
        for (int k = 0; k < N; ++k)
            exact[k] = _mm_set1_epi8(wanted.exact[size_t(k)]);
    }

    __m128i in(__m128i chunk) const
    {
        __m128i found = _mm_cmpeq_epi8(_mm_or_si128(chunk, fold), folded);
        for (int k = 0; k < N; ++k)
            found = _mm_or_si128(found, _mm_cmpeq_epi8(chunk, exact[k]));
        return found;
    }
};

// Where in sixteen bytes the plain characters outside ASCII begin (see
// plainUtf8Length), as masks: U+0080 to U+02FF, two bytes, and U+2010 to
// U+2027 and U+2030 to U+205E, three. `next` and `afterNext` are the bytes
// one and two further on.
struct PlainStarts {
    unsigned twoBytes;
    unsigned threeBytes;
};

inline PlainStarts plainStarts(__m128i chunk, __m128i next, __m128i afterNext)
{
    // Unsigned: from `low` to `high`, both included.
    const auto inRange = [](__m128i bytes, unsigned char low, unsigned char high) {
        const __m128i moved = _mm_sub_epi8(bytes, _mm_set1_epi8(char(low)));
        return _mm_cmpeq_epi8(_mm_min_epu8(moved, _mm_set1_epi8(char(high - low))), moved);
    };
    const auto equal = [](__m128i bytes, unsigned char byte) {
        return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(char(byte)));
    };
    const __m128i twoBytes = _mm_and_si128(inRange(chunk, 0xC2, 0xCB), inRange(next, 0x80, 0xBF));
    const __m128i punctuation =
        _mm_or_si128(_mm_and_si128(equal(next, 0x80), _mm_or_si128(inRange(afterNext, 0x90, 0xA7),
                                                                  inRange(afterNext, 0xB0, 0xBF))),
                     _mm_and_si128(equal(next, 0x81), inRange(afterNext, 0x80, 0x9E)));
    const __m128i threeBytes = _mm_and_si128(equal(chunk, 0xE2), punctuation);
    return {unsigned(_mm_movemask_epi8(twoBytes)), unsigned(_mm_movemask_epi8(threeBytes))};
}
#endif

}  // namespace

bool SearchQuery::anchorInUtf8At(const unsigned char* bytes, qsizetype size) const
{
    qsizetype at = 0;
    for (const std::vector<std::string>& spellings : m_anchorSpellings) {
        const auto spelled = std::find_if(spellings.cbegin(), spellings.cend(), [&](const std::string& spelling) {
            return size - at >= qsizetype(spelling.size())
                   && std::equal(spelling.cbegin(), spelling.cend(), bytes + at,
                                 [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; });
        });
        if (spelled == spellings.cend())
            return false;
        at += qsizetype(spelled->size());
    }
    return true;
}

qsizetype SearchQuery::plainUtf8MayMatchFrom(QByteArrayView html) const
{
    if (m_anchor.empty())
        return 0;
    const auto* const bytes = reinterpret_cast<const unsigned char*>(html.data());
    const qsizetype size = html.size();
    // Whether the sheet may match at `at`: a character that is not plain, or
    // the anchor. Moves `at` past the character.
    const auto mayMatchAt = [&](qsizetype& at) {
        qsizetype length = 1;
        if (bytes[at] >= 0x80) {
            length = plainUtf8Length(bytes + at, size - at);
            if (length == 0)
                return true;
        }
        if (anchorInUtf8At(bytes + at, size - at))
            return true;
        at += length;
        return false;
    };
    const auto mayStartAnchor = [&](unsigned char byte) {
        return byte >= 0x80 || m_firstBytes.find(char(byte)) != std::string::npos;
    };

    qsizetype i = 0;
#ifdef __SSE2__
    const bool oneCharacter = m_anchor.size() == 1;
    const auto scan = [&]<int N>(const ChunkBytes<N>& first, const ChunkBytes<N>& second,
                                 const ChunkBytes<N>& wideFirst) -> std::optional<qsizetype> {
        // The continuation bytes at the start of the next chunk that belong
        // to a plain character begun in this one.
        unsigned continuing = 0;
        while (size - i >= 18) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + 1));
            __m128i firsts = first.in(chunk);
            if (!oneCharacter)
                firsts = _mm_and_si128(firsts, second.in(next));
            unsigned candidates = unsigned(_mm_movemask_epi8(_mm_or_si128(firsts, wideFirst.in(chunk))));
            if (const unsigned wide = unsigned(_mm_movemask_epi8(chunk))) {
                const __m128i afterNext = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + 2));
                const PlainStarts starts = plainStarts(chunk, next, afterNext);
                const unsigned inside = (starts.twoBytes << 1) | (starts.threeBytes << 1) | (starts.threeBytes << 2)
                                        | continuing;
                continuing = inside >> 16;
                candidates |= wide & ~(starts.twoBytes | starts.threeBytes | inside);
            } else {
                continuing = 0;
            }
            if (candidates == 0) {
                i += 16;
                continue;
            }
            // The first one; the look goes on after its character, where
            // the next one begins.
            i += std::countr_zero(candidates);
            continuing = 0;
            const qsizetype at = i;
            if (mayMatchAt(i))
                return at;
        }
        return std::nullopt;
    };
    // Sixteen bytes at a time. Looked at one by one: the bytes that may begin
    // the anchor's first character followed by one that may begin its
    // second, those outside ASCII that may begin its first, and those
    // outside ASCII that are no part of the UTF-8 of a plain character.
    // Prose holds a plain character outside ASCII (a curly quote, a dash, an
    // accent) every few words: those pass with the rest of the chunk.
    using Few = ChunkBytes<0>;
    using More = ChunkBytes<3>;
    std::optional<qsizetype> found;
    if (Few::fits(m_firstSet) && Few::fits(m_secondSet) && Few::fits(m_firstWideSet))
        found = scan(Few(m_firstSet), Few(m_secondSet), Few(m_firstWideSet));
    else if (More::fits(m_firstSet) && More::fits(m_secondSet) && More::fits(m_firstWideSet))
        found = scan(More(m_firstSet), More(m_secondSet), More(m_firstWideSet));
    if (found)
        return *found;
#endif
    while (i < size) {
        const qsizetype at = i;
        if (!mayStartAnchor(bytes[i]))
            ++i;
        else if (mayMatchAt(i))
            return at;
    }
    return -1;
}

qsizetype SearchQuery::plainHtmlMayMatchFrom(QStringView html) const
{
    if (m_anchor.empty())
        return 0;
    const char16_t* const units = html.utf16();
    const qsizetype size = html.size();
    const qsizetype anchorLength = qsizetype(m_anchor.size());
    const auto anchorAt = [&](qsizetype at) {
        if (size - at < anchorLength)
            return false;
        for (qsizetype k = 0; k < anchorLength; ++k) {
            if (foldedPlain(units[at + k]) != m_anchor[k])
                return false;
        }
        return true;
    };
    const auto mayMatchAt = [&](qsizetype at) {
        return !isPlainCharacter(QChar(units[at])) || anchorAt(at);
    };

    qsizetype i = 0;
#ifdef __SSE2__
    // Eight units at a time: those above U+02FF (rare; most are not plain)
    // and those that may start the anchor are looked at one by one.
    const __m128i lastBelowMarks = _mm_set1_epi16(0x2FF);
    const __m128i zero = _mm_setzero_si128();
    constexpr qsizetype maximumStarts = 4;
    __m128i starts[maximumStarts];
    const qsizetype startCount = qsizetype(m_anchorStarts.size());
    if (startCount > maximumStarts)
        return 0;
    for (qsizetype k = 0; k < startCount; ++k)
        starts[k] = _mm_set1_epi16(short(m_anchorStarts[k]));
    for (; size - i >= 8; i += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        __m128i candidates = _mm_cmpeq_epi16(_mm_cmpeq_epi16(_mm_subs_epu16(chunk, lastBelowMarks), zero), zero);
        for (qsizetype k = 0; k < startCount; ++k)
            candidates = _mm_or_si128(candidates, _mm_cmpeq_epi16(chunk, starts[k]));
        for (unsigned mask = unsigned(_mm_movemask_epi8(candidates)); mask != 0; mask &= mask - 1) {
            const qsizetype at = i + std::countr_zero(mask) / 2;
            mask &= mask - 1;  // each unit has two bits
            if (mayMatchAt(at))
                return at;
        }
    }
#endif
    for (; i < size; ++i) {
        if (mayMatchAt(i))
            return i;
    }
    return -1;
}

std::optional<TextMatch> SearchQuery::find(const QString& text) const
{
    if (!m_searchable || text.size() < m_pattern.size())
        return std::nullopt;
    QString searched = composed(text);
    for (qsizetype start = m_matcher.indexIn(searched); start >= 0; start = m_matcher.indexIn(searched, start + 1)) {
        const qsizetype end = start + m_pattern.size();
        if (Graphemes::isBoundary(searched, start) && Graphemes::isBoundary(searched, end))
            return TextMatch{std::move(searched), {start, end}};
    }
    return std::nullopt;
}
