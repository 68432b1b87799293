#include "MarkdownLines.h"

#include <algorithm>
#include <utility>

void MarkdownLines::openListItem(const QString& marker)
{
    const QString around = m_levels.isEmpty() ? QString() : m_levels.last().restAround;
    const QString indent(marker.size(), u' ');
    m_levels.append({marker, indent, around + indent, false, m_written});
}

void MarkdownLines::openQuote()
{
    const QString around = m_levels.isEmpty() ? QString() : m_levels.last().restAround;
    const QString mark = QStringLiteral("> ");
    m_levels.append({mark, mark, around + mark, true, m_written});
}

void MarkdownLines::close()
{
    const qsizetype depth = m_levels.size();
    if (m_written == m_levels.last().writtenAtOpen)
        put(QStringView(), depth);
    m_levels.removeLast();
    m_firstPending = std::min(m_firstPending, m_levels.size());
}

void MarkdownLines::line(QStringView text)
{
    if (m_separationDepth >= 0) {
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
    if (!text.isEmpty()) {
        m_lines.append(prefix(depth) + text.toString());
        ++m_written;
        return;
    }
    if (depth == 0) {
        m_lines.append(QString());
        ++m_written;
        return;
    }
    const Level& innermost = m_levels[depth - 1];
    if (innermost.quote) {
        m_lines.append(prefix(depth - 1) + u'>');
        ++m_written;
    } else if (m_firstPending >= depth) {
        // An empty line inside an item that has written its first is left out.
        return;
    } else {
        m_lines.append(prefix(depth));
        ++m_written;
    }
}

QString MarkdownLines::prefix(qsizetype depth)
{
    const qsizetype pending = std::min(m_firstPending, depth);
    QString result = pending > 0 ? m_levels[pending - 1].restAround : QString();
    for (qsizetype level = pending; level < depth; ++level)
        result += m_levels[level].first;
    m_firstPending = std::max(m_firstPending, depth);
    return result;
}
