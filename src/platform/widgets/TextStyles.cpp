#include "TextStyles.h"

#include "ColorContrast.h"
#include "PaletteFollower.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

#include <algorithm>

namespace TextStyles {

namespace {

struct StyleMetrics {
    qreal points;  // at a 13-point body
    QFont::Weight weight;
};

StyleMetrics metrics(TextStyle style)
{
    switch (style) {
    case TextStyle::largeTitle: return {26, QFont::Normal};
    case TextStyle::title1: return {22, QFont::Normal};
    case TextStyle::title2: return {17, QFont::Normal};
    case TextStyle::title3: return {15, QFont::Normal};
    case TextStyle::headline: return {13, QFont::Bold};
    case TextStyle::body: return {13, QFont::Normal};
    case TextStyle::callout: return {12, QFont::Normal};
    case TextStyle::subheadline: return {11, QFont::Normal};
    case TextStyle::footnote: return {10, QFont::Normal};
    case TextStyle::caption1: return {10, QFont::Normal};
    case TextStyle::caption2: return {10, QFont::Normal};
    }
    return {13, QFont::Normal};
}

constexpr qreal bodyPoints = 13;
constexpr qreal secondaryOpacity = 0.7;
// WCAG's least contrast for text.
constexpr double textContrast = 4.5;
constexpr qreal tertiaryOpacity = 0.3;

QColor withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

// Above 4.5:1, so that text on a slightly lighter or darker panel (a tip, a
// button) still reads.
constexpr double accentTextContrast = 5.0;

}  // namespace

QFont font(TextStyle style)
{
    return font(style, QApplication::font());
}

QFont font(TextStyle style, const QFont& base)
{
    const StyleMetrics m = metrics(style);
    QFont result = base;
    const qreal basePoints = base.pointSizeF() > 0 ? base.pointSizeF() : bodyPoints;
    result.setPointSizeF(basePoints * m.points / bodyPoints);
    result.setWeight(m.weight);
    return result;
}

void apply(QWidget* widget, TextStyle style)
{
    widget->setFont(font(style, widget->font()));
}

QColor primary(const QPalette& palette)
{
    return palette.color(QPalette::WindowText);
}

QColor secondary(const QPalette& palette)
{
    // Translucent, to sit on any ground, yet reading on the window's.
    return ColorContrast::readableOver(withOpacity(primary(palette), secondaryOpacity),
                                       palette.color(QPalette::Window), textContrast);
}

QColor tertiary(const QPalette& palette)
{
    return withOpacity(primary(palette), tertiaryOpacity);
}

QColor accent(const QPalette& palette)
{
    return palette.color(QPalette::Highlight);
}

// Accent text and symbols: the link colour, made to read on the palette's
// window, base and button colours; the highlight is a fill and too dark for
// text on a dark window.
static QColor accentText(const QPalette& palette)
{
    const QColor grounds[] = {palette.color(QPalette::Window), palette.color(QPalette::Base),
                              palette.color(QPalette::Button)};
    const bool darkGround = grounds[0].lightnessF() < 0.5;
    const auto weakest = [&](const QColor& color) {
        double least = ColorContrast::ratio(color, grounds[0]);
        for (const QColor& ground : grounds)
            least = std::min(least, ColorContrast::ratio(color, ground));
        return least;
    };
    // The link colour, lightened on a dark ground or darkened on a light one
    // until it reads; a bounded number of small steps.
    QColor color = palette.color(QPalette::Link);
    for (int step = 0; step < 40 && weakest(color) < accentTextContrast; ++step)
        color = darkGround ? color.lighter(106) : color.darker(106);
    color.setAlpha(255);
    return color;
}

QColor color(TextTone tone, const QPalette& palette)
{
    switch (tone) {
    case TextTone::primary: return primary(palette);
    case TextTone::secondary: return secondary(palette);
    case TextTone::tertiary: return tertiary(palette);
    case TextTone::accent: return accentText(palette);
    }
    return primary(palette);
}

void setTextTone(QWidget* widget, TextTone tone)
{
    followPalette(widget, "textTone", [widget, tone] {
        QWidget* around = widget->isWindow() ? nullptr : widget->parentWidget();
        setTextColor(widget, color(tone, around ? around->palette() : QApplication::palette(widget)));
    });
}

void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

}  // namespace TextStyles
