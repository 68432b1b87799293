#pragma once

#include "EditorTheme.h"

#include <QColor>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// What the Appearance tab of the settings window computes: the font list,
// the form of a picked colour, which scheme has overrides and the note on
// the contrast of text and background.
namespace AppearanceSettings {

// The installed font families for the Font choice, made once per run: no
// name starting with ".", sorted by code point after canonical composition
// (so upper-case initials come first, not by locale).
const QStringList& fontFamilyChoices();
// The same order and filter over any list of names.
QStringList sortedFontFamilies(const QStringList& families);

// "#RRGGBB" of a picked colour, alpha ignored; each component clamped to
// 0...1 and rounded halves away from zero. None for an invalid colour.
std::optional<QString> colorHexString(const QColor& color);

// Whether the writer overrode any of the four colours of one scheme.
bool hasOverrides(const QMap<QString, QString>& overrides, bool dark);

// The footer under the editor colours.
struct ContrastNote {
    bool warning = false;
    QString text;
};
// The contrast ratio of the background and text colours.
double contrastRatio(const ThemePalette& palette);
// A warning below 3:1; otherwise which appearance the colours are used in.
ContrastNote contrastNote(const ThemePalette& palette, bool dark);

}  // namespace AppearanceSettings
