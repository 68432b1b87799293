#pragma once

#include "AttributedText.h"

#include <algorithm>

// The document readers that know a paragraph is a heading (OpenDocument,
// Word 2003 XML) say so the way the rich-text converter recognises it: in
// type larger than the 12-point body, 24, 18 and 14 points for the levels
// 1, 2 and 3 and below.
namespace HeadingFonts {

inline double pointSize(int level)
{
    static constexpr double sizes[] = {24.0, 18.0, 14.0};
    return sizes[std::clamp(level, 1, 3) - 1];
}

// The attributes of plain body text.
inline TextAttributes bodyAttributes()
{
    TextAttributes attributes;
    attributes.font = TextFont();
    return attributes;
}

}  // namespace HeadingFonts
