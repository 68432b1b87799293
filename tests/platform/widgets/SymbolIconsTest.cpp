/*
 * Tests how symbol names become icons and how these are drawn in a colour. A name leads either to
 * an icon of the theme or to a drawing in the program's resources. The tests also look at the
 * rendered pixels, because an icon can be found and still draw nothing.
 */
#include "SymbolIcons.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// The share of the image's pixels that are drawn at all.
double coverage(const QImage& image)
{
    qsizetype drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            drawn += qAlpha(image.pixel(x, y)) > 0;
    // An image without pixels gives 0/0, which is not a number; EXPECT_GT then fails, as it should
    // for a missing drawing.
    return double(drawn) / double(image.width() * image.height());
}

TEST(SymbolIconsTest, EveryKnownSymbolHasAnIconOfTheThemeOrItsOwnDrawing)
{
    SymbolIcons::icon("folder");  // sets up the theme
    ASSERT_FALSE(SymbolIcons::knownSymbolNames().isEmpty());
    for (const QString& name : SymbolIcons::knownSymbolNames()) {
        const QString source = SymbolIcons::themeIconName(name);
        // A resource path is looked up as a file, any other name in the icon theme.
        EXPECT_TRUE(source.startsWith(":/symbols/") ? QFile::exists(source) : QIcon::hasThemeIcon(source))
            << name.toStdString() << " → " << source.toStdString();
        const QImage drawn = SymbolIcons::pixmap(name, 32, Qt::black).toImage();
        // On 32 by 32 pixels, 0.02 is 20.48 of 1024, so at least 21 must be drawn.
        EXPECT_GT(coverage(drawn), 0.02) << name.toStdString() << " draws nothing";
    }
}

TEST(SymbolIconsTest, TheProjectIconsAndTheNoticeSymbolsAreKnown)
{
    const QStringList names = {
        "folder", "books.vertical", "book.closed", "doc.text", "pencil", "text.book.closed", "newspaper", "note.text",
        "person.crop.circle", "person.2", "mappin.and.ellipse", "map", "star", "flag", "bookmark", "quote.bubble",
        "globe", "lightbulb", "tag", "bolt", "graduationcap", "briefcase", "archivebox", "tray.full",
        "checkmark.circle.fill", "exclamationmark.triangle.fill",
    };
    const QStringList known = SymbolIcons::knownSymbolNames();
    for (const QString& name : names)
        EXPECT_TRUE(known.contains(name)) << name.toStdString();
}

TEST(SymbolIconsTest, AnUnknownNameShowsThePlainIcon)
{
    EXPECT_EQ(SymbolIcons::themeIconName("no.such.symbol"), SymbolIcons::themeIconName(""));
    EXPECT_FALSE(SymbolIcons::icon("no.such.symbol").isNull());
    EXPECT_GT(coverage(SymbolIcons::pixmap("no.such.symbol", 32, Qt::black).toImage()), 0.02);
}

// The opaque pixels of the image, each expected in the colour; their count.
int opaquePixelsIn(const QImage& image, const QColor& color)
{
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Smoothed edges are translucent and may round their colour, so only full pixels are
            // compared, and those exactly.
            if (pixel.alpha() < 255)
                continue;
            ++opaque;
            EXPECT_EQ(pixel.rgb(), color.rgb()) << x << "," << y;
        }
    }
    return opaque;
}

TEST(SymbolIconsTest, TheSymbolIsDrawnInTheColourAskedFor)
{
    const QColor red(200, 30, 40);
    const QImage image = SymbolIcons::pixmap("folder", 24, red, 2.0).toImage();
    // 24 points at a ratio of 2.0 make 48 pixels a side.
    EXPECT_EQ(image.size(), QSize(48, 48));
    // The count must be above zero, or an image with no opaque pixel would pass without one
    // comparison.
    EXPECT_GT(opaquePixelsIn(image, red), 0);
    EXPECT_GT(opaquePixelsIn(SymbolIcons::tintedIcon("folder", red).pixmap(24).toImage(), red), 0);
}

}  // namespace
