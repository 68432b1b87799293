#pragma once

#include <QColor>
#include <QStringView>

#include <optional>

namespace HexColor {

// Reads a colour written as six hexadecimal digits with an optional leading
// "#", allowing blanks and tabs around it (line breaks are not trimmed).
// Anything else gives no colour. The result is opaque sRGB.
std::optional<QColor> parse(QStringView text);

}  // namespace HexColor
