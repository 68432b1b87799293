/*
 * Tests code points against what XML allows, and copies text in whole runs between the refused
 * ones.
 */
#include "XmlCharacters.h"

namespace XmlCharacters {

bool isAllowed(char32_t c)
{
    if (c < 0x20)
        return c == u'\t' || c == u'\n' || c == u'\r';
    if (c >= 0xD800 && c <= 0xDFFF)
        return false;  // a surrogate on its own
    return c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

QString cleaned(QStringView text)
{
    QString out;
    qsizetype copied = 0;
    bool changed = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        qsizetype length = 1;
        char32_t code = c.unicode();
        // A pair is judged as one code point; a lone half keeps its surrogate value, which
        // isAllowed refuses.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, text[i + 1]);
            length = 2;
        }
        if (!isAllowed(code)) {
            if (!changed)
                out.reserve(text.size());
            // Adds the run before the refused character: for "ab", U+0001, "c" it adds "ab", and
            // copied becomes 3.
            out += text.mid(copied, i - copied);
            copied = i + length;
            changed = true;
        }
        i += length - 1;
    }
    if (!changed)
        return text.toString();
    out += text.mid(copied);
    return out;
}

}  // namespace XmlCharacters
