#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// The lines of a Markdown document written from the outside in: a list item
// or quote opened around later lines gives each of them its prefix once, so
// nothing is indented again for every level around it, and lists nested
// thousands deep are written in time proportional to the text.
//
// An empty line belongs to the innermost level: in a list item it is left
// out (items stay tight) unless it is the item's first, which carries the
// marker; in a quote it is ">". A list item's first line carries its
// marker, the others its indent.
//
// Past `maxIndentedLevels`, list items add no indent and quotes no mark:
// the items of lists nested deeper are written as one list at the next
// level, and quotes nested deeper as the quote around them, so that no
// line's prefix grows past what any writer nests and the text stays in
// proportion to the sheet.
class MarkdownLines {
public:
    static constexpr int maxIndentedLevels = 32;

    void openListItem(const QString& marker);
    void openQuote();
    // Closes the innermost level: an item nothing was written in keeps its
    // marker line, a quote nothing was written in its ">".
    void close();

    void line(QStringView text);
    // Every line of a block.
    void lines(const QString& text);

    // A blank line between two blocks at the current level, written before
    // the next line only: nothing after it, nothing.
    void separate();
    void cancelSeparation();
    qsizetype written() const { return m_written; }

    const QString& text() const { return m_text; }

private:
    struct Level {
        QString first;       // prefix of the first line
        QString rest;        // prefix of the others
        QString restAround;  // the rest prefixes of this level and all around it
        bool quote = false;
        qsizetype writtenAtOpen = 0;
        // A quote past the deepest marked: its lines and blank lines are
        // those of the level around it.
        bool unmarked = false;
    };

    void put(QStringView text, qsizetype depth);
    // Starts a line inside the first `depth` levels with their prefix; their
    // first lines are written with it.
    void startLine(qsizetype depth);

    QList<Level> m_levels;
    // Levels from here inward have written no line yet.
    qsizetype m_firstPending = 0;
    // A blank line due at this depth before the next line, or -1.
    qsizetype m_separationDepth = -1;
    QString m_text;
    qsizetype m_written = 0;
};
