#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Converts imported Markdown into the editor's HTML. It reads its own
// line-oriented dialect: blocks are recognised line by line by a fixed order
// of rules, and inline formatting is converted one line at a time, so
// emphasis, links and code never span a line break. Raw HTML shows as text,
// except for the underline and line-break tags.
//
// Lengths and positions within a line count characters as a reader sees
// them (grapheme clusters), not UTF-16 code units.
namespace MarkdownReader {

// One list-item line, such as "  3. text".
struct ListItem {
    int indent = 0;         // characters before the marker
    bool ordered = false;   // the marker begins with a digit
    int start = 1;          // the number of an ordered marker; 1 for a bullet
    int contentColumn = 0;  // characters up to the end of the marker and the white space after it
    QString text;           // the rest of the line
};

struct AtxHeading {
    int level = 1;
    QString content;
};

struct ListHTML {
    QString html;
    qsizetype next = 0;  // the index of the first line after the list
};

// The HTML of a whole document, given its lines (without line ends, tabs
// already expanded). This is what import keeps: the result has passed the
// allow-list of imported HTML. The helpers below give their raw pieces.
QString html(const QStringList& lines);

// The inline conversion of one line, heading or table cell.
QString inlineHTML(const QString& text);

// Helpers of the block rules.
QString paragraphHTML(const QStringList& lines);
std::optional<AtxHeading> atxHeading(const QString& trimmedLine);
bool isHorizontalRule(const QString& trimmedLine);
bool isListItemLine(const QString& line);
std::optional<ListItem> listItem(const QString& line);
ListHTML listHTML(const QStringList& lines, qsizetype first);
int leadingSpaces(const QString& line);
bool isTableSeparator(const QString& line);
QStringList tableCells(const QString& line);
QString tableHTML(const QList<QStringList>& rows);
std::optional<QString> imageLineHTML(const QString& trimmedLine);

}  // namespace MarkdownReader
