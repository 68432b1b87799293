#include "HtmlEscape.h"

namespace HtmlEscape {
namespace {

QString escape(QStringView raw, bool quotes)
{
    QString out;
    out.reserve(raw.size() + raw.size() / 8);
    for (const QChar c : raw) {
        switch (c.unicode()) {
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        case u'"':
            if (quotes) {
                out += u"&quot;";
                break;
            }
            [[fallthrough]];
        default: out += c;
        }
    }
    return out;
}

}  // namespace

QString text(QStringView raw)
{
    return escape(raw, false);
}

QString attribute(QStringView raw)
{
    return escape(raw, true);
}

}  // namespace HtmlEscape
