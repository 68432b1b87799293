/*
 * Rewrites text into what the parser would read, copying unchanged runs whole. nextChanged ends a
 * run by asking isReadAsWritten, and asRead chooses the replacement from the character found
 * there.
 */
#include "HtmlInputCharacters.h"

namespace HtmlInputCharacters {
namespace {

constexpr QChar replacement = QChar(QChar::ReplacementCharacter);

// The first index from `from` on whose character the parser reads
// otherwise: a carriage return, or any other character it replaces; the
// size when there is none.
qsizetype nextChanged(const QString& text, qsizetype from)
{
    const qsizetype size = text.size();
    for (qsizetype i = from; i < size; ++i) {
        const char16_t c = text[i].unicode();
        // Most text is printable and below the surrogates.
        if ((c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c < 0xD800) || c == u'\n')
            continue;
        // A pair is judged as one code point: D83F DFFE is U+1FFFE, a non-character, so the index
        // of its high half is returned.
        if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(text[i + 1].unicode())) {
            if (!isReadAsWritten(QChar::surrogateToUcs4(c, text[i + 1].unicode())))
                return i;
            ++i;
            continue;
        }
        // The carriage return needs its own test, as isReadAsWritten accepts it.
        if (c == u'\r' || QChar::isSurrogate(c) || !isReadAsWritten(c))
            return i;
    }
    return size;
}

}  // namespace

bool isReadAsWritten(char32_t c)
{
    const bool control = (c >= 0x1 && c <= 0x8) || c == 0xB || (c >= 0xE && c <= 0x1F) || (c >= 0x7F && c <= 0x9F);
    // The mask finds the last two code points of each plane: 0x1FFFF & 0xFFFE is 0xFFFE.
    const bool nonCharacter = (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
    const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    return !control && !nonCharacter && !surrogate;
}

QString asRead(const QString& text)
{
    qsizetype changed = nextChanged(text, 0);
    if (changed == text.size())
        return text;
    QString read;
    read.reserve(text.size());
    qsizetype copied = 0;
    while (changed < text.size()) {
        read += QStringView(text).sliced(copied, changed - copied);
        const QChar c = text[changed];
        if (c == u'\r') {
            read += u'\n';
            // In "a\r\nb" the return is at 1 and copying resumes at 3, so the pair gives one line
            // feed.
            copied = changed + (changed + 1 < text.size() && text[changed + 1] == u'\n' ? 2 : 1);
        } else if (c.isSurrogate() && !(c.isHighSurrogate() && changed + 1 < text.size() && text[changed + 1].isLowSurrogate())) {
            read += u'?';
            copied = changed + 1;
        } else {
            // A high surrogate that gets here has its low half behind it, so both units are
            // skipped for one replacement character.
            read += replacement;
            copied = changed + (c.isHighSurrogate() ? 2 : 1);
        }
        changed = nextChanged(text, copied);
    }
    read += QStringView(text).sliced(copied);
    return read;
}

}  // namespace HtmlInputCharacters
