#pragma once

#include "SearchQuery.h"

#include <QString>
#include <QStringView>

#include <optional>

// The texts the library search looks in, and the snippets it shows.

// Plain text of a sheet's HTML (its meta block already removed): tags become
// spaces, "&nbsp;", "&amp;", "&lt;" and "&gt;" are decoded (no other
// reference), every run of white space becomes one space, and the ends are
// trimmed.
QString searchPlainText(const QString& html);

// A sheet's plain text (as searchBodyText makes it) and the query's first
// match in it.
struct SheetBody {
    QString text;
    std::optional<TextMatch> match;
};

// Made in one pass over the file's text, which matches as it goes, whenever
// the text and the query are plain (see SearchQuery::isPlainCharacter);
// otherwise the general way, with the same outcome.
SheetBody searchSheetBody(const SearchQuery& query, const QString& fileText);

// The lines of a synopsis or of notes joined by single spaces; every kind of
// line break separates lines, and empty lines are dropped.
QString searchLinesJoined(const QString& text);

// The text around a match: up to 60 characters either side of it, with "…"
// where the text was cut.
QString searchSnippet(QStringView text, TextRange range);

// The opening of a text for a hit found by title or tag: the whole text when
// it has at most 120 characters, else its first 120 followed by "…".
QString searchOpening(QStringView text);
