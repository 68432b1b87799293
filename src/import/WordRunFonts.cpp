/*
 * Works out which font applies to each character of a Word run and, where that is a symbol font,
 * replaces the character through SymbolFonts. Font settings are built per layer by
 * fromAttributes() and stacked with under(), and text() then applies the result.
 */
#include "WordRunFonts.h"

#include "SymbolFonts.h"

WordRunFonts WordRunFonts::fromAttributes(std::optional<QString> ascii, std::optional<QString> asciiTheme,
                                          std::optional<QString> highAnsi, std::optional<QString> highAnsiTheme)
{
    // A theme font gives an empty name rather than no value, so in under() it still replaces a
    // font set by a lower layer.
    return {asciiTheme ? QString() : std::move(ascii), highAnsiTheme ? QString() : std::move(highAnsi)};
}

WordRunFonts WordRunFonts::under(const WordRunFonts& over) const
{
    // The two fonts are settled separately: if over names only ascii, highAnsi stays as it was
    // here.
    return {over.ascii ? over.ascii : ascii, over.highAnsi ? over.highAnsi : highAnsi};
}

QString WordRunFonts::text(const QString& text) const
{
    const QString asciiFont = ascii.value_or(QString());
    const QString highAnsiFont = highAnsi.value_or(QString());
    const bool asciiIsSymbol = SymbolFonts::isSymbolFont(asciiFont);
    const bool highAnsiIsSymbol = SymbolFonts::isSymbolFont(highAnsiFont);
    if (!asciiIsSymbol && !highAnsiIsSymbol)
        return text;
    QString result = text;
    for (QChar& c : result) {
        const char16_t code = c.unicode();
        // With Symbol as ascii and an ordinary highAnsi font, U+F0B7 goes by Symbol although it
        // lies above 0x7F, while U+00E9 goes by highAnsi. If both are symbol fonts, highAnsi
        // decides for private-use characters.
        const bool privateUse = code >= 0xF020 && code <= 0xF0FF;
        const QString& font = privateUse ? (highAnsiIsSymbol ? highAnsiFont : asciiFont)
                                         : (code < 0x80 ? asciiFont : highAnsiFont);
        c = QChar(char16_t(SymbolFonts::unicode(font, code)));
    }
    return result;
}

std::optional<QChar> wordSymbolCharacter(const QString& font, const QString& hexadecimalCode)
{
    bool ok = false;
    const uint code = hexadecimalCode.toUInt(&ok, 16);
    // Shuts out control characters, the noncharacters U+FFFE and U+FFFF, and larger codes that the
    // cast to char16_t would cut down to a different character.
    if (!ok || code < 0x20 || code > 0xFFFD)
        return std::nullopt;
    const QChar character(char16_t(SymbolFonts::unicode(font, code)));
    // Half of a surrogate pair is no character by itself; the test comes after the mapping so that
    // it covers the result.
    if (character.isSurrogate())
        return std::nullopt;
    return character;
}
