#include "SearchQuery.h"

#include "Graphemes.h"

#include <algorithm>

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
