/*
 * Turns six hex digits, with or without a leading "#" and surrounding blanks, into a colour, and
 * gives nothing for other text.
 */
#include "HexColor.h"

namespace {

// White space that is not a line break: blanks, tabs and their Unicode kin.
bool isBlank(QChar c)
{
    // isSpace() counts these as white space too, so they are ruled out first; a trailing line
    // break therefore stays and fails the length check in parse().
    switch (c.unicode()) {
    case u'\n': case u'\r': case u'\v': case u'\f':
    case 0x0085: case 0x2028: case 0x2029:
        return false;
    default:
        return c.isSpace();
    }
}

QStringView trimmedOfBlanks(QStringView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.mid(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

}  // namespace

std::optional<QColor> HexColor::parse(QStringView text)
{
    QStringView t = trimmedOfBlanks(text);
    if (t.startsWith(u'#'))
        t = t.mid(1);
    if (t.size() != 6)
        return std::nullopt;
    unsigned rgb = 0;
    for (QChar c : t) {
        const int digit = hexDigit(c);
        if (digit < 0)
            return std::nullopt;
        // Each digit shifts the earlier ones up four bits: "3794FF" becomes 0x3794FF, which splits
        // into red 55, green 148 and blue 255.
        rgb = rgb * 16 + unsigned(digit);
    }
    return QColor::fromRgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}
