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
    for (char16_t unit = 0; unit < 0x2060; ++unit) {
        if (isPlainCharacter(QChar(unit)) && foldedPlain(unit) == m_anchor.front())
            m_anchorStarts.push_back(unit);
    }
}

bool SearchQuery::plainHtmlMayMatch(QStringView html) const
{
    if (m_anchor.empty())
        return true;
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
        return true;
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
                return true;
        }
    }
#endif
    for (; i < size; ++i) {
        if (mayMatchAt(i))
            return true;
    }
    return false;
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
