#pragma once

#include "MarkdownHtmlSink.h"

#include <QString>
#include <QStringList>

#include <optional>

// Converts imported Markdown into the editor's HTML. It reads its own
// line-oriented dialect: blocks are recognised line by line by a fixed order
// of rules, and inline formatting is converted over each paragraph, heading
// or table cell, so that code and emphasis may run on over a line end. Raw
// HTML shows as text, except for the underline and line-break tags.
//
// Lengths and positions within a line count characters as a reader sees
// them (grapheme clusters), not UTF-16 code units.
namespace MarkdownReader {

// One list-item line, such as "  3. text".
struct ListItem {
    int indent = 0;         // characters before the marker
    bool ordered = false;   // the marker begins with a digit
    int start = 1;          // the number of an ordered marker; 1 for a bullet
    QChar mark;             // the bullet, or the "." or ")" after the number: a new one starts a new list
    int contentColumn = 0;  // characters up to the end of the marker and the white space after it
    QStringView text;       // the rest of the line, within the line given

    // Whether the item may end a paragraph that runs on into its line: only
    // one with text, and for a number only 1, so that running text wrapped
    // before a year or an amount stays running text.
    bool mayInterruptParagraph() const;
};

struct ImageLine {
    QString src;
    QString alt;
};

struct AtxHeading {
    int level = 1;
    QString content;
};

// The HTML of a whole document, given its lines (without line ends, tabs
// already expanded). This is what import keeps: the elements are built as a
// browser builds them and written within the allow-list of imported HTML.
QString html(const QStringList& lines);
// The same document as elements given one by one to a sink.
void write(const QStringList& lines, MarkdownHtmlSink& sink);

// The inline conversion of one line, heading or table cell, written out as
// markup before any tree is built from it; and the same given to a sink.
// A paragraph's lines are converted together.
QString inlineHTML(const QString& text);
void writeInline(const QString& text, MarkdownHtmlSink& sink);

// Helpers of the block rules.
void writeParagraph(const QList<QStringView>& lines, MarkdownHtmlSink& sink);
std::optional<AtxHeading> atxHeading(QStringView trimmedLine);
bool isHorizontalRule(QStringView trimmedLine);
bool isListItemLine(QStringView line);
std::optional<ListItem> listItem(QStringView line);
// Returns the index of the first line after the list.
qsizetype writeList(const QStringList& lines, qsizetype first, MarkdownHtmlSink& sink);
int leadingSpaces(QStringView line);
bool isTableSeparator(QStringView line);
QStringList tableCells(const QString& line);
void writeTable(const QList<QStringList>& rows, MarkdownHtmlSink& sink);
// An image alone on a line: its source and alternative text, escaped for an
// attribute value.
std::optional<ImageLine> imageLine(const QString& trimmedLine);

}  // namespace MarkdownReader
