/*
 * Measures contrast by turning RGB channels into linear light, weighting them into a luminance and
 * comparing two luminances; a translucent colour is first blended with its ground.
 */
#include "ColorContrast.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace ColorContrast {

namespace {

// An sRGB channel (0...1) made linear.
double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

}  // namespace

double luminance(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double ratio(const QColor& one, const QColor& other)
{
    const double a = luminance(one);
    const double b = luminance(other);
    // The lighter colour goes on top, so the order of the arguments does not matter. White and
    // black give 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor over(const QColor& color, const QColor& ground)
{
    const QColor top = color.toRgb();
    const QColor bottom = ground.toRgb();
    const double alpha = top.alphaF();
    const auto blend = [alpha](double up, double down) { return up * alpha + down * (1 - alpha); };
    return QColor::fromRgbF(float(blend(top.redF(), bottom.redF())), float(blend(top.greenF(), bottom.greenF())),
                            float(blend(top.blueF(), bottom.blueF())));
}

QColor readableOver(const QColor& color, const QColor& ground, double minimum)
{
    // In steps of 2 %, from the colour's own opacity up to none.
    QColor readable = color.toRgb();
    // Each try measures the blended colour, not the translucent one. From an opacity of 0.5 it
    // tries 0.52, 0.54 and so on, capped at 1, where the loop ends whatever the ratio.
    while (readable.alphaF() < 1 && ratio(over(readable, ground), ground) < minimum)
        readable.setAlphaF(std::min(1.0f, readable.alphaF() + 0.02f));
    return readable;
}

}  // namespace ColorContrast
