#pragma once

#include <QList>
#include <QStringView>

// Lengths and cuts in user-perceived characters (grapheme clusters), so that
// an accented letter or an emoji counts as one character and is never split.
namespace Graphemes {

qsizetype count(QStringView text);

// The first n characters of text (all of it when it is shorter).
QStringView left(QStringView text, qsizetype n);

// The characters of text in order.
QList<QStringView> split(QStringView text);

// Whether every code unit of text is a character of its own, so that
// counts and cuts in characters are those in code units.
bool isOneUnitEach(QStringView text);

// The following three look only at the text around pos, so that their cost
// does not grow with the length of the text. pos is a code-unit offset.

// Whether a character starts or ends at pos (true at either end of the text).
bool isBoundary(QStringView text, qsizetype pos);

// The offset n characters after, or before, the boundary pos; the end, or
// the start, of the text when fewer characters lie that way.
qsizetype forward(QStringView text, qsizetype pos, qsizetype n);
qsizetype backward(QStringView text, qsizetype pos, qsizetype n);

// A span of code-unit offsets [start, end).
struct Span {
    qsizetype start = 0;
    qsizetype end = 0;

    bool operator==(const Span&) const = default;
};

// The span from n characters before span.start to n characters after
// span.end (both boundaries), cut at the ends of the text: backward() and
// forward() at once, with at most one boundary finder for both sides, and
// none where every unit on the way is a character of its own.
Span around(QStringView text, Span span, qsizetype n);

}  // namespace Graphemes
