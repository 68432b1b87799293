/*
 * Tests the fonts and colours for text that are derived from a base font and a palette. Sizes are
 * compared with one another and with the base, and colours by their contrast with the ground they
 * stand on. The contrast tests run through tables of light and dark palettes, some with colours
 * that are hard to read as given.
 */
#include "TextStyles.h"

#include "ColorContrast.h"

#include <QPalette>

#include <gtest/gtest.h>

namespace {

TEST(TextStylesTest, StylesScaleWithTheBaseFontInTheirOrder)
{
    QFont base;
    base.setPointSizeF(13);
    // Listed from the largest to the smallest. Headline is left out, as it is told apart by its
    // weight below.
    const TextStyle order[] = {TextStyle::largeTitle, TextStyle::title1,  TextStyle::title2,
                               TextStyle::title3,     TextStyle::body,    TextStyle::callout,
                               TextStyle::subheadline, TextStyle::caption2};
    // Starts at 1 because each style is compared with the one before it; equal sizes fail too.
    for (size_t i = 1; i < std::size(order); ++i)
        EXPECT_GT(TextStyles::font(order[i - 1], base).pointSizeF(), TextStyles::font(order[i], base).pointSizeF()) << i;
    EXPECT_DOUBLE_EQ(TextStyles::font(TextStyle::body, base).pointSizeF(), 13);
    EXPECT_EQ(TextStyles::font(TextStyle::headline, base).weight(), QFont::Bold);

    QFont larger = base;
    larger.setPointSizeF(26);
    // Twice the base gives twice the size, so a style is a multiple of the base, neither a fixed
    // step above it nor rounded to whole points.
    EXPECT_DOUBLE_EQ(TextStyles::font(TextStyle::title3, larger).pointSizeF(),
                     2 * TextStyles::font(TextStyle::title3, base).pointSizeF());
}

TEST(TextStylesTest, SecondaryAndTertiaryFadeThePaletteTextAndTheAccentIsTheHighlight)
{
    QPalette palette;
    palette.setColor(QPalette::WindowText, QColor(10, 20, 30));
    palette.setColor(QPalette::Highlight, QColor(0, 120, 215));
    EXPECT_EQ(TextStyles::primary(palette), QColor(10, 20, 30));
    // rgb() leaves the opacity out, so this shows that the fading is done by alpha alone and the
    // colour stays the palette's.
    EXPECT_EQ(TextStyles::secondary(palette).rgb(), QColor(10, 20, 30).rgb());
    EXPECT_LT(TextStyles::secondary(palette).alphaF(), 1.0);
    EXPECT_LT(TextStyles::tertiary(palette).alphaF(), TextStyles::secondary(palette).alphaF());
    EXPECT_EQ(TextStyles::accent(palette), QColor(0, 120, 215));
}

// Accent text (a link-like button, an accent symbol) reads on the window, a
// text field and a button at WCAG's 4.5:1, in light and in dark, whatever
// the highlight (a fill, which may be too dark for text on a dark window).
TEST(TextStylesTest, AccentTextReadsOnItsGround)
{
    struct Case {
        const char* name;
        QColor window, base, button, highlight, link;
    };
    const Case cases[] = {
        {"the program's light", QColor(0xef, 0xef, 0xef), Qt::white, QColor(0xef, 0xef, 0xef), QColor(0x1f, 0x6f, 0xb2),
         QColor(0x03, 0x66, 0xd6)},
        {"the program's dark", QColor(0x32, 0x32, 0x32), QColor(0x26, 0x26, 0x26), QColor(0x3c, 0x3c, 0x3c),
         QColor(0x2a, 0x6f, 0xb8), QColor(0x37, 0x94, 0xff)},
        {"a desktop's dark with a pale link", QColor(0x20, 0x20, 0x20), QColor(0x18, 0x18, 0x18),
         QColor(0x30, 0x30, 0x30), QColor(0x00, 0x3c, 0x80), QColor(0x00, 0x40, 0xa0)},
        {"a desktop's light with a pale link", Qt::white, Qt::white, QColor(0xf4, 0xf4, 0xf4),
         QColor(0x90, 0xc0, 0xff), QColor(0x80, 0xb0, 0xff)},
    };
    for (const Case& each : cases) {
        QPalette palette;
        palette.setColor(QPalette::Window, each.window);
        palette.setColor(QPalette::Base, each.base);
        palette.setColor(QPalette::Button, each.button);
        palette.setColor(QPalette::Highlight, each.highlight);
        palette.setColor(QPalette::Link, each.link);
        // In the third palette the highlight has a contrast of about 1.5 with the window and the
        // link about 1.7. Neither reaches 4.5 as given, so the accent has to be adjusted.
        const QColor text = TextStyles::color(TextTone::accent, palette);
        // The same colour must pass on the three grounds, so the one nearest to it in lightness
        // decides.
        for (const QColor& ground : {each.window, each.base, each.button})
            EXPECT_GE(ColorContrast::ratio(text, ground), 4.5) << each.name << " on " << ground.name().toStdString();
    }
}

// Secondary text stays translucent, yet reads on the window at WCAG's 4.5:1,
// however close the palette's text and window are.
TEST(TextStylesTest, SecondaryTextReadsOnTheWindow)
{
    struct Case {
        const char* name;
        QColor window, text;
    };
    const Case cases[] = {
        {"the program's light", QColor(0xef, 0xef, 0xef), QColor(0x1b, 0x1b, 0x1b)},
        {"the program's dark", QColor(0x32, 0x32, 0x32), QColor(0xf0, 0xf0, 0xf0)},
        {"a desktop's grey text on light", QColor(0xf6, 0xf5, 0xf4), QColor(0x5e, 0x5c, 0x64)},
        {"a desktop's grey text on dark", QColor(0x24, 0x24, 0x24), QColor(0xb0, 0xb0, 0xb0)},
    };
    for (const Case& each : cases) {
        QPalette palette;
        palette.setColor(QPalette::Window, each.window);
        palette.setColor(QPalette::WindowText, each.text);
        const QColor secondary = TextStyles::secondary(palette);
        // The contrast is that of the colour seen, so the translucent text is first laid over the
        // window.
        EXPECT_GE(ColorContrast::ratio(ColorContrast::over(secondary, each.window), each.window), 4.5) << each.name;
        // The upper bound keeps secondary text weaker than the full text. For the grey on light,
        // the full text has about 6, so the result must lie between 4.5 and that.
        EXPECT_LT(ColorContrast::ratio(ColorContrast::over(secondary, each.window), each.window),
                  ColorContrast::ratio(each.text, each.window))
            << each.name;
    }
}

}  // namespace
