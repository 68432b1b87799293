#pragma once

class QColor;

// How far apart two colours read, as WCAG 2 measures it: the views choose
// text colours with it and the tests judge what is on screen with it.
namespace ColorContrast {

// The relative luminance of an opaque colour, from 0 (black) to 1 (white).
double luminance(const QColor& color);

// The contrast ratio of two opaque colours, from 1:1 (the same) to 21:1.
double ratio(const QColor& one, const QColor& other);

}  // namespace ColorContrast
