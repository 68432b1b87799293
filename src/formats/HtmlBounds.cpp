#include "HtmlBounds.h"

#include "HtmlNesting.h"

#include <QHash>

namespace HtmlBounds {
namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

class Bounder {
public:
    Bounder(const QString& html, int depthLimit, int attributeLimit)
        : m_html(html), m_depthLimit(depthLimit), m_attributeLimit(attributeLimit), m_nesting(reopenBudget(html.size()))
    {
        m_out.reserve(html.size());
    }

    QString run()
    {
        const qsizetype size = m_html.size();
        while (m_at < size) {
            const qsizetype tag = m_html.indexOf(u'<', m_at);
            if (tag < 0) {
                text(size);
                break;
            }
            text(tag);
            markup();
        }
        return m_out;
    }

private:
    QChar at(qsizetype index) const { return index < m_html.size() ? m_html[index] : QChar(); }

    void text(qsizetype end)
    {
        if (end > m_at)
            m_nesting.text();
        copyThrough(end);
    }

    void copyThrough(qsizetype end)
    {
        m_out += QStringView(m_html).sliced(m_at, end - m_at);
        m_at = end;
    }

    // Up to and including `terminator`, or to the end of the text.
    qsizetype after(QStringView terminator, qsizetype from) const
    {
        const qsizetype found = m_html.indexOf(terminator, from);
        return found < 0 ? m_html.size() : found + terminator.size();
    }

    void markup()
    {
        const QChar next = at(m_at + 1);
        if (QStringView(m_html).sliced(m_at).startsWith(u"<!--"))
            copyThrough(after(u"-->", m_at + 4));
        else if (next == u'!' || next == u'?')
            copyThrough(after(u">", m_at + 2));
        else if (next == u'/' && isAsciiLetter(at(m_at + 2)))
            endTag();
        else if (isAsciiLetter(next))
            startTag();
        else
            text(m_at + 1);  // a "<" that opens nothing is text
    }

    HtmlNesting::Name readName(qsizetype& index) const
    {
        const qsizetype start = index;
        while (index < m_html.size() && !isSpace(m_html[index]) && m_html[index] != u'/' && m_html[index] != u'>')
            ++index;
        return HtmlNesting::name(m_html.sliced(start, index - start).toLower());
    }

    void endTag()
    {
        qsizetype index = m_at + 2;
        const HtmlNesting::Name name = readName(index);
        const qsizetype end = after(u">", index);
        if (!m_nesting.close(name) && m_dropped.value(name.text) > 0) {
            // The end of a start tag that was dropped goes with it.
            --m_dropped[name.text];
            m_at = end;
            return;
        }
        m_out += m_nesting.takeExplicitEnds();
        copyThrough(end);
    }

    void startTag()
    {
        qsizetype index = m_at + 1;
        const HtmlNesting::Name name = readName(index);
        // Rebuilt only when attributes must go; otherwise copied as written.
        QString tag = m_html.sliced(m_at, index - m_at);
        bool selfClosing = false;
        int attributes = 0;
        for (;;) {
            while (index < m_html.size() && (isSpace(m_html[index]) || m_html[index] == u'/')) {
                selfClosing = m_html[index] == u'/';
                ++index;
            }
            if (index >= m_html.size()) {
                // An unfinished tag: left to the parser as it stands.
                copyThrough(m_html.size());
                return;
            }
            if (m_html[index] == u'>') {
                ++index;
                break;
            }
            const qsizetype start = index;
            skipAttribute(index);
            selfClosing = false;
            if (++attributes <= m_attributeLimit)
                tag += u' ' + m_html.sliced(start, index - start);
        }
        if (attributes <= m_attributeLimit)
            tag = m_html.sliced(m_at, index - m_at);
        else
            tag += selfClosing ? QStringLiteral(" />") : QStringLiteral(">");
        m_at = index;

        if (name.isVoid()) {
            m_nesting.openVoid(name);
            m_out += m_nesting.takeExplicitEnds() + tag;
            return;
        }
        if (name.holdsRawText()) {
            m_out += tag;
            rawText(name.text);
            return;
        }
        // Inside a fragment these only add attributes to what is there.
        if (name.text == u"html" || name.text == u"body" || name.text == u"head") {
            m_out += tag;
            return;
        }
        if (!m_nesting.open(name, selfClosing, m_depthLimit)) {
            ++m_dropped[name.text];
            return;
        }
        m_out += m_nesting.takeExplicitEnds() + tag;
    }

    // One attribute: a name, and a value after "=" that may be quoted.
    void skipAttribute(qsizetype& index) const
    {
        const qsizetype size = m_html.size();
        ++index;  // the first character belongs to the name, even "=" or a quote
        while (index < size && !isSpace(m_html[index]) && m_html[index] != u'/' && m_html[index] != u'>'
               && m_html[index] != u'=')
            ++index;
        qsizetype look = index;
        while (look < size && isSpace(m_html[look]))
            ++look;
        if (look >= size || m_html[look] != u'=')
            return;
        index = look + 1;
        while (index < size && isSpace(m_html[index]))
            ++index;
        if (index < size && (m_html[index] == u'"' || m_html[index] == u'\'')) {
            const qsizetype close = m_html.indexOf(m_html[index], index + 1);
            index = close < 0 ? size : close + 1;
            return;
        }
        while (index < size && !isSpace(m_html[index]) && m_html[index] != u'>')
            ++index;
    }

    // The text of a script, style or the like, up to its end tag.
    void rawText(const QString& name)
    {
        const QString end = QStringLiteral("</") + name;
        qsizetype from = m_at;
        for (;;) {
            const qsizetype close = m_html.indexOf(end, from, Qt::CaseInsensitive);
            if (close < 0) {
                copyThrough(m_html.size());
                return;
            }
            const QChar following = at(close + end.size());
            if (following.isNull() || isSpace(following) || following == u'/' || following == u'>') {
                copyThrough(after(u">", close + end.size()));
                return;
            }
            from = close + end.size();
        }
    }

    const QString& m_html;
    const int m_depthLimit;
    const int m_attributeLimit;
    qsizetype m_at = 0;
    QString m_out;
    HtmlNesting m_nesting;
    QHash<QString, int> m_dropped;  // start tags dropped, by name, whose end tags go too
};

}  // namespace

QString bounded(const QString& html, int depthLimit, int attributeLimit)
{
    return Bounder(html, depthLimit, attributeLimit).run();
}

}  // namespace HtmlBounds
