/*
 * Replaces the characters that HTML would read as markup by entities, in one shared pass whose
 * callers differ only in whether the double quote goes too.
 */
#include "HtmlEscape.h"

#include <algorithm>

namespace HtmlEscape {
namespace {

QString escape(QStringView raw, bool quotes)
{
    const auto needsEntity = [quotes](QChar c) { return c == u'&' || c == u'<' || c == u'>' || (quotes && c == u'"'); };
    // Runs without a character to replace are copied whole.
    const auto* first = std::find_if(raw.begin(), raw.end(), needsEntity);
    if (first == raw.end())
        return raw.toString();
    QString out;
    // Room for an eighth more: 80 characters reserve 90, enough for two "&amp;", which add four
    // each.
    out.reserve(raw.size() + raw.size() / 8);
    const auto* run = raw.begin();
    for (const auto* p = first; p != raw.end(); p = std::find_if(p, raw.end(), needsEntity)) {
        out += QStringView(run, p);
        switch (p->unicode()) {
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        // Only a double quote gets here, since needsEntity picks the characters.
        default: out += u"&quot;"; break;
        }
        run = ++p;
    }
    out += QStringView(run, raw.end());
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
