#pragma once

#include <QString>
#include <QStringList>

#include <unicode/ubrk.h>

// The words of a text found the slow, obvious way, to check the word
// counter against: walk the grapheme clusters with ICU's character break
// iterator (plain Unicode annex #29); a cluster that is exactly a space, a
// line feed or a tab separates, every other one belongs to a word.
inline QStringList wordsByGraphemes(const QString& text)
{
    QStringList words;
    QString word;
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* clusters = ubrk_open(UBRK_CHARACTER, "", reinterpret_cast<const UChar*>(text.utf16()),
                                         int32_t(text.size()), &status);
    if (U_FAILURE(status))
        return {QStringLiteral("(no break iterator)")};
    int32_t start = ubrk_first(clusters);
    for (int32_t end = ubrk_next(clusters); end != UBRK_DONE; start = end, end = ubrk_next(clusters)) {
        const QString cluster = text.sliced(start, end - start);
        if (cluster == u" " || cluster == u"\n" || cluster == u"\t") {
            if (!word.isEmpty())
                words.append(word);
            word.clear();
        } else {
            word += cluster;
        }
    }
    ubrk_close(clusters);
    if (!word.isEmpty())
        words.append(word);
    return words;
}
