/*
 * Builds the light and dark palettes from one recipe: each function lists its colours by name, and
 * makePalette spreads them over the Qt roles. Nothing is kept between calls, so the caller gets a
 * palette of its own each time.
 */
#include "AppPalettes.h"

namespace {

// Designated initialisers need the order of these fields, so a field moved here has to move in
// light() and dark() too. One left out there would become an invalid QColor.
struct PaletteColors {
    QColor window, windowText, base, alternateBase, text, button, buttonText, highlight, highlightedText, link,
        disabledText, placeholderText, toolTipBase, toolTipText, light, mid, dark, shadow;
};

QPalette makePalette(const PaletteColors& c)
{
    QPalette palette;
    // Without a group, setColor writes the active, inactive and disabled groups alike, so the
    // disabled colours below have to come after these.
    palette.setColor(QPalette::Window, c.window);
    palette.setColor(QPalette::WindowText, c.windowText);
    palette.setColor(QPalette::Base, c.base);
    palette.setColor(QPalette::AlternateBase, c.alternateBase);
    palette.setColor(QPalette::Text, c.text);
    palette.setColor(QPalette::Button, c.button);
    palette.setColor(QPalette::ButtonText, c.buttonText);
    // The same red in both palettes, hence no field for it.
    palette.setColor(QPalette::BrightText, Qt::red);
    palette.setColor(QPalette::Highlight, c.highlight);
    palette.setColor(QPalette::HighlightedText, c.highlightedText);
    palette.setColor(QPalette::Link, c.link);
    palette.setColor(QPalette::LinkVisited, c.link);
    palette.setColor(QPalette::PlaceholderText, c.placeholderText);
    palette.setColor(QPalette::ToolTipBase, c.toolTipBase);
    palette.setColor(QPalette::ToolTipText, c.toolTipText);
    palette.setColor(QPalette::Light, c.light);
    palette.setColor(QPalette::Midlight, c.light);
    palette.setColor(QPalette::Mid, c.mid);
    palette.setColor(QPalette::Dark, c.dark);
    palette.setColor(QPalette::Shadow, c.shadow);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, c.disabledText);
    // A selection in a disabled widget turns grey: in the light palette, 0xB8 for mid replaces the
    // blue highlight.
    palette.setColor(QPalette::Disabled, QPalette::Highlight, c.mid);
    return palette;
}

}  // namespace

QPalette AppPalettes::light()
{
    // The shades fall from light through mid and dark to shadow: 0xFF, 0xB8, 0x9F, 0x76.
    return makePalette({
        .window = QColor(0xEF, 0xEF, 0xEF), .windowText = QColor(0x1B, 0x1B, 0x1B),
        .base = Qt::white, .alternateBase = QColor(0xF5, 0xF5, 0xF5), .text = QColor(0x26, 0x26, 0x26),
        .button = QColor(0xEF, 0xEF, 0xEF), .buttonText = QColor(0x1B, 0x1B, 0x1B),
        .highlight = QColor(0x1F, 0x6F, 0xB2), .highlightedText = Qt::white, .link = QColor(0x03, 0x66, 0xD6),
        .disabledText = QColor(0x9A, 0x9A, 0x9A), .placeholderText = QColor(0x80, 0x80, 0x80),
        .toolTipBase = QColor(0xFF, 0xFF, 0xDC), .toolTipText = Qt::black,
        .light = Qt::white, .mid = QColor(0xB8, 0xB8, 0xB8), .dark = QColor(0x9F, 0x9F, 0x9F),
        .shadow = QColor(0x76, 0x76, 0x76),
    });
}

QPalette AppPalettes::dark()
{
    // The window is 0x32, so light (0x50) lies above it, and mid (0x2A), dark (0x1E) and shadow
    // (0x14) lie below it.
    return makePalette({
        .window = QColor(0x32, 0x32, 0x32), .windowText = QColor(0xF0, 0xF0, 0xF0),
        .base = QColor(0x26, 0x26, 0x26), .alternateBase = QColor(0x2E, 0x2E, 0x2E), .text = QColor(0xF0, 0xF0, 0xF0),
        .button = QColor(0x3C, 0x3C, 0x3C), .buttonText = QColor(0xF0, 0xF0, 0xF0),
        .highlight = QColor(0x2A, 0x6F, 0xB8), .highlightedText = Qt::white, .link = QColor(0x37, 0x94, 0xFF),
        .disabledText = QColor(0x7A, 0x7A, 0x7A), .placeholderText = QColor(0x8C, 0x8C, 0x8C),
        .toolTipBase = QColor(0x3C, 0x3C, 0x3C), .toolTipText = QColor(0xF0, 0xF0, 0xF0),
        .light = QColor(0x50, 0x50, 0x50), .mid = QColor(0x2A, 0x2A, 0x2A), .dark = QColor(0x1E, 0x1E, 0x1E),
        .shadow = QColor(0x14, 0x14, 0x14),
    });
}
