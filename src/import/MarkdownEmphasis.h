#pragma once

#include <QString>
#include <QStringView>

// The passes for strong, emphasis, strike-through and highlight. Each finds,
// left to right, a marker followed by a non-space character, then lazily the
// first marker after at least one character that follows a non-space
// character, and encloses what lies between in `open` and `close`. Underscore
// markers count only outside words: no ASCII letter, digit or underscore may
// stand before the opening marker or after the closing one.
//
// This gives the matches of the patterns "\*\*(?=\S)(.+?)(?<=\S)\*\*" and
// "(?<![A-Za-z0-9_])__(?=\S)(.+?)(?<=\S)__(?![A-Za-z0-9_])" and their kin,
// in linear time: a regular-expression engine retries every opening marker
// against the rest of the line, which takes seconds on a long line full of
// unclosed markers.
namespace MarkdownEmphasis {

enum class Boundary { Anywhere, OutsideWords };

QString enclose(const QString& text, QStringView marker, Boundary boundary, QStringView open, QStringView close);

}  // namespace MarkdownEmphasis
