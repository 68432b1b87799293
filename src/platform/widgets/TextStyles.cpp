#include "TextStyles.h"

#include "PaletteFollower.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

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
constexpr qreal tertiaryOpacity = 0.3;

QColor withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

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
    return withOpacity(primary(palette), secondaryOpacity);
}

QColor tertiary(const QPalette& palette)
{
    return withOpacity(primary(palette), tertiaryOpacity);
}

QColor accent(const QPalette& palette)
{
    return palette.color(QPalette::Highlight);
}

QColor color(TextTone tone, const QPalette& palette)
{
    switch (tone) {
    case TextTone::primary: return primary(palette);
    case TextTone::secondary: return secondary(palette);
    case TextTone::tertiary: return tertiary(palette);
    case TextTone::accent: return accent(palette);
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
