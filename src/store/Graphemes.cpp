#include "Graphemes.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace Graphemes {
namespace {

QTextBoundaryFinder finderFor(QStringView text)
{
    return QTextBoundaryFinder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
}

// Enough text on either side of a position for the boundary rules to see
// what they look at: the character before with its extenders, a run of
// regional indicators.
constexpr qsizetype context = 64;

// A window of text around a position, never cutting a surrogate pair, whose
// boundaries are those of the whole text except near a cut end.
struct Window {
    QStringView text;
    qsizetype start;
    qsizetype end;

    Window(QStringView whole, qsizetype from, qsizetype to)
        : text(whole), start(std::max<qsizetype>(0, from)), end(std::min(whole.size(), to))
    {
        if (start > 0 && whole[start].isLowSurrogate())
            --start;
        if (end < whole.size() && whole[end - 1].isHighSurrogate())
            ++end;
    }

    bool reachesStart() const { return start == 0; }
    bool reachesEnd() const { return end == text.size(); }

    // A finder over the window, placed at the whole text's offset pos.
    QTextBoundaryFinder finderAt(qsizetype pos) const
    {
        QTextBoundaryFinder finder = finderFor(text.sliced(start, end - start));
        finder.setPosition(pos - start);
        return finder;
    }
};

// Whether a code unit is a character that neither extends, joins nor
// prepends: everything below U+0300, and the spaces, dashes, quotation
// marks and other punctuation of U+2000 to U+205E (not the joiners, marks
// and separators among them).
bool standsAlone(char16_t c)
{
    return c < 0x300 || (c >= 0x2000 && c <= 0x200A) || (c >= 0x2010 && c <= 0x2027) || (c >= 0x202F && c <= 0x205E);
}

// Whether the two code units a and b, side by side, are two characters for
// certain without asking the rules: of those standing alone, only a
// carriage return and a line feed pair up.
bool standApart(char16_t a, char16_t b)
{
    return standsAlone(a) && standsAlone(b) && !(a == u'\r' && b == u'\n');
}

// The same for units below U+0300 only: the steps through a window of the
// text (below) take this narrower rule, so that they stop where they always
// did.
bool simplePair(char16_t a, char16_t b)
{
    return a < 0x300 && b < 0x300 && !(a == u'\r' && b == u'\n');
}

// A span wide enough for n characters of ordinary text and the context.
qsizetype firstSpan(qsizetype n)
{
    return n * 4 + context;
}

enum class Direction { Forward, Backward };

// The offset n characters away from the boundary pos in one direction.
qsizetype step(QStringView text, qsizetype pos, qsizetype n, Direction direction)
{
    const bool forward = direction == Direction::Forward;
    const auto simpleStep = [&] {
        return forward ? pos + 1 < text.size() && simplePair(text[pos].unicode(), text[pos + 1].unicode())
                       : pos >= 2 && simplePair(text[pos - 2].unicode(), text[pos - 1].unicode());
    };
    for (; n > 0 && simpleStep(); --n)
        pos += forward ? 1 : -1;
    if (n == 0)
        return pos;

    for (qsizetype span = firstSpan(n);; span *= 2) {
        const Window window = forward ? Window(text, pos - context, pos + span) : Window(text, pos - span, pos + context);
        QTextBoundaryFinder finder = window.finderAt(pos);
        qsizetype at = pos;
        for (qsizetype taken = 0; taken < n; ++taken) {
            const qsizetype next = forward ? finder.toNextBoundary() : finder.toPreviousBoundary();
            if (next < 0)
                break;
            at = window.start + next;
        }
        // A cut end of the window is no boundary of the text, and boundaries
        // close to a cut start may lack the context they need: widen and redo.
        const bool trusted = forward ? window.reachesEnd() || at < window.end
                                     : window.reachesStart() || at - window.start >= context;
        if (trusted)
            return at;
    }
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
    // Ordinary text is one character per code unit: the rules are asked
    // only from the first pair that needs them.
    qsizetype simple = 0;
    while (simple < n && simple + 1 < text.size() && standApart(text[simple].unicode(), text[simple + 1].unicode()))
        ++simple;
    if (simple == n)
        return text.left(n);
    if (simple + 1 >= text.size())
        return text;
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

bool isOneUnitEach(QStringView text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (!standApart(text[i].unicode(), text[i + 1].unicode()))
            return false;
    }
    return true;
}

bool isBoundary(QStringView text, qsizetype pos)
{
    if (pos <= 0 || pos >= text.size())
        return true;
    if (simplePair(text[pos - 1].unicode(), text[pos].unicode()))
        return true;
    return Window(text, pos - context, pos + context).finderAt(pos).isAtBoundary();
}

Span around(QStringView text, Span span, qsizetype n)
{
    const qsizetype size = text.size();
    // Units that stand apart are characters of their own: stepped over
    // without the rules. The unit beside an end of the text is a character
    // of its own too, as the span's ends are boundaries.
    qsizetype start = span.start;
    qsizetype before = n;
    for (; before > 0 && start >= 2 && standApart(text[start - 2].unicode(), text[start - 1].unicode()); --before)
        --start;
    if (before > 0 && start == 1) {
        start = 0;
        --before;
    }
    qsizetype end = span.end;
    qsizetype after = n;
    for (; after > 0 && end + 1 < size && standApart(text[end].unicode(), text[end + 1].unicode()); --after)
        ++end;
    if (after > 0 && end == size - 1) {
        end = size;
        --after;
    }
    const bool startFound = before == 0 || start == 0;
    const bool endFound = after == 0 || end == size;
    if (startFound && endFound)
        return {start, end};

    // The rest with one finder over a window around both sides.
    for (qsizetype width = firstSpan(std::max(before, after));; width *= 2) {
        const Window window(text, start - (startFound ? context : width), end + (endFound ? context : width));
        QTextBoundaryFinder finder = window.finderAt(start);
        qsizetype newStart = start;
        for (qsizetype taken = 0; !startFound && taken < before; ++taken) {
            const qsizetype previous = finder.toPreviousBoundary();
            if (previous < 0)
                break;
            newStart = window.start + previous;
        }
        finder.setPosition(end - window.start);
        qsizetype newEnd = end;
        for (qsizetype taken = 0; !endFound && taken < after; ++taken) {
            const qsizetype next = finder.toNextBoundary();
            if (next < 0)
                break;
            newEnd = window.start + next;
        }
        // As in step(): a cut end of the window is no boundary of the text,
        // and boundaries close to a cut start may lack their context.
        const bool startTrusted = startFound || window.reachesStart() || newStart - window.start >= context;
        const bool endTrusted = endFound || window.reachesEnd() || newEnd < window.end;
        if (startTrusted && endTrusted)
            return {newStart, newEnd};
    }
}

qsizetype forward(QStringView text, qsizetype pos, qsizetype n)
{
    return step(text, pos, n, Direction::Forward);
}

qsizetype backward(QStringView text, qsizetype pos, qsizetype n)
{
    return step(text, pos, n, Direction::Backward);
}

}  // namespace Graphemes
