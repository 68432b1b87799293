#pragma once

#include <QChar>
#include <QString>

#include <optional>

// The fonts a Word run sets its characters in, as far as a symbol font
// decides what they are: the "ascii" font for the first 128 characters, the
// "hAnsi" one for the others. A run takes them from the document's
// defaults, its paragraph's style, its character style and its own
// properties, each where it names them.
struct WordRunFonts {
    std::optional<QString> ascii;
    std::optional<QString> highAnsi;

    // The fonts of a "w:rFonts" element, from its attributes as read (Word
    // 2003 XML names the second "w:h-ansi"). A theme font is none of the
    // symbol fonts, and stands over a font named beside it.
    static WordRunFonts fromAttributes(std::optional<QString> ascii, std::optional<QString> asciiTheme,
                                       std::optional<QString> highAnsi, std::optional<QString> highAnsiTheme);
    // The same, given the reader's way to an attribute by its usual name.
    template <typename Attribute>
    static WordRunFonts fromElement(Attribute attribute)
    {
        std::optional<QString> highAnsi = attribute("w:hAnsi");
        return fromAttributes(attribute("w:ascii"), attribute("w:asciiTheme"), highAnsi ? highAnsi : attribute("w:h-ansi"),
                              attribute("w:hAnsiTheme"));
    }

    // These fonts, changed by whatever `over` names.
    WordRunFonts under(const WordRunFonts& over) const;

    // The text with its characters in a symbol font as the characters the
    // font draws. A private-use character (U+F020 to U+F0FF) goes by
    // whichever of the two fonts is a symbol font.
    QString text(const QString& text) const;
};

// The character a "w:sym" element stands for: its code, in hexadecimal, in
// its font. Nothing for a code that is no character of text.
std::optional<QChar> wordSymbolCharacter(const QString& font, const QString& hexadecimalCode);
