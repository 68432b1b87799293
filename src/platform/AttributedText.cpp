/*
 * Keeps a string next to a list of attribute runs that cover it from end to end without gaps;
 * empty text has no runs. Lookups find a run by binary search on the run starts, so the starts
 * must be correct between calls. Edits clamp their range, split runs at its edges, change the runs
 * and the string, recompute the starts behind the edit, and join neighbours that have become
 * equal.
 */
#include "AttributedText.h"

#include <algorithm>

AttributedText::AttributedText(const QString& text, const TextAttributes& attributes)
    : m_text(text)
{
    if (!m_text.isEmpty())
        m_runs.append(Run{{0, length()}, attributes});
}

TextRange AttributedText::clamped(TextRange range) const
{
    const int start = std::clamp(range.start, 0, length());
    // Added in 64 bits so that a huge length cannot overflow; a negative length counts as zero. In
    // a text of 10, {-3, 5} becomes {0, 2}: the part before the text is cut off, not shifted.
    const int end = std::clamp(qint64(range.start) + std::max(range.length, 0), qint64(start), qint64(length()));
    return {start, end - start};
}

qsizetype AttributedText::runIndexAt(int position) const
{
    // Finds the first run starting after the position, so the run before it holds the position.
    // With runs starting at 0, 4 and 9, position 4 stops at index 2 and gives 1.
    const auto after = std::upper_bound(m_runs.cbegin(), m_runs.cend(), position,
        [](int value, const Run& run) { return value < run.range.start; });
    return std::max<qsizetype>(0, (after - m_runs.cbegin()) - 1);
}

QList<AttributedText::Run> AttributedText::runs(TextRange range) const
{
    range = clamped(range);
    QList<Run> result;
    if (range.length == 0)
        return result;
    for (qsizetype i = runIndexAt(range.start); i < m_runs.size(); ++i) {
        const Run& run = m_runs[i];
        if (run.range.start >= range.end())
            break;
        const int start = std::max(run.range.start, range.start);
        const int end = std::min(run.range.end(), range.end());
        result.append(Run{{start, end - start}, run.attributes});
    }
    return result;
}

const TextAttributes& AttributedText::attributesAt(int index) const
{
    static const TextAttributes none;
    if (index < 0 || index >= length())
        return none;
    // An index inside the text implies at least one run, since the runs cover all of it.
    return m_runs[runIndexAt(index)].attributes;
}

AttributedText AttributedText::substring(TextRange range) const
{
    range = clamped(range);
    AttributedText result;
    for (const Run& run : runs(range))
        result.append(QStringView(m_text).mid(run.range.start, run.range.length), run.attributes);
    return result;
}

QList<TextRange> AttributedText::paragraphRanges() const
{
    QList<TextRange> paragraphs;
    int start = 0;
    int i = 0;
    while (i < length()) {
        const QChar c = m_text[i];
        if (c == u'\n' || c == u'\r' || c == QChar(0x2029)) {
            paragraphs.append({start, i - start});
            // CR LF is stepped over as one separator, otherwise it would yield an extra empty
            // paragraph. "a\r\n\nb" gives {0, 1}, {3, 0} and {4, 1}.
            i += (c == u'\r' && i + 1 < length() && m_text[i + 1] == u'\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < length())
        paragraphs.append({start, length() - start});
    return paragraphs;
}

void AttributedText::append(QStringView text, const TextAttributes& attributes)
{
    if (text.isEmpty())
        return;
    const int start = length();
    m_text.append(text);
    // Growing the last run keeps the rule that neighbouring runs differ.
    if (!m_runs.isEmpty() && m_runs.last().attributes == attributes)
        m_runs.last().range.length += int(text.size());
    else
        m_runs.append(Run{{start, int(text.size())}, attributes});
}

void AttributedText::append(const AttributedText& other)
{
    for (const Run& run : other.m_runs)
        append(QStringView(other.m_text).mid(run.range.start, run.range.length), run.attributes);
}

void AttributedText::insert(int position, const AttributedText& other)
{
    if (other.isEmpty())
        return;
    position = std::clamp(position, 0, length());
    // Must come before the string grows, because splitAt() relies on the runs and the length
    // agreeing.
    const qsizetype index = splitAt(position);
    m_text.insert(position, other.m_text);
    m_runs.insert(index, other.m_runs.size(), Run{});
    for (qsizetype i = 0; i < other.m_runs.size(); ++i)
        m_runs[index + i] = other.m_runs[i];
    // The copied runs still carry offsets counted from the start of the other text.
    renumber(index);
    // The upper bound is the run just after the inserted ones, so both seams are checked.
    mergeNeighbours(index, index + other.m_runs.size());
}

void AttributedText::remove(TextRange range)
{
    range = clamped(range);
    if (range.length == 0)
        return;
    // The start is split first: the second split only inserts behind it, so both indexes stay
    // valid. Removing {3, 4} from a single run of 10 leaves runs 0-3, 3-7 and 7-10, with first 1
    // and last 2.
    const qsizetype first = splitAt(range.start);
    const qsizetype last = splitAt(range.end());
    m_runs.remove(first, last - first);
    m_text.remove(range.start, range.length);
    renumber(first);
    mergeNeighbours(first, first);
}

void AttributedText::replace(TextRange range, const AttributedText& replacement)
{
    range = clamped(range);
    // Clamping beforehand keeps range.start a valid insertion point once the text is shorter.
    remove(range);
    insert(range.start, replacement);
}

void AttributedText::modifyAttributes(TextRange range, const std::function<void(TextAttributes&)>& change)
{
    range = clamped(range);
    if (range.length == 0)
        return;
    const qsizetype first = splitAt(range.start);
    const qsizetype last = splitAt(range.end());
    // The change is called once per run, not once per character.
    for (qsizetype i = first; i < last; ++i)
        change(m_runs[i].attributes);
    mergeNeighbours(first, last);
}

qsizetype AttributedText::splitAt(int position)
{
    if (position >= length())
        return m_runs.size();
    const qsizetype index = runIndexAt(position);
    Run& run = m_runs[index];
    if (run.range.start == position)
        return index;
    // Copied before the run is shortened, because its length comes from the run's old end; the
    // insertion below may also move the run in memory.
    Run tail{{position, run.range.end() - position}, run.attributes};
    run.range.length = position - run.range.start;
    m_runs.insert(index + 1, tail);
    return index + 1;
}

void AttributedText::renumber(qsizetype from)
{
    // Only lengths and the end of the run before are read, so stale starts from here on do no
    // harm.
    int start = from > 0 ? m_runs[from - 1].range.end() : 0;
    for (qsizetype i = from; i < m_runs.size(); ++i) {
        m_runs[i].range.start = start;
        start += m_runs[i].range.length;
    }
}

void AttributedText::mergeNeighbours(qsizetype first, qsizetype last)
{
    // Only the runs from first - 1 to last can have become equal neighbours.
    qsizetype i = std::max<qsizetype>(first, 1);
    // An edit reaching the end of the text passes the run count, which is one past the last index.
    last = std::min(last, m_runs.size() - 1);
    while (i <= last) {
        if (m_runs[i - 1].attributes == m_runs[i].attributes) {
            m_runs[i - 1].range.length += m_runs[i].range.length;
            m_runs.removeAt(i);
            // The index stays put, so the grown run is compared with its next neighbour too.
            --last;
        } else {
            ++i;
        }
    }
}
