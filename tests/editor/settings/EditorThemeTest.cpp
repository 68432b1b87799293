/*
 * Pins the values that settings turn into for the page and the settings window: theme variables,
 * the luminance behind the contrast warning, parsed hex colours, and the raw values and titles of
 * the enumerations. The theme tests run on SettingsFixture, so the settings they build start from
 * a fresh store; the others use no fixture and call the functions directly. Where one rule has
 * many inputs, a table is looped over with a trace, so a failure says which input was at work.
 */
#include "EditorSettings.h"
#include "HexColor.h"
#include "HighlightColor.h"
#include "SettingsFixture.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <limits>

namespace {

using ThemeVariablesTest = SettingsFixture;

TEST_F(ThemeVariablesTest, AlwaysSevenEntries)
{
    EditorSettings settings;
    settings.setColorOverride(EditorColor::headings, true, QStringLiteral("#101010"));
    // The whole map is compared, so a missing key or an extra one fails as well as a wrong value.
    // The override was set with the same flag that is passed to themeVariables, and it replaces
    // the heading colour alone.
    const QMap<QString, QString> expected{
        {"bg", "#262626"},           {"fg", "#F0F0F0"},     {"heading", "#101010"},
        {"link", "#3794FF"},         {"font-family", "-apple-system"},
        {"font-size", "16px"},       {"content-width", "570px"},
    };
    EXPECT_EQ(settings.themeVariables(true), expected);
}

TEST_F(ThemeVariablesTest, FontAndWidthRules)
{
    struct Case {
        QString family;
        double size;
        ContentWidth width;
        const char* fontFamily;
        const char* fontSize;
        const char* contentWidth;
    };
    // A size becomes whole pixels by dropping its fraction: 17.9 gives 17px and -0.5 gives 0px
    // without a minus sign. NaN and infinity have no whole part and fall back to 16px. 1e20 is
    // beyond a 64-bit integer, so its digits can't come from a conversion through one.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // An empty family and -apple-system both come out bare, while other names are quoted, with
    // quotes and backslashes inside them escaped. A line break becomes the CSS escape \a with a
    // space that ends it. Without that space the B of Break, itself a hex digit, would be read as
    // part of the escape.
    const QList<Case> cases{
        {"", 17.9, ContentWidth::full, "-apple-system", "17px", "none"},
        {"-apple-system", 17.9, ContentWidth::full, "-apple-system", "17px", "none"},
        {"Georgia", 16, ContentWidth::narrow, "\"Georgia\"", "16px", "460px"},
        {"Georgia", 7, ContentWidth::wide, "\"Georgia\"", "7px", "760px"},
        {"Georgia", -0.5, ContentWidth::standard, "\"Georgia\"", "0px", "570px"},
        {"Georgia", nan, ContentWidth::standard, "\"Georgia\"", "16px", "570px"},
        {"Georgia", infinity, ContentWidth::standard, "\"Georgia\"", "16px", "570px"},
        {"Georgia", 1e20, ContentWidth::standard, "\"Georgia\"", "100000000000000000000px", "570px"},
        // Names that are no valid bare family, and quotes and breaks inside one.
        {"3270 Nerd Font", 16, ContentWidth::standard, "\"3270 Nerd Font\"", "16px", "570px"},
        {"Font Awesome 6 Free", 16, ContentWidth::standard, "\"Font Awesome 6 Free\"", "16px", "570px"},
        {"A \"B\" \\C", 16, ContentWidth::standard, "\"A \\\"B\\\" \\\\C\"", "16px", "570px"},
        {"Line\nBreak", 16, ContentWidth::standard, "\"Line\\a Break\"", "16px", "570px"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const auto variables = EditorTheme::variables(ThemePalette::builtIn(false), c.family, c.size, c.width);
        EXPECT_EQ(variables.size(), 7);
        EXPECT_EQ(variables.value("font-family"), QString::fromLatin1(c.fontFamily));
        EXPECT_EQ(variables.value("font-size"), QString::fromLatin1(c.fontSize));
        EXPECT_EQ(variables.value("content-width"), QString::fromLatin1(c.contentWidth));
    }
}

// The WCAG contrast ratio. Taking the larger luminance as the numerator makes the order of the
// arguments irrelevant, so the result runs from 1 for equal colours to 1.05 / 0.05 = 21 for black
// and white. The added 0.05 also keeps the divisor above zero for black.
double contrast(const char* background, const char* text)
{
    const double a = relativeLuminance(QString::fromLatin1(background));
    const double b = relativeLuminance(QString::fromLatin1(text));
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

TEST(RelativeLuminance, EndsAndUnreadableColours)
{
    EXPECT_DOUBLE_EQ(relativeLuminance(u"#FFFFFF"), 1.0);
    EXPECT_EQ(relativeLuminance(u"#000000"), 0.0);
    // Text that isn't six hex digits has the luminance of black, 0, and raises no error, so a
    // caller can't tell the two apart by the result.
    EXPECT_EQ(relativeLuminance(u"#FFF"), 0.0);
    EXPECT_EQ(relativeLuminance(u"white"), 0.0);
}

// The contrast warning of the settings sits at a ratio of 3: these pairs lie
// just on either side of it, so they show the luminance is precise enough.
TEST(RelativeLuminance, ContrastAroundTheWarningThreshold)
{
    EXPECT_NEAR(contrast("#262626", "#F0F0F0"), 13.3, 0.05);
    EXPECT_NEAR(contrast("#FFFFFF", "#262626"), 15.1, 0.05);
    // One step of grey crosses the threshold: on white, #949494 gives about 3.03 and #959595 about
    // 2.995. On black, #595959 gives about 2.998 and #5A5A5A about 3.04. A rougher gamma formula
    // could put a pair on the wrong side.
    EXPECT_GT(contrast("#FFFFFF", "#949494"), 3.0);
    EXPECT_LT(contrast("#FFFFFF", "#959595"), 3.0);
    EXPECT_LT(contrast("#000000", "#595959"), 3.0);
    EXPECT_GT(contrast("#000000", "#5A5A5A"), 3.0);
    EXPECT_EQ(contrast("#336699", "#336699"), 1.0);
}

TEST(HexColorParse, AcceptsOnlySixHexDigits)
{
    const QColor yellow = QColor::fromRgb(0xFF, 0xF9, 0xC4);
    // The # is optional, case doesn't matter, and spaces, tabs and no-break spaces around the
    // digits are dropped.
    for (const char* text : {"#fff9c4", "#FFF9C4", "fff9c4", "  #fff9c4\t", "\u00A0#fff9c4"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(HexColor::parse(QString::fromUtf8(text)), yellow);
    }
    // A trailing line break is refused, so QString::trimmed() alone would be too lenient. "+fff9c"
    // and "0xfff9" are six characters long and would pass a hex number conversion, so each
    // character has to be checked as a digit.
    for (const char* text : {"#fff", "#fff9c4aa", "##fff9c4", "#fff9g4", "#fff9c4\n", "+fff9c", "0xfff9", ""}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(HexColor::parse(QString::fromUtf8(text)).has_value());
    }
    EXPECT_EQ(HexColor::parse(u"#FFFFFF")->redF(), 1.0);
}

TEST(HighlightColors, RawValuesTitlesAndHex)
{
    QStringList raws;
    for (HighlightColor color : HighlightColor::allCases()) {
        raws << color.rawValue();
        EXPECT_TRUE(HexColor::parse(color.hex()).has_value()) << color.hex().toStdString();
        EXPECT_EQ(HighlightColor::fromRawValue(color.rawValue()), color);
    }
    EXPECT_EQ(raws, (QStringList{"yellow", "green", "blue", "red", "purple"}));
    EXPECT_EQ(HighlightColor(HighlightColor::purple).title(), QStringLiteral("Purple"));
    EXPECT_EQ(HighlightColor(HighlightColor::yellow).hex(), QStringLiteral("#fff9c4"));
    // Raw values are matched with their case, so the capitalised title form is not accepted.
    EXPECT_FALSE(HighlightColor::fromRawValue(u"Yellow").has_value());
}

TEST(HighlightColors, SwatchIsAFilledOval)
{
    QImage image(12, 12, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the corner check below means something only after
    // this fill.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    EXPECT_TRUE(HighlightColor(HighlightColor::blue).drawSwatch(painter, QRectF(0, 0, 12, 12)));
    painter.end();
    EXPECT_EQ(image.pixelColor(6, 6), QColor::fromRgb(0xBB, 0xDE, 0xFB));
    // The oval has a radius of 6 around (6, 6). Even the inner edge of this pixel, at (1, 1), is
    // about 7.07 away, so smoothing of the outline can't reach it.
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "the corners stay outside the oval";
}

TEST(EditorEnumerations, TitlesAndRawValues)
{
    // Joining raw value and title lets one comparison pin both, along with the order of
    // allCases(). The four colour raw values are also keys of the theme variables.
    QStringList titles;
    for (EditorColor color : EditorColor::allCases())
        titles << color.rawValue() + "=" + color.title();
    EXPECT_EQ(titles, (QStringList{"bg=Background", "fg=Text", "heading=Headings", "link=Links"}));
    titles.clear();
    for (ContentWidth width : ContentWidth::allCases())
        titles << width.rawValue() + "=" + width.title();
    EXPECT_EQ(titles, (QStringList{"narrow=Narrow", "standard=Standard", "wide=Wide", "full=Full Width"}));
    titles.clear();
    for (AppAppearance appearance : AppAppearance::allCases())
        titles << appearance.rawValue() + "=" + appearance.title();
    EXPECT_EQ(titles, (QStringList{"system=System", "light=Light", "dark=Dark"}));
}

}  // namespace
