#pragma once

#include "ImportError.h"

#include <QString>
#include <QStringList>

#include <optional>

// The text side of import: reading a text file of unknown encoding, cleaning
// foreign HTML, and turning plain text into paragraphs.
namespace DocumentImporter {

struct TextResult {
    QString text;
    std::optional<ImportError> error;

    bool ok() const { return !error.has_value(); }
};

// The file's text as UTF-8 or, failing that, in the encoding it appears to
// use; ImportError::unreadable when it reads as text in none.
TextResult readText(const QString& path);

// The part of an HTML document that becomes a sheet: the content of its
// first "article" element or else of its "body", without scripts, styles,
// head and title, reduced to what the editor keeps.
QString cleanHTML(const QString& html);

// Paragraphs at blank lines, line breaks inside them, everything escaped.
QString textParagraphsHTML(const QString& text);

// The lines of a Markdown text as the Markdown reader takes them: line ends
// of every kind split lines, and each tab becomes four spaces.
QStringList markdownLines(const QString& text);

}  // namespace DocumentImporter
