#pragma once

#include <QColor>
#include <QFont>

class QPalette;
class QWidget;

// The text styles every view shares, sized from the application font (the
// body style), so a larger desktop font enlarges them all alike.
enum class TextStyle {
    largeTitle,
    title1,
    title2,
    title3,
    headline,
    body,
    callout,
    subheadline,
    footnote,
    caption1,
    caption2,
};

namespace TextStyles {

// The font of a style, built on the given base font (the application font
// when none is given).
QFont font(TextStyle style);
QFont font(TextStyle style, const QFont& base);

// Gives the widget the style's font.
void apply(QWidget* widget, TextStyle style);

// The text colours: primary is the palette's text colour; secondary and
// tertiary are it at lower opacity; the accent is the palette's highlight.
QColor primary(const QPalette& palette);
QColor secondary(const QPalette& palette);
QColor tertiary(const QPalette& palette);
QColor accent(const QPalette& palette);

// Gives the widget's text (WindowText and Text) the colour.
void setTextColor(QWidget* widget, const QColor& color);

}  // namespace TextStyles
