#include "Formulas.h"

namespace {

const QLatin1StringView formulaStart("<div data-type=\"equation\"");
const QLatin1StringView sourceAttribute("data-latex=\"");
const QLatin1StringView formulaEnd("</div>");

// Where the tag that opens at `open` ends (just past its ">"), reading quoted
// values whole: a source may hold a ">". -1 when it does not end.
qsizetype tagEnd(QStringView html, qsizetype open)
{
    for (qsizetype at = open + 1; at < html.size(); ++at) {
        const QChar c = html[at];
        if (c == u'"' || c == u'\'') {
            at = html.indexOf(c, at + 1);
            if (at < 0)
                return -1;
        } else if (c == u'>') {
            return at + 1;
        }
    }
    return -1;
}

// The source of the opening tag, as text: an attribute escapes "&" and the
// double quote, text escapes "&", "<" and ">".
QString sourceAsText(QStringView tag)
{
    const qsizetype attribute = tag.indexOf(sourceAttribute);
    if (attribute < 0)
        return {};
    const qsizetype start = attribute + sourceAttribute.size();
    const qsizetype end = tag.indexOf(u'"', start);
    if (end < 0)
        return {};
    QString source = tag.sliced(start, end - start).toString();
    source.replace(QLatin1StringView("&quot;"), QLatin1StringView("\""));
    source.replace(u'<', QLatin1StringView("&lt;"));
    source.replace(u'>', QLatin1StringView("&gt;"));
    return source;
}

}  // namespace

std::optional<QString> formulasAsWritten(QStringView html)
{
    qsizetype open = html.indexOf(formulaStart);
    if (open < 0)
        return std::nullopt;
    QString text;
    text.reserve(html.size());
    qsizetype copied = 0;
    // The typeset markup holds no division, so a formula ends at the first
    // closing one.
    for (; open >= 0; open = html.indexOf(formulaStart, copied)) {
        const qsizetype inside = tagEnd(html, open);
        const qsizetype close = inside < 0 ? -1 : html.indexOf(formulaEnd, inside);
        if (close < 0)
            break;
        // The opening tag goes too: a source may hold a ">", which would
        // end it for a reader of tags.
        text.append(html.sliced(copied, open - copied));
        text.append(QLatin1StringView("<div data-type=\"equation\">"));
        text.append(sourceAsText(html.sliced(open, inside - open)));
        copied = close;
    }
    text.append(html.sliced(copied));
    return text;
}
