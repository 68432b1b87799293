#pragma once

class QColor;

// How far apart two colours read, as WCAG 2 measures it: the views choose
// text colours with it and the tests judge what is on screen with it.
namespace ColorContrast {

// The relative luminance of an opaque colour, from 0 (black) to 1 (white).
double luminance(const QColor& color);

// The contrast ratio of two opaque colours, from 1:1 (the same) to 21:1.
double ratio(const QColor& one, const QColor& other);

// The colour as it shows drawn over an opaque ground, its alpha blended in.
QColor over(const QColor& color, const QColor& ground);

// The colour, made no more opaque than it must be for it to read at
// `minimum` at least drawn over the ground: translucent text that still
// reads. Fully opaque when nothing less reads so well.
QColor readableOver(const QColor& color, const QColor& ground, double minimum);

}  // namespace ColorContrast
