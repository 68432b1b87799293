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

// The colours of text and symbols, each taken from the palette in use.
enum class TextTone { primary, secondary, tertiary, accent };

namespace TextStyles {

// The font of a style, built on the given base font (the application font
// when none is given).
QFont font(TextStyle style);
QFont font(TextStyle style, const QFont& base);

// Gives the widget the style's font.
void apply(QWidget* widget, TextStyle style);

// The text colours: primary is the palette's text colour; secondary and
// tertiary are it at lower opacity. accent() is the palette's highlight, a
// fill; the accent tone of color() is the link colour made to read as text
// on the palette's window, base and button colours.
QColor primary(const QPalette& palette);
QColor secondary(const QPalette& palette);
QColor tertiary(const QPalette& palette);
QColor accent(const QPalette& palette);
QColor color(TextTone tone, const QPalette& palette);

// Gives the widget's text (WindowText and Text) the tone, taken from the
// palette around it (its parent's, or the application's for a window) now
// and after every change of that palette.
void setTextTone(QWidget* widget, TextTone tone);

// Gives the widget's text (WindowText and Text) the colour.
void setTextColor(QWidget* widget, const QColor& color);

}  // namespace TextStyles
