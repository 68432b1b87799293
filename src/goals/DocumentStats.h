#pragma once

#include <QString>

// The statistics of one sheet's text, counted in user-perceived characters
// (grapheme clusters) of the HTML turned into text: tags become spaces or
// line breaks, and the whole is trimmed of whitespace at both ends.
// Independent of a sheet's stored word count, which the store counts by its
// own rule.
struct DocumentStats {
    qint64 words = 0;               // runs of non-whitespace characters
    qint64 characters = 0;          // all characters, the stand-ins for inner tags included
    qint64 charactersNoSpaces = 0;  // characters that are not whitespace
    qint64 sentences = 0;           // pieces between ".", "!" and "?" that hold some non-whitespace
    qint64 paragraphs = 0;          // lines that hold some non-whitespace
    qint64 readingMinutes = 0;      // at 200 words a minute, rounded up; 0 only for no words

    DocumentStats() = default;
    // Counts the statistics of a sheet's HTML (its meta block already removed).
    // Pure and safe on any thread.
    explicit DocumentStats(const QString& html);

    bool operator==(const DocumentStats&) const = default;
};
