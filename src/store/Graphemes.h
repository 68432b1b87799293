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

}  // namespace Graphemes
