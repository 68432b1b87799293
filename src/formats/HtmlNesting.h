#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <utility>

// How deep an HTML5 parser nests the markup it is given, followed tag by tag
// closely enough to bound it. The parser closes elements nobody closed (a new
// list item ends the one before, a block ends an open paragraph), adds some
// (the row around a cell written straight into a table), ignores end tags
// that name no element in reach, and reopens formatting that a block closed
// (a bold run that goes on into the next paragraph). Where the rules are too
// involved to follow exactly, this errs on the deep side, so a bound kept
// here is never passed by the parser.
//
// Every question is answered without walking the open elements: each name,
// and each kind of element that ends a search, keeps the positions where it
// is open.
class HtmlNesting {
public:
    // The parser reopens formatting that a block closed around the text
    // after it, for every later paragraph: a few unclosed elements with
    // different attributes can make it build elements without end. Past
    // `reopenBudget` reopened elements, formatting that a block would close
    // is ended with explicit end tags instead, and nothing more waits.
    explicit HtmlNesting(qsizetype reopenBudget) : m_reopenBudget(reopenBudget) {}

    // Formatting elements open or waiting at once (in one table cell); past
    // them, formatting start tags are refused, so that looking through them
    // stays cheap.
    static constexpr int maxFormatting = 64;

    // An element name with what it means to the parser, looked up once.
    struct Name {
        QString text;   // lower-case
        quint32 kind = 0;

        bool isVoid() const;
        // Its content is text up to its end tag (script, style and the like).
        bool holdsRawText() const;
        // It stands on lines of its own: a paragraph, a block holding
        // others, a list item or a part of a table.
        bool isBlock() const;
    };
    static Name name(const QString& lowerCase);

    // A start tag of a non-void element: closes what the parser closes
    // before it, then opens it. Refused, with nothing changed, when the
    // element (and any row the parser adds around it) would nest at or past
    // the limit, or is formatting past `maxFormatting`.
    bool open(const Name& name, bool selfClosing, int depthLimit);
    // A void element: the paragraph it may end is closed.
    void openVoid(const Name& name);
    // An end tag; true when it closed or ended something.
    bool close(const Name& name);
    // Text: formatting that a block closed is reopened around it.
    void text();
    // The end tags to write before the tag just given, closing what the
    // parser would otherwise close and then reopen.
    QString takeExplicitEnds() { return std::exchange(m_explicitEnds, QString()); }

private:
    // Kinds of element whose open positions are kept: those that end each
    // of the parser's searches for an open element, and those it searches.
    enum Stop {
        DefaultScope, ListItemScope, ButtonScope, TableScope, Special, ItemStop, Foreign,
        Paragraph, ListItem, Cell, Row, Section, Heading, StopCount
    };

    struct Formatting {
        QString name;              // empty for a marker (cells, captions, templates, objects)
        qsizetype position = -1;   // where it is open; -1 while waiting to be reopened
    };

    qsizetype depth() const { return m_open.size(); }
    const QString& current() const;
    void push(const Name& name);
    QList<qsizetype>& positions(const Name& name);
    void popTo(qsizetype at);
    qsizetype last(const Name& name) const;
    qsizetype lastStop(Stop stop) const { return m_stops[stop].isEmpty() ? -1 : m_stops[stop].last(); }
    // The position found when no element ending the search lies inside it.
    qsizetype inScope(qsizetype found, Stop scope) const { return found >= 0 && lastStop(scope) < found ? found : -1; }

    qsizetype closeBefore(const Name& name, bool dryRun);
    int impliedBefore(const Name& name) const;
    bool closeFormatting(const QString& name);
    bool closesFormatting(qsizetype entry) const;
    qsizetype lastMarker() const { return m_markers.isEmpty() ? -1 : m_markers.last(); }
    qsizetype lastFormatting(const QString& name) const;

    QList<Name> m_open;  // innermost last
    // Where each name is open: names the parser knows by their number,
    // others by their text.
    QList<QList<qsizetype>> m_knownPositions;
    QHash<QString, QList<qsizetype>> m_otherPositions;
    std::array<QList<qsizetype>, StopCount> m_stops;
    QList<Formatting> m_formatting;
    QList<qsizetype> m_markers;  // where the markers are in m_formatting
    QString m_explicitEnds;
    const qsizetype m_reopenBudget;
    qsizetype m_reopened = 0;
};
