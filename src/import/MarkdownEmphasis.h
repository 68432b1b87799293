#pragma once

#include <QString>
#include <QStringView>

// The passes for strong, emphasis, strike-through and highlight. Each finds,
// left to right, a marker followed by a character that is neither a space
// nor the marker's own, then lazily the first marker after at least one
// character that follows such a character, and encloses what lies between in
// `open` and `close`. A run of the marker's character is taken as a whole:
// "******x" has no span and keeps every asterisk, "**a*" reads "*" and an
// emphasised "a". Underscore markers count only outside words: no ASCII
// letter, digit or underscore may stand before the run of the opening marker
// or after the run of the closing one.
//
// This gives the matches of the patterns "\*\*(?=[^\s*])(.+?)(?<=[^\s*])\*\*"
// and "(?<![A-Za-z0-9_])_*__(?=[^\s_])(.+?)(?<=[^\s_])__(?!_*[A-Za-z0-9])" and
// their kin, in linear time: a regular-expression engine retries every
// opening marker against the rest of the line, which takes seconds on a long
// line full of unclosed markers.
namespace MarkdownEmphasis {

enum class Boundary { Anywhere, OutsideWords };

QString enclose(const QString& text, QStringView marker, Boundary boundary, QStringView open, QStringView close);

}  // namespace MarkdownEmphasis
