#include "WordCounter.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// Whether the space at i is a whole character by the grapheme rules. No
// rule joins a space to anything but the code points right beside it, so a
// few code units around it suffice.
[[gnu::noinline]] bool spaceStandsAlone(QStringView text, qsizetype i)
{
    const qsizetype from = std::max<qsizetype>(0, i - 2);
    const QStringView window = text.sliced(from, std::min<qsizetype>(text.size(), i + 3) - from);
    unsigned char attributes[8];
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, window.data(), window.size(), attributes, sizeof attributes);
    finder.setPosition(i - from);
    if (!finder.isAtBoundary())
        return false;
    finder.setPosition(i - from + 1);
    return finder.isAtBoundary();
}

// Whether the code unit at i is a separator standing alone as a whole
// character. Only a space can be part of a larger cluster, joined by what
// follows it (a combining mark, a joiner) or what precedes it (a prepended
// mark); those start above U+0300 and U+0600, so most text never needs the
// grapheme rules.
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

qsizetype countWordsInHTML(QStringView html)
{
    return countWords(replaceTagsWithSpaces(html));
}
