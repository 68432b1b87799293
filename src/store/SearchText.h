#pragma once

#include "SearchQuery.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// The texts the library search looks in, and the snippets it shows.

// Plain text of a sheet's HTML (its meta block already removed): tags become
// spaces, "&nbsp;", "&amp;", "&lt;" and "&gt;" are decoded (no other
// reference), every run of white space becomes one space, and the ends are
// trimmed.
QString searchPlainText(const QString& html);

// What a sheet's file shows in the results: the snippet around the query's
// first match in its plain text or, when there is none and it is wanted, the
// text's opening. Where the text and the query are plain (see
// SearchQuery::isPlainCharacter) the text is made only as far as they need,
// and not at all where the query cannot match; otherwise the general way,
// with the same outcome.
// A snippet or an opening as the search cuts it: the text kept, and whether
// the text it comes from goes on before or after it. The "…" that say so are
// added only when a hit is shown, so that a search finding ten thousand
// sheets makes no more strings than the rows on screen.
struct Snippet {
    QString text;
    bool cutBefore = false;
    bool cutAfter = false;

    QString shown() const;
    bool operator==(const Snippet&) const = default;
};

struct SheetText {
    std::optional<Snippet> snippet;
    Snippet opening;
};

SheetText searchSheetText(const SearchQuery& query, const QString& fileText, bool openingWanted);

// The same for a sheet's file as it was read: the empty text when it is not
// UTF-8. Where the query is plain, the bytes are looked through first (see
// SearchQuery::plainUtf8MayMatch), and a sheet that cannot match is decoded
// only when its opening is wanted.
SheetText searchSheetFile(const SearchQuery& query, QByteArrayView fileBytes, bool openingWanted);

// The lines of a synopsis or of notes joined by single spaces; every kind of
// line break separates lines, and empty lines are dropped.
QString searchLinesJoined(const QString& text);

// The text around a match: up to 60 characters either side of it, with "…"
// where the text was cut.
QString searchSnippet(QStringView text, TextRange range);
Snippet cutSnippet(QStringView text, TextRange range);

// The opening of a text for a hit found by title or tag: the whole text when
// it has at most 120 characters, else its first 120 followed by "…".
QString searchOpening(QStringView text);
Snippet cutOpening(QStringView text);
