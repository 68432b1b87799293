#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Plain text, paragraphs, titles, summaries and previews made from a sheet's
// HTML. Lengths are counted in user-perceived characters (grapheme clusters).
// A title, a summary or a preview holds what a reader of the sheet sees: the
// text of the writer's comments and the notes of annotations stay out
// (stripCommentsAndAnnotations), and a formula is its source, once
// (formulasAsWritten).
namespace DocumentActions {

// A Unicode space separator, a tab or a line break: what plain text
// collapses into one space.
bool isWhiteSpace(char32_t c);

// Tags become spaces; "&nbsp;", "&amp;", "&lt;" and "&gt;" are decoded (in
// that order, no other reference); runs of white space (collapseNewlines) or
// only of spaces and tabs become one space; the ends are trimmed.
QString plainText(const QString& html, bool collapseNewlines);

// The text blocks of html in document order: a closing heading, paragraph,
// list item, block quote, division, preformatted block or table row, and a
// line break, each end one. Blanks are trimmed and empty blocks dropped.
QStringList paragraphs(const QString& html);

// A title from the first paragraph: at most maxLength characters, cut back
// to a space in its second half, with punctuation and blanks trimmed from
// both ends. None when nothing usable as a name is left.
std::optional<QString> titleFromHTML(const QString& html, qsizetype maxLength);

// The first "p" element that has text, as the sentences of its plain text
// that fit in maxLength characters. None when no paragraph has text.
std::optional<QString> firstParagraphSummary(const QString& html, qsizetype maxLength);

// text itself when it fits in maxLength characters; otherwise its leading
// whole sentences that fit, joined by single spaces, or, when not even the
// first one fits, its start cut at a space and followed by "…".
QString sentenceSummary(const QString& text, qsizetype maxLength);

// How many characters of text a sheet's preview keeps.
inline constexpr qsizetype previewCharacterBudget = 1500;

// The preview paragraphs of a sheet's HTML (its meta block already removed):
// whole paragraphs in order until the budget is used, the last one cut to
// what remains of it.
QStringList previewBlocksOf(const QString& html);

struct PreviewText {
    QString first;  // the first block
    QString rest;   // the other blocks joined by single spaces, at most maxLength characters
};

PreviewText previewTextOf(const QStringList& blocks, qsizetype maxLength);

}  // namespace DocumentActions
