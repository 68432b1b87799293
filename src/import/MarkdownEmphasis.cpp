#include "MarkdownEmphasis.h"

#include "MarkdownText.h"

#include <algorithm>
#include <array>
#include <vector>

namespace MarkdownEmphasis {
namespace {

// The code point that ends just before `end`, or starts at `at`; a lone
// surrogate stands for itself.
char32_t codePointBefore(QStringView text, qsizetype end)
{
    const QChar last = text[end - 1];
    if (last.isLowSurrogate() && end >= 2 && text[end - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[end - 2], last);
    return last.unicode();
}

char32_t codePointAt(QStringView text, qsizetype at)
{
    const QChar first = text[at];
    if (first.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(first, text[at + 1]);
    return first.unicode();
}

bool isPrivateUse(char32_t c)
{
    return (c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000;
}

// What a character next to a run of marks is, for its flanking.
enum class Side { Space, Punctuation, Other };

class Classifier {
public:
    explicit Classifier(char32_t lineBreak)
        : lineBreak_(lineBreak)
    {
    }

    Side of(char32_t c) const
    {
        if (c < 0x80) {
            if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f')
                return Side::Space;
            const bool asciiPunctuation = (c >= u'!' && c <= u'/') || (c >= u':' && c <= u'@') || (c >= u'[' && c <= u'`')
                || (c >= u'{' && c <= u'~');
            return asciiPunctuation ? Side::Punctuation : Side::Other;
        }
        if (c == lineBreak_)
            return Side::Space;
        if (isPrivateUse(c))
            return Side::Punctuation;  // a finished fragment or a tag
        switch (QChar::category(c)) {
        case QChar::Separator_Space:
            return Side::Space;
        case QChar::Punctuation_Connector:
        case QChar::Punctuation_Dash:
        case QChar::Punctuation_Open:
        case QChar::Punctuation_Close:
        case QChar::Punctuation_InitialQuote:
        case QChar::Punctuation_FinalQuote:
        case QChar::Punctuation_Other:
            return Side::Punctuation;
        default:
            return Side::Other;
        }
    }

private:
    char32_t lineBreak_;
};

// A run of "*" or "_" that can open or close, linked to its neighbours among
// those not yet used up or passed over.
struct Run {
    qsizetype start = 0;
    int length = 0;     // as written
    int remaining = 0;  // marks not yet paired, which stay text
    int previous = -1;
    int next = -1;
    char16_t mark = 0;
    bool canOpen = false;
    bool canClose = false;
};

// One pairing: `run` gives one mark (emphasis) or two (strong).
struct Pairing {
    int run;
    bool opening;
    bool strong;
};

std::vector<Run> delimiterRuns(QStringView text, const Classifier& classifier)
{
    std::vector<Run> runs;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        if (c != u'*' && c != u'_')
            continue;
        qsizetype end = at;
        while (end < text.size() && text[end] == c)
            ++end;
        const Side before = at == 0 ? Side::Space : classifier.of(codePointBefore(text, at));
        const Side after = end == text.size() ? Side::Space : classifier.of(codePointAt(text, end));
        const bool leftFlanking =
            after != Side::Space && (after != Side::Punctuation || before != Side::Other);
        const bool rightFlanking =
            before != Side::Space && (before != Side::Punctuation || after != Side::Other);
        Run run;
        run.start = at;
        run.length = int(std::min<qsizetype>(end - at, 1 << 30));
        run.remaining = run.length;
        run.mark = c.unicode();
        if (c == u'*') {
            run.canOpen = leftFlanking;
            run.canClose = rightFlanking;
        } else {
            run.canOpen = leftFlanking && (!rightFlanking || before == Side::Punctuation);
            run.canClose = rightFlanking && (!leftFlanking || after == Side::Punctuation);
        }
        if (run.canOpen || run.canClose)
            runs.push_back(run);
        at = end - 1;
    }
    for (int i = 0; i < int(runs.size()); ++i) {
        runs[i].previous = i - 1;
        runs[i].next = i + 1 < int(runs.size()) ? i + 1 : -1;
    }
    return runs;
}

// Pairs closers with openers. The runs are linked in the order of the text,
// so their indices order them too.
std::vector<Pairing> pair(std::vector<Run>& runs)
{
    std::vector<Pairing> pairings;
    const auto unlink = [&runs](int i) {
        Run& run = runs[size_t(i)];
        if (run.previous >= 0)
            runs[size_t(run.previous)].next = run.next;
        if (run.next >= 0)
            runs[size_t(run.next)].previous = run.previous;
    };
    // For each kind of closer (its mark, whether it can open too, its length
    // modulo 3), the run at and below which no opener for it is left: a
    // search that failed need not be made again.
    std::array<int, 12> bottom;
    bottom.fill(-1);
    int current = runs.empty() ? -1 : 0;
    while (current >= 0) {
        Run& closer = runs[size_t(current)];
        if (!closer.canClose) {
            current = closer.next;
            continue;
        }
        int& floor = bottom[size_t((closer.mark == u'_' ? 6 : 0) + (closer.canOpen ? 3 : 0) + closer.length % 3)];
        int opener = closer.previous;
        for (; opener > floor; opener = runs[size_t(opener)].previous) {
            const Run& candidate = runs[size_t(opener)];
            if (!candidate.canOpen || candidate.mark != closer.mark)
                continue;
            const bool ruleOfThree = (candidate.canClose || closer.canOpen) && (candidate.length + closer.length) % 3 == 0
                && !(candidate.length % 3 == 0 && closer.length % 3 == 0);
            if (!ruleOfThree)
                break;
        }
        if (opener > floor) {
            Run& open = runs[size_t(opener)];
            const bool strong = open.remaining >= 2 && closer.remaining >= 2;
            const int used = strong ? 2 : 1;
            open.remaining -= used;
            closer.remaining -= used;
            pairings.push_back({opener, true, strong});
            pairings.push_back({current, false, strong});
            // The runs between the two stay text.
            open.next = current;
            closer.previous = opener;
            if (open.remaining == 0)
                unlink(opener);
            if (closer.remaining == 0) {
                unlink(current);
                current = closer.next;
            }
        } else {
            floor = closer.previous;
            const int next = closer.next;
            if (!closer.canOpen)
                unlink(current);
            current = next;
        }
    }
    return pairings;
}

}  // namespace

QString delimit(const QString& text, char32_t lineBreak, const Tags& tags)
{
    if (!text.contains(u'*') && !text.contains(u'_'))
        return text;
    std::vector<Run> runs = delimiterRuns(text, Classifier(lineBreak));
    std::vector<Pairing> pairings = pair(runs);
    if (pairings.empty())
        return text;
    // Each run's pairings in the order they were made: the first is the
    // innermost.
    std::stable_sort(pairings.begin(), pairings.end(), [](const Pairing& a, const Pairing& b) { return a.run < b.run; });

    QString out;
    out.reserve(text.size() + qsizetype(pairings.size()));
    qsizetype copied = 0;
    for (size_t p = 0; p < pairings.size();) {
        const int index = pairings[p].run;
        const Run& run = runs[size_t(index)];
        size_t end = p;
        while (end < pairings.size() && pairings[end].run == index)
            ++end;
        out += QStringView(text).sliced(copied, run.start - copied);
        // A run closes with its first marks and opens with its last ones.
        for (size_t i = p; i < end; ++i) {
            if (!pairings[i].opening)
                out += pairings[i].strong ? tags.strongClose : tags.emClose;
        }
        out += QString(run.remaining, QChar(run.mark));
        for (size_t i = end; i > p; --i) {
            if (pairings[i - 1].opening)
                out += pairings[i - 1].strong ? tags.strongOpen : tags.emOpen;
        }
        copied = run.start + run.length;
        p = end;
    }
    out += QStringView(text).sliced(copied);
    return out;
}

QString enclose(const QString& text, QStringView marker, QStringView open, QStringView close)
{
    if (!MarkdownText::holds(text, marker))
        return text;
    const QChar mark = marker.front();
    const qsizetype length = marker.size();
    const auto markerAt = [&](qsizetype i) { return i + length <= text.size() && QStringView(text).sliced(i, length) == marker; };
    // A run of the marker's character counts as a whole: a marker opens only
    // at the end of its run and closes only at its start.
    const auto opensAt = [&](qsizetype p) {
        const qsizetype after = p + length;
        return markerAt(p) && after < text.size() && !text[after].isSpace() && text[after] != mark;
    };
    const auto closesAt = [&](qsizetype q) { return markerAt(q) && q > 0 && !text[q - 1].isSpace() && text[q - 1] != mark; };
    QString out;
    qsizetype copied = 0;
    // Whether a closing marker fits does not depend on the opening one, and
    // the earliest acceptable closing position only grows: one forward
    // search serves every opening marker.
    qsizetype closing = 0;
    for (qsizetype p = text.indexOf(mark); p >= 0; p = text.indexOf(mark, p + 1)) {
        if (!opensAt(p))
            continue;
        closing = qMax(closing, p + length + 1);
        while (closing < text.size() && !closesAt(closing)) {
            closing = text.indexOf(mark, closing + 1);
            if (closing < 0)
                closing = text.size();
        }
        if (closing >= text.size())
            break;  // no later opening marker can be closed either
        out += QStringView(text).sliced(copied, p - copied);
        out += open + QStringView(text).sliced(p + length, closing - p - length) + close;
        copied = closing + length;
        p = copied - 1;
    }
    if (copied == 0)
        return text;
    out += QStringView(text).sliced(copied);
    return out;
}

}  // namespace MarkdownEmphasis
