#include "SearchQuery.h"

#include "Graphemes.h"
#include "TextHelpers.h"

#include <algorithm>
#include <bit>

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
    }
    if (m_anchor.size() > 1) {
        for (const std::string& spelling : m_anchorSpellings[1]) {
            if (m_secondBytes.find(spelling.front()) == std::string::npos)
                m_secondBytes += spelling.front();
        }
    }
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
    // Sixteen bytes at a time: the bytes outside ASCII, and those that may
    // begin the anchor's first character followed by one that may begin its
    // second, are looked at one by one.
    constexpr size_t maximumBytes = 4;
    if (m_firstBytes.size() <= maximumBytes && m_secondBytes.size() <= maximumBytes) {
        __m128i first[maximumBytes];
        __m128i second[maximumBytes];
        for (size_t k = 0; k < m_firstBytes.size(); ++k)
            first[k] = _mm_set1_epi8(m_firstBytes[k]);
        for (size_t k = 0; k < m_secondBytes.size(); ++k)
            second[k] = _mm_set1_epi8(m_secondBytes[k]);
        const bool oneCharacter = m_anchor.size() == 1;
        while (size - i > 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + 1));
            __m128i firsts = _mm_setzero_si128();
            for (size_t k = 0; k < m_firstBytes.size(); ++k)
                firsts = _mm_or_si128(firsts, _mm_cmpeq_epi8(chunk, first[k]));
            if (!oneCharacter) {
                __m128i seconds = _mm_setzero_si128();
                for (size_t k = 0; k < m_secondBytes.size(); ++k)
                    seconds = _mm_or_si128(seconds, _mm_cmpeq_epi8(next, second[k]));
                firsts = _mm_and_si128(firsts, seconds);
            }
            const unsigned candidates = unsigned(_mm_movemask_epi8(_mm_or_si128(firsts, chunk)));
            if (candidates == 0) {
                i += 16;
                continue;
            }
            // The first one; the scan goes on after its character.
            i += std::countr_zero(candidates);
            const qsizetype at = i;
            if (mayMatchAt(i))
                return at;
        }
    }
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
