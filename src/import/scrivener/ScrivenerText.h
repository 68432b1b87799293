#pragma once

#include "AttributedText.h"
#include "ScrivenerProject.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QString>

#include <optional>

class QDomElement;

// What the import takes from one binder item's document files: its main text
// as editor HTML, with Scrivener's inline and linked footnotes, annotations
// and comments turned into the editor's comment and annotation spans; its
// notes and synopsis as plain text; and whether a main text was found. Reads
// files only, keeps no state, and may run on any thread.
struct ScrivenerText {
    QString html;       // empty when no main text was found
    int footnotes = 0;  // inline and linked footnotes converted
    QString notes;
    QString synopsis;
    bool found = false;

    // One entry of an item's comments file.
    struct Comment {
        QString text;  // plain text on one line
        bool isFootnote = false;

        bool operator==(const Comment&) const = default;
    };
    // Keyed by the comment's identifier in upper case.
    using Comments = QHash<QString, Comment>;

    static ScrivenerText load(const ScrivenerProject::Item& item, const ScrivenerProject& project);

    // An RTF file, or the "TXT.rtf" of an RTFD package, which is then read
    // whole with its images; the bare RTF when the package cannot be read.
    static std::optional<AttributedText> readRichText(const QString& path);

    // A rich-text file as plain text: Scrivener's markup removed, inline notes kept
    // as text, line ends made line feeds, at most one blank line in a row,
    // trimmed. Empty when the file cannot be read.
    static QString plainText(const QString& rtfPath);

    // Empty when the file cannot be read or parsed.
    static Comments readComments(const QString& path);

    // Inline footnotes and annotations become comment spans; returns how
    // many footnotes there were.
    static int convertInlineNotes(AttributedText& text);

    // Links into the comments file become annotations (comments) or comment
    // spans after their anchor (footnotes); links to other binder items keep
    // only their text. Returns how many footnotes were added.
    static int applyCommentLinks(AttributedText& text, const Comments& comments);

    // Every match in the text, in order (UTF-16 offsets), found before any
    // change, so callers edit from the last to the first.
    static QList<TextRange> matchRanges(const QRegularExpression& pattern, const AttributedText& text);

    // Removes white space, line breaks included, from both ends.
    static void trimWhitespace(AttributedText& text);

    // Lines trimmed of spaces and tabs, the empty ones dropped, the rest
    // joined with single spaces.
    static QString collapseLines(const QString& text);

    // The element's attribute of that name, else the text of its first child
    // element of that name; trimmed; nothing when neither has a value.
    static std::optional<QString> xmlValue(const QString& name, const QDomElement& element);

    // The project's own notes ("Files/ProjectNotes") as one plain text,
    // titled and ordered as the project's XML files say; empty when none
    // has text.
    static QString projectNotes(const ScrivenerProject& project);

    // Scrivener's own markup removed from a text it wrote: placeholder tags,
    // and paragraph-style markers with the text they hold kept.
    static void removeMarkup(AttributedText& text);
    static QString withoutMarkup(const QString& text);

    // Placeholder tags such as "<$Scr_Ps::0>".
    static const QRegularExpression& placeholderPattern();
};
