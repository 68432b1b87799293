#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringMatcher>

#include <array>
#include <optional>
#include <string>
#include <vector>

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

    // A code unit that is a whole character, that composition leaves as it
    // is and that never joins a neighbour into one character. A text made
    // only of these needs neither normalizing nor boundary checks.
    static bool isPlainCharacter(QChar c);

    // Matching a text made only of plain code units. Only for a searchable
    // query whose every code unit is plain.
    bool isPlain() const { return m_plain; }
    qsizetype patternLength() const { return qsizetype(m_folded.size()); }

    // Where the first match ends in a text that is read piece by piece: the
    // units from `from` on are read, `state` carries what was matched so far
    // (0 at the start). -1 while there is none.
    qsizetype plainMatchEnd(QStringView text, qsizetype from, qsizetype& state) const
    {
        const qsizetype length = qsizetype(m_folded.size());
        const char16_t first = m_folded.front();
        for (qsizetype i = from; i < text.size(); ++i) {
            const char16_t folded = foldedPlain(text[i].unicode());
            if (state == 0) {
                // Most units cannot start a match: pass them by quickly.
                if (folded == first)
                    state = 1;
            } else {
                while (state > 0 && folded != m_folded[state])
                    state = m_fallback[state];
                state = folded == m_folded[state] ? state + 1 : 0;
            }
            if (state == length) {
                state = m_fallback[state];
                return i + 1;
            }
        }
        return -1;
    }

    // False when a sheet's HTML cannot hold a match in its search text: it is
    // made only of plain code units and the anchor (the longest part of the
    // folded query without white space or a character that a reference can
    // stand for) stands nowhere in it, in any case. In the search text every
    // character of such a part comes from the HTML unit at its place, and
    // neighbours from neighbours, as a tag or white space between them would
    // have become a space.
    bool plainHtmlMayMatch(QStringView html) const { return plainHtmlMayMatchFrom(html) >= 0; }
    // The same, and where: the first unit of the html that is not plain or
    // starts the anchor (0 when the anchor is empty or cannot be looked for
    // so), or -1. A match's text comes from the html from there on.
    qsizetype plainHtmlMayMatchFrom(QStringView html) const;

    // The same for a sheet's HTML still in UTF-8, so that a sheet that cannot
    // match is never decoded: false when the bytes are UTF-8 of plain
    // characters only and the anchor, spelled in any of the plain characters
    // that fold to its own, stands nowhere in them. Bytes that are not such
    // UTF-8 may match; decoding them tells.
    bool plainUtf8MayMatch(QByteArrayView html) const { return plainUtf8MayMatchFrom(html) >= 0; }
    // The same, and where: the first byte of the html that does not start a
    // plain character or starts the anchor (0 when the anchor is empty), or
    // -1. Every byte before it is UTF-8 of plain characters.
    qsizetype plainUtf8MayMatchFrom(QByteArrayView html) const;

    // Bytes looked for many at a time: those that equal `folded` once `fold`
    // is or-ed into them (0x20 takes an ASCII letter's two cases as its
    // small one), and `exactCount` more, the first of them in `exact`.
    struct ByteSet {
        char fold = 0;
        char folded = char(0xFF);
        std::array<char, 3> exact{char(0xFF), char(0xFF), char(0xFF)};
        int exactCount = 0;

        static ByteSet of(const std::string& bytes);
    };

private:
    void findAnchor();
    bool anchorInUtf8At(const unsigned char* bytes, qsizetype size) const;

    // The simple case folding of a plain character, from a table for the
    // characters below the combining marks.
    static char16_t foldedPlain(char16_t unit);
    static const std::array<char16_t, 0x300> s_plainFolding;

    QString m_pattern;
    QStringMatcher m_matcher;
    bool m_searchable = false;
    bool m_plain = false;
    // The pattern case folded, and for each of its prefixes the length of
    // the longest proper prefix that is also its suffix.
    std::u16string m_folded;
    std::vector<qsizetype> m_fallback;
    // The anchor, and the plain code units that fold to its first unit.
    std::u16string m_anchor;
    std::vector<char16_t> m_anchorStarts;
    // For each character of the anchor, the UTF-8 of every plain character
    // that folds to it; and the bytes that may begin its first character
    // (ASCII, and apart those outside ASCII) and its second.
    std::vector<std::vector<std::string>> m_anchorSpellings;
    std::string m_firstBytes;
    std::string m_firstWideBytes;
    std::string m_secondBytes;
    ByteSet m_firstSet;
    ByteSet m_secondSet;
    ByteSet m_firstWideSet;
};

inline char16_t SearchQuery::foldedPlain(char16_t unit)
{
    return unit < s_plainFolding.size() ? s_plainFolding[unit] : QChar::toCaseFolded(char32_t(unit));
}

inline bool SearchQuery::isPlainCharacter(QChar c)
{
    // Below the combining marks, and the general punctuation that is neither
    // a space nor a joiner.
    const char16_t unit = c.unicode();
    return unit < 0x300 || (unit >= 0x2010 && unit <= 0x2027) || (unit >= 0x2030 && unit <= 0x205E);
}
