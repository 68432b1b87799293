#pragma once

#include <QString>
#include <QStringMatcher>

#include <optional>

// Where a match lies in a text, as code-unit offsets [start, end).
struct TextRange {
    qsizetype start = 0;
    qsizetype end = 0;

    bool operator==(const TextRange&) const = default;
};

// A match and the text it was found in: the searched text itself or, when
// that was not in composed form, its composed equivalent.
struct TextMatch {
    QString text;
    TextRange range;
};

// What the writer typed in the search field, ready to be looked for. A text
// matches when it contains the query as a substring, ignoring letter case
// (simple case folding, no locale) but not accents, with composed and
// decomposed spellings of a letter alike. A match never starts or ends
// inside a character, so "e" does not find the "e" of a decomposed "é".
// Const and shareable between threads.
class SearchQuery {
public:
    // Trims white space and line breaks from both ends.
    explicit SearchQuery(const QString& query);

    // Queries of fewer than two characters find nothing.
    bool isSearchable() const { return m_searchable; }

    // The first match in text; none for a query that is not searchable.
    std::optional<TextMatch> find(const QString& text) const;
    bool matches(const QString& text) const { return find(text).has_value(); }

private:
    QString m_pattern;
    QStringMatcher m_matcher;
    bool m_searchable = false;
};
