#pragma once

#include <QString>
#include <QStringView>

// The inline passes for emphasis, strong, strike-through and highlight.
namespace MarkdownEmphasis {

// The tags that stand for emphasis and strong in the text.
struct Tags {
    QStringView emOpen;
    QStringView emClose;
    QStringView strongOpen;
    QStringView strongClose;
};

// Emphasis and strong from runs of "*" and "_", as their flanking decides:
// a run opens when it leans on the text after it, closes when it leans on
// the text before it, and "_" does neither inside a word. Each closer pairs
// with the nearest opener of its character before it, taking two marks from
// each when both have two, and the runs between them stay text; two runs
// where one can both open and close pair only if their lengths do not add
// up to a multiple of three, unless both are such multiples. A mark that
// pairs with none stays text, so no character is lost.
//
// `isLineBreak` tells the characters that stand for a line break, which
// count as white space; every other private-use character stands for a
// finished fragment or a tag and counts as punctuation. The text's line
// ends count as white space. Each run is passed over a bounded number of
// times per kind of closer, so a text of millions of marks takes linear time.
QString delimit(const QString& text, char32_t lineBreak, const Tags& tags);

// Strike-through and highlight: finds, left to right, a marker followed by a
// character that is neither a space nor the marker's own, then lazily the
// first marker after at least one character that follows such a character,
// and encloses what lies between in `open` and `close`. A run of the
// marker's character is taken as a whole: "~~~~x" has no span and keeps
// every tilde. Linear in time: one forward search serves every opening
// marker.
QString enclose(const QString& text, QStringView marker, QStringView open, QStringView close);

}  // namespace MarkdownEmphasis
