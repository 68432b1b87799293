// Pipe tables of the Markdown reader. The editor's tables have no head
// section, and every cell holds a paragraph.
#include "MarkdownReader.h"
#include "MarkdownText.h"

namespace MarkdownReader {

bool isTableSeparator(QStringView line)
{
    // Possessive quantifiers: the same language as the plain pattern, without
    // the backtracking that a long line of spaces would cost.
    static const QRegularExpression separator = MarkdownText::pattern(
        QStringLiteral(R"(^\s*+\|?\s*+:?-++:?\s*+(?:\|\s*+:?-++:?\s*+)*+\|?\s*+$)"));
    return line.contains(u'-') && separator.match(line).hasMatch();
}

QStringList tableCells(const QString& line)
{
    QString row = MarkdownText::trimmed(line);
    if (row.startsWith(u'|'))
        row.remove(0, 1);
    if (row.endsWith(u'|') && !row.endsWith(u"\\|"))
        row.chop(1);

    QStringList cells;
    QString cell;
    for (qsizetype i = 0; i < row.size(); ++i) {
        const QChar c = row[i];
        if (c == u'\\' && i + 1 < row.size()) {
            cell += c;
            cell += row[++i];
        } else if (c == u'|') {
            cells.append(cell);
            cell.clear();
        } else {
            cell += c;
        }
    }
    cells.append(cell);
    for (QString& each : cells)
        each = MarkdownText::trimmed(each).replace(QStringLiteral("\\|"), QStringLiteral("|"));
    return cells;
}

namespace {

void writeCell(MarkdownHtmlSink::Tag tag, const QString& cell, MarkdownHtmlSink& out)
{
    out.start(tag);
    out.start(MarkdownHtmlSink::Tag::P);
    writeInline(cell, out);
    out.end(MarkdownHtmlSink::Tag::P);
    out.end(tag);
}

}  // namespace

void writeTable(const QList<QStringList>& rows, MarkdownHtmlSink& out)
{
    using Tag = MarkdownHtmlSink::Tag;
    if (rows.isEmpty())
        return;
    const qsizetype columns = rows.front().size();
    out.start(Tag::Table);
    out.start(Tag::Tbody);
    out.start(Tag::Tr);
    for (const QString& cell : rows.front())
        writeCell(Tag::Th, cell, out);
    out.end(Tag::Tr);
    for (qsizetype r = 1; r < rows.size(); ++r) {
        out.start(Tag::Tr);
        for (qsizetype c = 0; c < columns; ++c)
            writeCell(Tag::Td, c < rows[r].size() ? rows[r][c] : QString(), out);
        out.end(Tag::Tr);
    }
    out.end(Tag::Tbody);
    out.end(Tag::Table);
}

}  // namespace MarkdownReader
