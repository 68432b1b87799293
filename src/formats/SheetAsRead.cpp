#include "SheetAsRead.h"

#include "ActiveContent.h"
#include "HTMLTree.h"

#include <algorithm>
#include <iterator>

namespace SheetAsRead {

QString markup(const QString& html)
{
    const QList<HTMLNode> read = HTMLTree::withoutHiddenText(ActiveContent::removed(HTMLTree::parse(html)));
    return HTMLTree::serialize(HTMLTree::filtered(read, [](const HTMLNode& element) -> std::optional<HTMLNode> {
        // Written back under their own name, their text would be read as
        // markup-free raw text again, character references and all.
        if (element.name == u"xmp" || element.name == u"plaintext")
            return HTMLNode::makeElement(QStringLiteral("pre"));
        return HTMLNode::makeElement(element.name, element.attributes);
    }));
}

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// Elements whose content a browser reads otherwise than as the sheet's
// visible text: hidden, raw text, removed as active content, or a select's
// options.
bool readsOtherwise(QStringView name)
{
    static constexpr QStringView names[] = {
        u"script", u"style",   u"title",    u"textarea", u"xmp",    u"iframe", u"noembed", u"noframes",
        u"noscript", u"plaintext", u"template", u"head", u"select", u"object", u"applet", u"frameset",
        u"frame",
    };
    return std::any_of(std::begin(names), std::end(names), [&](QStringView hidden) {
        return hidden.size() == name.size() && hidden.compare(name, Qt::CaseInsensitive) == 0;
    });
}

// Where the tag starting at html[at] ("<" and a letter, or "</" and a
// letter) ends, just past its ">", as a browser reads it: a quoted
// attribute value may hold ">". -1 when nothing ends it.
qsizetype tagEnd(QStringView html, qsizetype at)
{
    const qsizetype close = html.indexOf(u'>', at + 1);
    if (close < 0)
        return -1;
    const QStringView tag = html.sliced(at, close - at);
    if (!tag.contains(u'"') && !tag.contains(u'\''))
        return close + 1;
    // The attributes read one by one, as HtmlBounds reads them.
    const qsizetype size = html.size();
    qsizetype i = at + 1;
    while (i < size && !isSpace(html[i]) && html[i] != u'/' && html[i] != u'>')
        ++i;
    for (;;) {
        while (i < size && (isSpace(html[i]) || html[i] == u'/'))
            ++i;
        if (i >= size)
            return -1;
        if (html[i] == u'>')
            return i + 1;
        ++i;  // the first character belongs to the name, even "=" or a quote
        while (i < size && !isSpace(html[i]) && html[i] != u'/' && html[i] != u'>' && html[i] != u'=')
            ++i;
        qsizetype look = i;
        while (look < size && isSpace(html[look]))
            ++look;
        if (look >= size || html[look] != u'=')
            continue;
        i = look + 1;
        while (i < size && isSpace(html[i]))
            ++i;
        if (i < size && (html[i] == u'"' || html[i] == u'\'')) {
            const qsizetype quote = html.indexOf(html[i], i + 1);
            if (quote < 0)
                return -1;
            i = quote + 1;
            continue;
        }
        while (i < size && !isSpace(html[i]) && html[i] != u'>')
            ++i;
    }
}

}  // namespace

bool readsAsWritten(QStringView html)
{
    const qsizetype size = html.size();
    for (qsizetype at = html.indexOf(u'<'); at >= 0; at = html.indexOf(u'<', at)) {
        const QChar next = at + 1 < size ? html[at + 1] : QChar();
        if (isAsciiLetter(next)) {
            qsizetype nameEnd = at + 1;
            while (nameEnd < size && !isSpace(html[nameEnd]) && html[nameEnd] != u'/' && html[nameEnd] != u'>')
                ++nameEnd;
            // "svg:script" is a script to a reader that knows the prefix.
            const QStringView name = html.sliced(at + 1, nameEnd - at - 1);
            if (readsOtherwise(name.sliced(name.lastIndexOf(u':') + 1)))
                return false;
        } else if (next != u'/' || at + 2 >= size || !isAsciiLetter(html[at + 2])) {
            // A comment, a doctype, a processing instruction, or a "<" that
            // is text to a browser and the start of a tag to the readers.
            return false;
        }
        at = tagEnd(html, at);
        if (at < 0)
            return false;
    }
    return true;
}

QString forReaders(const QString& html)
{
    return readsAsWritten(html) ? html : markup(html);
}

}  // namespace SheetAsRead
