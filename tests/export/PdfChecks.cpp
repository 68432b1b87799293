/*
 * These helpers run command-line PDF tools and turn their printed output into Qt values for tests
 * to check. The readers go through run, which returns the tool's output as text; each then picks
 * out what it needs by splitting or by regular expression. Output that does not match gives empty
 * or zero results rather than an error.
 */
#include "PdfChecks.h"

#include "ExternalTool.h"

#include <QRegularExpression>

namespace PdfChecks {

QString missingTool(const QStringList& needed)
{
    for (const QString& tool : needed) {
        if (!ExternalTool::available(tool))
            return tool;
    }
    return {};
}

QString run(const QString& tool, const QStringList& arguments, int* exitCode)
{
    // The exit code reaches just those callers that pass a pointer. The readers below pass none,
    // so they judge by the text alone.
    const ExternalTool::Output output = ExternalTool::run(tool, arguments);
    if (exitCode)
        *exitCode = output.exitCode;
    return QString::fromUtf8(output.out);
}

QMap<QString, QString> info(const QString& path)
{
    QMap<QString, QString> fields;
    const QStringList lines = run(QStringLiteral("pdfinfo"), {path}).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        // Splitting at the first colon keeps later ones in the value, as in a time of 10:30:00.
        // Lines without a colon or with nothing before it are skipped, and a repeated key keeps
        // its last value.
        if (colon > 0)
            fields.insert(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }
    return fields;
}

int pageCount(const QString& path)
{
    // A missing or non-numeric field turns into 0.
    return info(path).value(QStringLiteral("Pages")).toInt();
}

QList<QSizeF> pageSizes(const QString& path)
{
    QList<QSizeF> sizes;
    // The number after "Page" is required, so the pattern matches the per-page lines that pdfinfo
    // prints when given a range. "Page 1 size: 595.28 x 841.89 pts" yields 595.28 by 841.89.
    static const QRegularExpression line(QStringLiteral(R"(Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)"));
    const QString out = run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                        QStringLiteral("100000"), path});
    for (auto match = line.globalMatch(out); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        sizes.append(QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()));
    }
    return sizes;
}

QString text(const QString& path, int page)
{
    QStringList arguments{QStringLiteral("-layout")};
    // The same number serves as first and last page, which limits the output to that page; without
    // the range the whole document is read.
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    arguments << path << QStringLiteral("-");
    return run(QStringLiteral("pdftotext"), arguments);
}

QList<Page> words(const QString& path)
{
    static const QRegularExpression pageTag(QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)">)re"));
    static const QRegularExpression wordTag(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    const QString out = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    QList<Page> pages;
    const QStringList chunks = out.split(QStringLiteral("</page>"));
    for (const QString& chunk : chunks) {
        // The piece after the last closing tag has no page tag and is skipped. A page without
        // words still gets its entry, so list positions follow page order.
        const QRegularExpressionMatch p = pageTag.match(chunk);
        if (!p.hasMatch())
            continue;
        Page page{QSizeF(p.captured(1).toDouble(), p.captured(2).toDouble()), {}};
        for (auto it = wordTag.globalMatch(chunk); it.hasNext();) {
            const QRegularExpressionMatch w = it.next();
            const QPointF topLeft(w.captured(1).toDouble(), w.captured(2).toDouble());
            const QPointF bottomRight(w.captured(3).toDouble(), w.captured(4).toDouble());
            QString word = w.captured(5);
            word.replace(QStringLiteral("&amp;"), QStringLiteral("&"))
                .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                .replace(QStringLiteral("&quot;"), QStringLiteral("\""));
            page.words.append({word, QRectF(topLeft, bottomRight)});
        }
        pages.append(page);
    }
    return pages;
}

}  // namespace PdfChecks
