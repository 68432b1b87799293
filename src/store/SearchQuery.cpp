#include "SearchQuery.h"

#include "Graphemes.h"

namespace {

// Both sides are compared in composed form, so that canonically equivalent
// spellings meet; normalizing text that already is composed costs a scan.
QString composed(const QString& text)
{
    return text.normalized(QString::NormalizationForm_C);
}

}  // namespace

SearchQuery::SearchQuery(const QString& query)
    : m_pattern(composed(query.trimmed())),
      m_matcher(m_pattern, Qt::CaseInsensitive),
      m_searchable(Graphemes::count(m_pattern) >= 2)
{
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
