#pragma once

#include <QString>
#include <QStringList>
#include <QTextBoundaryFinder>

// The words of a text found the slow, obvious way, to check the word
// counter against: walk the grapheme clusters; a cluster that is exactly a
// space, a line feed or a tab separates, every other one belongs to a word.
inline QStringList wordsByGraphemes(const QString& text)
{
    QStringList words;
    QString word;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = clusters.toNextBoundary(); end > 0; start = end, end = clusters.toNextBoundary()) {
        const QString cluster = text.sliced(start, end - start);
        if (cluster == u" " || cluster == u"\n" || cluster == u"\t") {
            if (!word.isEmpty())
                words.append(word);
            word.clear();
        } else {
            word += cluster;
        }
    }
    if (!word.isEmpty())
        words.append(word);
    return words;
}
