#include "TextStyles.h"

#include <QPalette>

#include <gtest/gtest.h>

namespace {

TEST(TextStylesTest, StylesScaleWithTheBaseFontInTheirOrder)
{
    QFont base;
    base.setPointSizeF(13);
    const TextStyle order[] = {TextStyle::largeTitle, TextStyle::title1,  TextStyle::title2,
                               TextStyle::title3,     TextStyle::body,    TextStyle::callout,
                               TextStyle::subheadline, TextStyle::caption2};
    for (size_t i = 1; i < std::size(order); ++i)
        EXPECT_GT(TextStyles::font(order[i - 1], base).pointSizeF(), TextStyles::font(order[i], base).pointSizeF()) << i;
    EXPECT_DOUBLE_EQ(TextStyles::font(TextStyle::body, base).pointSizeF(), 13);
    EXPECT_EQ(TextStyles::font(TextStyle::headline, base).weight(), QFont::Bold);

    QFont larger = base;
    larger.setPointSizeF(26);
    EXPECT_DOUBLE_EQ(TextStyles::font(TextStyle::title3, larger).pointSizeF(),
                     2 * TextStyles::font(TextStyle::title3, base).pointSizeF());
}

TEST(TextStylesTest, SecondaryAndTertiaryFadeThePaletteTextAndTheAccentIsTheHighlight)
{
    QPalette palette;
    palette.setColor(QPalette::WindowText, QColor(10, 20, 30));
    palette.setColor(QPalette::Highlight, QColor(0, 120, 215));
    EXPECT_EQ(TextStyles::primary(palette), QColor(10, 20, 30));
    EXPECT_EQ(TextStyles::secondary(palette).rgb(), QColor(10, 20, 30).rgb());
    EXPECT_LT(TextStyles::secondary(palette).alphaF(), 1.0);
    EXPECT_LT(TextStyles::tertiary(palette).alphaF(), TextStyles::secondary(palette).alphaF());
    EXPECT_EQ(TextStyles::accent(palette), QColor(0, 120, 215));
}

}  // namespace
