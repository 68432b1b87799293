#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

// Characters of the symbol fonts as Unicode. A text set in the Symbol or
// Wingdings font holds the font's own codes: as typed ("a" for the alpha
// the Symbol font draws there), or moved into the private use area (U+F020
// to U+F0FF), which shows as nothing readable without that font; these give
// the Unicode character the font draws there.
namespace SymbolFonts {

// The character the font draws at the code (0x20 to 0xFF, or the same moved
// to U+F020 to U+F0FF). Where the font is no symbol font, or it has no
// Unicode character for the code, the character is kept as given.
char32_t unicode(QStringView font, char32_t code);
// The text with each of its characters of the font (0x20 to 0xFF, U+F020 to
// U+F0FF) mapped.
QString text(QStringView font, const QString& text);
// Whether the font is one whose characters are mapped.
bool isSymbolFont(QStringView font);

}  // namespace SymbolFonts
