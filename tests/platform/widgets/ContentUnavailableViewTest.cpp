/*
 * Tests a placeholder view that shows a symbol, a title and a message in three labels. One test
 * reads the texts back and empties the message; the other changes the palette and searches the
 * symbol's pixels for the new text colour.
 */
#include "ContentUnavailableView.h"

#include <QImage>
#include <QLabel>
#include <QPalette>

#include <gtest/gtest.h>

namespace {

// Whether some clearly drawn pixel has the colour (its opacity aside).
bool holdsColor(const QImage& image, const QColor& color)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Faint edge pixels hold their colour less exactly, so they are passed over and a
            // difference of 3 per channel is allowed.
            if (pixel.alpha() >= 100 && qAbs(pixel.red() - color.red()) <= 3 && qAbs(pixel.green() - color.green()) <= 3
                && qAbs(pixel.blue() - color.blue()) <= 3)
                return true;
        }
    }
    return false;
}

TEST(ContentUnavailableViewTest, ShowsTheSymbolTitleAndMessage)
{
    ContentUnavailableView view("doc.text", "No Sheet Selected", "Choose a sheet in the binder, or make a new one with the plus button below it.");
    view.resize(420, 300);
    EXPECT_EQ(view.title(), "No Sheet Selected");
    EXPECT_EQ(view.message(), "Choose a sheet in the binder, or make a new one with the plus button below it.");
    EXPECT_EQ(view.symbolName(), "doc.text");

    const auto labels = view.findChildren<QLabel*>();
    // findChildren follows the order of the children, so index 0 is the symbol and 2 the message
    // only while the view creates them in that order.
    ASSERT_EQ(labels.size(), 3);
    EXPECT_FALSE(labels[0]->pixmap().isNull());

    view.setMessage(QString());
    // isHidden is asked because the view is never shown, and isVisible would be false for any
    // label.
    EXPECT_TRUE(labels[2]->isHidden());
}

TEST(ContentUnavailableViewTest, TheSymbolFollowsThePaletteText)
{
    ContentUnavailableView view("folder", "Empty", QString());
    QPalette dark = view.palette();
    dark.setColor(QPalette::WindowText, QColor(250, 250, 250));
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    view.setPalette(dark);
    // The pixmap is fetched after setPalette with no event loop between, so the view must have
    // redrawn it by then.
    const QImage symbol = view.findChildren<QLabel*>()[0]->pixmap().toImage();
    EXPECT_TRUE(holdsColor(symbol, QColor(250, 250, 250)));
}

}  // namespace
