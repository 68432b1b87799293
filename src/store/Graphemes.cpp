#include "Graphemes.h"

#include <QTextBoundaryFinder>

namespace Graphemes {
namespace {

QTextBoundaryFinder finderFor(QStringView text)
{
    return QTextBoundaryFinder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
}

}  // namespace

qsizetype count(QStringView text)
{
    qsizetype characters = 0;
    QTextBoundaryFinder finder = finderFor(text);
    while (finder.toNextBoundary() > 0)
        ++characters;
    return characters;
}

QStringView left(QStringView text, qsizetype n)
{
    if (n <= 0)
        return text.left(0);
    QTextBoundaryFinder finder = finderFor(text);
    qsizetype end = 0;
    for (qsizetype taken = 0; taken < n; ++taken) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        end = next;
    }
    return text.left(end);
}

QList<QStringView> split(QStringView text)
{
    QList<QStringView> characters;
    QTextBoundaryFinder finder = finderFor(text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        characters.append(text.sliced(start, end - start));
        start = end;
    }
    return characters;
}

}  // namespace Graphemes
