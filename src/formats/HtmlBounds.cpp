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
        if (end > m_at) {
            if (!isBlank(m_at, end))
                shown();
            m_nesting.text();
        }
        copyThrough(end);
    }

    bool isBlank(qsizetype from, qsizetype end) const
    {
        for (qsizetype i = from; i < end; ++i) {
            if (!isSpace(m_html[i]))
                return false;
        }
        return true;
    }

    // A block dropped for its depth would leave the text on either side as
    // one run of words: a line break stands where it was, written once
    // before whatever shows next, so a thousand dropped tags make one break,
    // and none where nothing shows before it.
    void dropped(const HtmlNesting::Name& name)
    {
        if (name.isBlock() && m_shownSinceBlock)
            m_breakPending = true;
    }

    // Text or a picture is about to be written.
    void shown()
    {
        if (m_breakPending)
            writeBreak();
        m_shownSinceBlock = true;
    }

    void writeBreak()
    {
        static const HtmlNesting::Name lineBreak = HtmlNesting::name(QStringLiteral("br"));
        m_breakPending = false;
        m_nesting.openVoid(lineBreak);
        m_out += m_nesting.takeExplicitEnds() + QStringLiteral("<br>");
    }

    // A block kept, or a break written by the sheet, parts the text already.
    void kept(const HtmlNesting::Name& name)
    {
        if (name.isBlock() || name.text == u"br")
            m_breakPending = m_shownSinceBlock = false;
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
            dropped(name);
            m_at = end;
            return;
        }
        kept(name);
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
            if (name.text == u"img" || name.text == u"input" || name.text == u"embed")
                shown();
            kept(name);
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
            dropped(name);
            return;
        }
        kept(name);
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
        qsizetype close = -1;
        for (;;) {
            close = m_html.indexOf(end, from, Qt::CaseInsensitive);
            const QChar following = at(close + end.size());
            if (close < 0 || following.isNull() || isSpace(following) || following == u'/' || following == u'>')
                break;
            from = close + end.size();
        }
        const qsizetype textEnd = close < 0 ? m_html.size() : close;
        if (name == u"noscript") {
            // A browser running scripts reads this as text, one that runs
            // none (a parser, the printing engine) as markup, where a start
            // tag left open in it takes in the sheet after it. Escaped, it
            // is text to both.
            m_out += QStringView(m_html).sliced(m_at, textEnd - m_at).toString()
                         .replace(u'&', QStringLiteral("&amp;"))
                         .replace(u'<', QStringLiteral("&lt;"));
            m_at = textEnd;
        }
        copyThrough(close < 0 ? m_html.size() : after(u">", close + end.size()));
    }

    const QString& m_html;
    const int m_depthLimit;
    const int m_attributeLimit;
    qsizetype m_at = 0;
    QString m_out;
    HtmlNesting m_nesting;
    QHash<QString, int> m_dropped;  // start tags dropped, by name, whose end tags go too
    bool m_breakPending = false;
    bool m_shownSinceBlock = false;  // text or a picture since the last block or break
};

}  // namespace

QString bounded(const QString& html, int depthLimit, int attributeLimit)
{
    return Bounder(html, depthLimit, attributeLimit).run();
}

}  // namespace HtmlBounds
