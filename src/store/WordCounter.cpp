#include "WordCounter.h"

#include "Formulas.h"
#include "SheetAsRead.h"

#include <unicode/uchar.h>

namespace {

// The grapheme cluster break property (Unicode annex #29) of a code point.
int graphemeBreakClass(char32_t c)
{
    return u_getIntPropertyValue(UChar32(c), UCHAR_GRAPHEME_CLUSTER_BREAK);
}

// Whether the space at i is a whole character. By the grapheme cluster rules
// only the code points right beside a space can join it: a prepended mark
// before it, or a combining mark, joiner or spacing mark after it. The
// property is read directly because Qt's boundary finder tailors some Indic
// scripts by their surrounding text, which would let a word count depend on
// what stands far away.
[[gnu::noinline]] bool spaceStandsAlone(QStringView text, qsizetype i)
{
    if (i > 0) {
        const bool pairBefore = i >= 2 && text[i - 1].isLowSurrogate() && text[i - 2].isHighSurrogate();
        const char32_t before = pairBefore ? QChar::surrogateToUcs4(text[i - 2], text[i - 1]) : text[i - 1].unicode();
        if (graphemeBreakClass(before) == U_GCB_PREPEND)
            return false;
    }
    if (i + 1 < text.size()) {
        const bool pairAfter = i + 2 < text.size() && text[i + 1].isHighSurrogate() && text[i + 2].isLowSurrogate();
        const char32_t after = pairAfter ? QChar::surrogateToUcs4(text[i + 1], text[i + 2]) : text[i + 1].unicode();
        const int joining = graphemeBreakClass(after);
        if (joining == U_GCB_EXTEND || joining == U_GCB_ZWJ || joining == U_GCB_SPACING_MARK)
            return false;
    }
    return true;
}

// Whether the code unit at i is a separator standing alone as a whole
// character. Only a space can be part of a larger cluster, and what can
// join it starts at U+0300 (after it) and U+0600 (before it), so most text
// never needs the grapheme rules.
inline bool isSeparatorAt(QStringView text, qsizetype i)
{
    switch (text[i].unicode()) {
    case u'\t':
        return true;
    case u'\n':
        return i == 0 || text[i - 1] != u'\r';
    case u' ':
        break;
    default:
        return false;
    }
    const bool plainBefore = i == 0 || text[i - 1].unicode() < 0x600;
    const bool plainAfter = i + 1 == text.size() || text[i + 1].unicode() < 0x300;
    return (plainBefore && plainAfter) || spaceStandsAlone(text, i);
}

// Calls word(start, length) for each word of text in order.
template <typename WordVisitor>
void forEachWord(QStringView text, WordVisitor word)
{
    qsizetype start = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isSeparatorAt(text, i)) {
            if (start >= 0)
                word(start, i - start);
            start = -1;
        } else if (start < 0) {
            start = i;
        }
    }
    if (start >= 0)
        word(start, text.size() - start);
}

}  // namespace

QStringList splitWords(QStringView text)
{
    QStringList words;
    forEachWord(text, [&](qsizetype start, qsizetype length) { words.append(text.sliced(start, length).toString()); });
    return words;
}

qsizetype countWords(QStringView text)
{
    qsizetype words = 0;
    forEachWord(text, [&](qsizetype, qsizetype) { ++words; });
    return words;
}

QString replaceTagsWithSpaces(QStringView html)
{
    QString text;
    text.reserve(html.size());
    qsizetype copied = 0;
    for (qsizetype open = html.indexOf(u'<'); open >= 0; open = html.indexOf(u'<', open + 1)) {
        const qsizetype close = html.indexOf(u'>', open + 1);
        if (close < 0)
            break;  // no later "<" can find a ">" either
        if (close == open + 1)
            continue;  // "<>" is not a tag
        text.append(html.sliced(copied, open - copied));
        text.append(u' ');
        copied = close + 1;
        open = close;
    }
    text.append(html.sliced(copied));
    return text;
}

namespace {

qsizetype countWordsOfTags(QStringView html)
{
    if (const std::optional<QString> written = formulasAsWritten(html))
        return countWords(replaceTagsWithSpaces(*written));
    return countWords(replaceTagsWithSpaces(html));
}

}  // namespace

qsizetype countWordsInHTML(QStringView html)
{
    // The words the editor shows: what it leaves out of a file from
    // elsewhere (a noscript, a comment, an unclosed raw-text element) is
    // no word of the sheet.
    if (!SheetAsRead::readsAsWritten(html))
        return countWordsOfTags(SheetAsRead::markup(html.toString()));
    return countWordsOfTags(html);
}
