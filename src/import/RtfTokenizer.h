#pragma once

#include <QByteArrayView>

#include <optional>

// Splits RTF bytes into groups, control words, control symbols and text.
// It never fails: malformed input still yields tokens, and the end of the
// bytes yields End for ever after.
struct RtfToken {
    enum Kind { GroupStart, GroupEnd, ControlWord, ControlSymbol, HexByte, Text, End };

    explicit RtfToken(Kind kind = End) : kind(kind) {}

    Kind kind;
    QByteArrayView word;  // ControlWord: its letters
    std::optional<int> parameter;  // ControlWord: its number, clamped to int
    char symbol = 0;  // ControlSymbol: the character after the backslash
    unsigned char byte = 0;  // HexByte: the value of \'hh
    QByteArrayView text;  // Text: plain bytes, without line ends
};

class RtfTokenizer {
public:
    explicit RtfTokenizer(QByteArrayView bytes) : m_bytes(bytes) {}

    RtfToken next();
    // The raw bytes of a \binN: at most `count`, fewer when the data ends.
    QByteArrayView takeBinary(qint64 count);

    // The value of a hexadecimal digit, or -1.
    static int hexDigitValue(char c);

private:
    RtfToken controlWord();

    QByteArrayView m_bytes;
    qsizetype m_position = 0;
};
