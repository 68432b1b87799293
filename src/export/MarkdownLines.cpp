/*
 * Builds the prefix of a line from the stack of open levels. Opening a level writes nothing: its
 * marker waits until startLine, the one place that begins lines and counts them, reaches it.
 * Levels before m_firstPending have had their first line and give their rest prefixes; those from
 * it on still owe their markers. A close needs a level that is still open.
 */
#include "MarkdownLines.h"

#include <algorithm>
#include <utility>

void MarkdownLines::openListItem(const QString& marker)
{
    const QString around = m_levels.isEmpty() ? QString() : m_levels.last().restAround;
    const QString indent(m_levels.size() < maxIndentedLevels ? marker.size() : 0, u' ');
    m_levels.append({marker, indent, around + indent, false, m_written});
}

void MarkdownLines::openQuote()
{
    const QString around = m_levels.isEmpty() ? QString() : m_levels.last().restAround;
    const bool unmarked = m_levels.size() >= maxIndentedLevels;
    const QString mark = unmarked ? QString() : QStringLiteral("> ");
    m_levels.append({mark, mark, around + mark, true, m_written, unmarked});
}

void MarkdownLines::close()
{
    const qsizetype depth = m_levels.size();
    if (m_written == m_levels.last().writtenAtOpen)
        put(QStringView(), depth);
    m_levels.removeLast();
    // Leaves the next level opened at this depth pending; otherwise a second list item would get
    // its indent in place of its marker.
    m_firstPending = std::min(m_firstPending, m_levels.size());
}

void MarkdownLines::line(QStringView text)
{
    if (m_separationDepth >= 0) {
        // The depth is the one noted by separate(), so the blank line stays outside a list item or
        // quote opened since.
        const qsizetype depth = std::exchange(m_separationDepth, -1);
        put(QStringView(), depth);
    }
    put(text, m_levels.size());
}

void MarkdownLines::lines(const QString& text)
{
    for (const QStringView part : QStringView(text).tokenize(u'\n'))
        line(part);
}

void MarkdownLines::separate()
{
    m_separationDepth = m_levels.size();
}

void MarkdownLines::cancelSeparation()
{
    m_separationDepth = -1;
}

void MarkdownLines::put(QStringView text, qsizetype depth)
{
    if (text.isEmpty()) {
        while (depth > 0 && m_levels[depth - 1].unmarked)
            --depth;
    }
    if (!text.isEmpty()) {
        startLine(depth);
        m_text += text;
    } else if (depth == 0) {
        startLine(0);
    } else if (m_levels[depth - 1].quote) {
        startLine(depth - 1);
        m_text += u'>';
    } else if (m_firstPending < depth) {
        startLine(depth);  // the item's marker line
    }
    // else an empty line inside an item that has written its first: left out
}

void MarkdownLines::startLine(qsizetype depth)
{
    if (m_written++ > 0)
        m_text += u'\n';
    // An item "- " inside a quote begins with "> - "; on its next line pending is 2, and
    // restAround gives "> " and two spaces.
    const qsizetype pending = std::min(m_firstPending, depth);
    if (pending > 0)
        m_text += m_levels[pending - 1].restAround;
    for (qsizetype level = pending; level < depth; ++level)
        m_text += m_levels[level].first;
    m_firstPending = std::max(m_firstPending, depth);
}
