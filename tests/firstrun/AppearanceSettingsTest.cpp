/*
 * Checks the colour, font-list, override and contrast helpers of AppearanceSettings by calling
 * them directly. Where a helper takes a bool, true stands for dark and false for light. The
 * contrast cases start from the built-in light palette and change just background and text, so
 * they differ in nothing else.
 */
#include "AppearanceSettings.h"

#include <gtest/gtest.h>

using namespace AppearanceSettings;

namespace {

ThemePalette palette(const QString& background, const QString& text)
{
    ThemePalette colors = ThemePalette::builtIn(false);
    colors.bg = background;
    colors.fg = text;
    return colors;
}

QString grey(int byte)
{
    return QColor(byte, byte, byte).name(QColor::HexRgb).toUpper();
}

}  // namespace

TEST(AppearanceSettingsTest, ColorHexString)
{
    // Channels are rounded to a byte: 0.5 * 255 is 127.5 and must give 128, hex 80, while 0.2
    // gives 51, hex 33.
    EXPECT_EQ(colorHexString(QColor::fromRgbF(1.0f, 0.5f, 0.0f)), QStringLiteral("#FF8000"));
    EXPECT_EQ(colorHexString(QColor::fromRgbF(0.2f, 0.2f, 0.2f)), QStringLiteral("#333333"));
    EXPECT_EQ(colorHexString(QColor::fromRgbF(1.2f, -0.3f, 0.0f)), QStringLiteral("#FF0000"))
        << "components beyond 0...1 are clamped";
    EXPECT_EQ(colorHexString(QColor(10, 200, 171, 40)), QStringLiteral("#0AC8AB")) << "alpha is ignored";
    EXPECT_EQ(colorHexString(QColor::fromHsv(120, 255, 255)), QStringLiteral("#00FF00"));
    EXPECT_EQ(colorHexString(QColor()), std::nullopt);
}

TEST(AppearanceSettingsTest, FontFamiliesSortByCodePointWithoutHiddenNames)
{
    const QString composed = QStringLiteral("\u00C9cole");
    const QString decomposed = QStringLiteral("E\u0301cola");
    const QString beyondBasicPlane = QString::fromUcs4(U"\U0001D49Cscript");
    const QString privateUse = QStringLiteral("\uE000font");
    // The E with a separate accent sorts as the composed U+00C9, after "serif" and not beside
    // "Arial"; then "cola" precedes "cole". U+E000 comes before U+1D49C, which a comparison of
    // UTF-16 units would reverse, as the latter starts with the surrogate D835. The name with a
    // leading dot is dropped.
    EXPECT_EQ(sortedFontFamilies({"serif", ".Hidden", "Zapf", "apple", composed, decomposed, beyondBasicPlane,
                                  privateUse, "Arial"}),
              QStringList({"Arial", "Zapf", "apple", "serif", decomposed, composed, privateUse, beyondBasicPlane}));
}

TEST(AppearanceSettingsTest, OverridesCountPerScheme)
{
    EXPECT_FALSE(hasOverrides({}, true));
    // The unknown dark key must not count, or the dark scheme would seem changed when only the
    // light link colour is.
    const QMap<QString, QString> lightOnly{{"light.link", "#112233"}, {"dark.unknown", "#000000"}};
    EXPECT_TRUE(hasOverrides(lightOnly, false));
    EXPECT_FALSE(hasOverrides(lightOnly, true));
    EXPECT_TRUE(hasOverrides({{"dark.bg", "#000000"}}, true));
}

TEST(AppearanceSettingsTest, ContrastNote)
{
    EXPECT_NEAR(contrastRatio(ThemePalette::builtIn(true)), 13.3, 0.05);
    EXPECT_NEAR(contrastRatio(ThemePalette::builtIn(false)), 15.1, 0.05);
    EXPECT_EQ(contrastNote(ThemePalette::builtIn(true), true).text,
              "Used in Dark appearance; Light keeps its own colors.");
    EXPECT_EQ(contrastNote(ThemePalette::builtIn(false), false).text,
              "Used in Light appearance; Dark keeps its own colors.");

    // The greys straddle a contrast of 3:1. By the WCAG formula, 148 on white gives about 3.03 and
    // 149 about 2.99; on black, 90 gives about 3.04 and 89 just under 3. Text that is no valid
    // colour gives no warning.
    const struct {
        QString background;
        QString text;
        bool warns;
    } cases[] = {
        {"#FFFFFF", grey(148), false}, {"#FFFFFF", grey(149), true}, {"#000000", grey(89), true},
        {"#000000", grey(90), false},  {"#336699", "#336699", true}, {"#FFFFFF", "not a colour", false},
    };
    for (const auto& example : cases) {
        const ContrastNote note = contrastNote(palette(example.background, example.text), false);
        EXPECT_EQ(note.warning, example.warns) << example.background.toStdString() << " / "
                                               << example.text.toStdString();
        if (example.warns)
            EXPECT_EQ(note.text, "The text may be hard to read on this background.");
    }
}
