#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringView>

// Character-level helpers of the Markdown reader.
namespace MarkdownText {

// White space of the reader: the Unicode space separators and the tab.
bool isWhite(QChar c);
QStringView trimmedView(QStringView text);
QString trimmed(QStringView text);
bool consistsOnlyOf(QStringView text, QChar c);
// Whether `text` contains `part`, found by looking for its first character:
// quicker than a general search for the short parts of the reader.
bool holds(QStringView text, QStringView part);

// Length in characters as a reader sees them (grapheme clusters).
int graphemeCount(QStringView text);
// The text without its first `count` grapheme clusters.
QStringView dropGraphemes(QStringView text, int count);

// Every pattern of the reader: Unicode-aware classes, no other options.
QRegularExpression pattern(const QString& source);

}  // namespace MarkdownText
