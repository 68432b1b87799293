#include "MarkdownText.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace MarkdownText {
namespace {

// Below the combining diacritical marks, without surrogates, every code unit
// is a grapheme cluster of its own.
bool isSimple(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x300)
            return false;
    }
    return true;
}

}  // namespace

bool isWhite(QChar c)
{
    // Below U+0080 the only space separator is the space itself; the look-up
    // of a character's category is kept for the rest, as lines of thousands
    // of blanks ask this of every one.
    if (c.unicode() < 0x80)
        return c == u' ' || c == u'\t';
    return c.category() == QChar::Separator_Space;
}

QStringView trimmedView(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isWhite(text[begin]))
        ++begin;
    while (end > begin && isWhite(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

QString trimmed(QStringView text)
{
    return trimmedView(text).toString();
}

bool consistsOnlyOf(QStringView text, QChar c)
{
    return std::all_of(text.begin(), text.end(), [c](QChar x) { return x == c; });
}

bool holds(QStringView text, QStringView part)
{
    for (qsizetype i = text.indexOf(part.front()); i >= 0; i = text.indexOf(part.front(), i + 1)) {
        if (text.sliced(i).startsWith(part))
            return true;
    }
    return false;
}

int graphemeCount(QStringView text)
{
    if (isSimple(text))
        return int(text.size());
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    int count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QStringView dropGraphemes(QStringView text, int count)
{
    if (count <= 0)
        return text;
    // Only the units dropped and the one after them (which could combine with
    // the last of them) decide where the cut falls: a deep item's long lines
    // are not scanned whole for each level.
    if (isSimple(text.first(qMin<qsizetype>(qsizetype(count) + 1, text.size()))))
        return text.sliced(qMin<qsizetype>(count, text.size()));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype position = 0;
    for (int i = 0; i < count; ++i) {
        position = finder.toNextBoundary();
        if (position == -1)
            return {};
    }
    return text.sliced(position);
}

QRegularExpression pattern(const QString& source)
{
    QRegularExpression expression(source, QRegularExpression::UseUnicodePropertiesOption);
    Q_ASSERT(expression.isValid());
    return expression;
}

}  // namespace MarkdownText
