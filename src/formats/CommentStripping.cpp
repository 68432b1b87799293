#include "CommentStripping.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <algorithm>
#include <initializer_list>
#include <optional>

namespace {

enum class SpanKind { plain, comment, annotation };

struct Tag {
    qsizetype end = 0;  // just past the closing ">", or the end of the text
    bool complete = false;  // ended by its ">", not by the end of the text
    bool closing = false;
    QString name;       // lower-case
    QHash<QString, QString> attributes;  // names lower-case
};

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// The tag that starts at html[start] ("<"), read as a browser reads it:
// quoted values may hold ">" and a tag left open runs to the end of the
// text. Nothing when no tag starts there (a "<" that is text).
std::optional<Tag> readTag(QStringView html, qsizetype start)
{
    const qsizetype size = html.size();
    qsizetype i = start + 1;
    Tag tag;
    if (i < size && html[i] == u'/') {
        tag.closing = true;
        ++i;
    }
    if (i >= size || !html[i].isLetter())
        return std::nullopt;
    const qsizetype nameStart = i;
    while (i < size && !isSpace(html[i]) && html[i] != u'/' && html[i] != u'>')
        ++i;
    tag.name = html.mid(nameStart, i - nameStart).toString().toLower();
    while (i < size) {
        while (i < size && (isSpace(html[i]) || html[i] == u'/'))
            ++i;
        if (i >= size)
            break;
        if (html[i] == u'>') {
            tag.end = i + 1;
            tag.complete = true;
            return tag;
        }
        const qsizetype attributeStart = i;
        while (i < size && !isSpace(html[i]) && html[i] != u'=' && html[i] != u'>' && html[i] != u'/')
            ++i;
        if (i == attributeStart)
            ++i;  // a lone "=": skip it
        const QString attribute = html.mid(attributeStart, i - attributeStart).toString().toLower();
        while (i < size && isSpace(html[i]))
            ++i;
        QString value;
        if (i < size && html[i] == u'=') {
            ++i;
            while (i < size && isSpace(html[i]))
                ++i;
            if (i < size && (html[i] == u'"' || html[i] == u'\'')) {
                const QChar quote = html[i];
                const qsizetype valueEnd = html.indexOf(quote, i + 1);
                const qsizetype stop = valueEnd < 0 ? size : valueEnd;
                value = html.mid(i + 1, stop - i - 1).toString();
                i = valueEnd < 0 ? size : valueEnd + 1;
            } else {
                const qsizetype valueStart = i;
                while (i < size && !isSpace(html[i]) && html[i] != u'>')
                    ++i;
                value = html.mid(valueStart, i - valueStart).toString();
            }
        }
        tag.attributes.insert(attribute, value);
    }
    tag.end = size;
    return tag;
}

SpanKind kindOf(const Tag& tag)
{
    if (tag.attributes.contains(QStringLiteral("data-comment")) ||
        tag.attributes.value(QStringLiteral("data-type")).compare(u"comment", Qt::CaseInsensitive) == 0)
        return SpanKind::comment;
    if (tag.attributes.contains(QStringLiteral("data-annotation")) ||
        tag.attributes.contains(QStringLiteral("data-note")))
        return SpanKind::annotation;
    return SpanKind::plain;
}

// Elements that never hold content, and those whose content is text up to
// their own end tag.
bool isVoid(const QString& name)
{
    static const QSet<QString> names{"area", "base", "br", "col", "embed", "hr", "img", "input",
                                     "link", "meta", "param", "source", "track", "wbr"};
    return names.contains(name);
}

bool holdsRawText(const QString& name)
{
    static const QSet<QString> names{"script", "style", "textarea", "title", "xmp",
                                     "iframe", "noembed", "noframes", "noscript"};
    return names.contains(name);
}

bool isHeading(const QString& name)
{
    return name.size() == 2 && name[0] == u'h' && name[1] >= u'1' && name[1] <= u'6';
}

// Start tags that end an open paragraph first, as a browser reads them.
bool endsParagraph(const QString& name)
{
    static const QSet<QString> names{
        "address", "article", "aside",  "blockquote", "center",  "details", "dialog",   "dir",
        "div",     "dl",      "fieldset", "figcaption", "figure", "footer",  "header",   "hgroup",
        "main",    "menu",    "nav",    "ol",         "p",       "section", "summary",  "ul",
        "pre",     "listing", "form",   "plaintext",  "hr",      "xmp",     "li",       "dd",
        "dt",      "search"};
    return names.contains(name) || isHeading(name);
}

// Elements a paragraph's implied end does not reach past.
bool bordersParagraphs(const QString& name)
{
    static const QSet<QString> names{"applet", "caption", "html", "table", "td", "th", "marquee", "object",
                                     "template", "button", "foreignobject"};
    return names.contains(name);
}

// Elements a list item's or definition's implied end does not reach past:
// a list item inside a nested list starts no sibling of the outer one.
bool bordersListItems(const QString& name)
{
    static const QSet<QString> names{
        "applet",  "area",    "article",  "aside",   "base",     "basefont", "bgsound",  "blockquote", "body",
        "br",      "button",  "caption",  "center",  "col",      "colgroup", "dd",       "details",    "dir",
        "dl",      "dt",      "embed",    "fieldset", "figcaption", "figure", "footer",  "form",       "frame",
        "frameset", "head",   "header",   "hgroup",  "hr",       "html",     "iframe",   "img",        "input",
        "li",      "link",    "listing",  "main",    "marquee",  "menu",     "meta",     "nav",        "noembed",
        "noframes", "noscript", "object", "ol",      "param",    "plaintext", "script",  "search",     "section",
        "select",  "source",  "style",    "summary", "table",    "tbody",    "td",       "template",   "textarea",
        "tfoot",   "th",      "thead",    "title",   "tr",       "track",    "ul",       "wbr",        "xmp",
        "foreignobject"};
    return names.contains(name) || isHeading(name);
}

// Elements a table part's implied end does not reach past.
bool bordersTableParts(const QString& name)
{
    return name == QLatin1String("table") || name == QLatin1String("template") || name == QLatin1String("html");
}

// The elements open at a point of the text, innermost last, with where each
// name is open and where the innermost border of each kind is, so an end
// tag, written or implied, finds its element without a search.
class OpenElements {
public:
    qsizetype size() const { return m_names.size(); }
    SpanKind kind(qsizetype at) const { return m_kinds[at]; }

    void push(const QString& name, SpanKind kind)
    {
        const qsizetype at = m_names.size();
        m_positions[name].append(at);
        m_names.append(name);
        m_kinds.append(kind);
        const Borders outer = m_borders.isEmpty() ? Borders() : m_borders.last();
        m_borders.append({bordersParagraphs(name) ? at : outer.paragraph, bordersListItems(name) ? at : outer.listItem,
                          bordersTableParts(name) ? at : outer.tablePart});
    }

    // The innermost open element of that name; -1 when none is.
    qsizetype find(const QString& name) const
    {
        const auto found = m_positions.constFind(name);
        return found == m_positions.cend() || found->isEmpty() ? -1 : found->last();
    }

    // The innermost open element of any of those names; -1 when none is.
    qsizetype findAny(std::initializer_list<QString> names) const
    {
        qsizetype innermost = -1;
        for (const QString& name : names)
            innermost = std::max(innermost, find(name));
        return innermost;
    }

    // The open element whose end a start tag of that name implies; -1 when
    // there is none.
    qsizetype impliedEnd(const QString& name) const
    {
        if (m_names.isEmpty())
            return -1;
        const Borders& borders = m_borders.last();
        const auto within = [](qsizetype at, qsizetype border) { return at >= 0 && border <= at ? at : -1; };
        qsizetype ended = -1;
        if (endsParagraph(name))
            ended = within(find(QStringLiteral("p")), borders.paragraph);
        if (name == QLatin1String("li"))
            ended = std::max(ended, within(find(name), borders.listItem));
        if (name == QLatin1String("dd") || name == QLatin1String("dt"))
            ended = std::max(ended, within(findAny({QStringLiteral("dd"), QStringLiteral("dt")}), borders.listItem));
        if (name == QLatin1String("td") || name == QLatin1String("th"))
            ended = std::max(ended, within(findAny({QStringLiteral("td"), QStringLiteral("th")}), borders.tablePart));
        if (name == QLatin1String("tr"))
            ended = std::max(ended, within(find(name), borders.tablePart));
        if (name == QLatin1String("tbody") || name == QLatin1String("thead") || name == QLatin1String("tfoot")) {
            ended = std::max(ended, within(findAny({QStringLiteral("tbody"), QStringLiteral("thead"),
                                                    QStringLiteral("tfoot")}),
                                           borders.tablePart));
        }
        // A heading does not hold another: the inner one ends the outer
        // when it comes straight inside it.
        if (isHeading(name) && isHeading(m_names.last()))
            ended = std::max(ended, m_names.size() - 1);
        return ended;
    }

    // The open heading that a heading end tag of any level closes.
    qsizetype openHeading() const
    {
        const qsizetype heading = findAny({QStringLiteral("h1"), QStringLiteral("h2"), QStringLiteral("h3"),
                                           QStringLiteral("h4"), QStringLiteral("h5"), QStringLiteral("h6")});
        return heading >= 0 && !m_borders.isEmpty() && m_borders.last().paragraph > heading ? -1 : heading;
    }

    // Closes the element at `at` and every element inside it.
    void popTo(qsizetype at)
    {
        while (m_names.size() > at) {
            m_positions[m_names.last()].removeLast();
            m_names.removeLast();
            m_kinds.removeLast();
            m_borders.removeLast();
        }
    }

private:
    // Where the innermost open border of each kind is; -1 for none.
    struct Borders {
        qsizetype paragraph = -1;
        qsizetype listItem = -1;
        qsizetype tablePart = -1;
    };

    QList<QString> m_names;
    QList<SpanKind> m_kinds;
    QList<Borders> m_borders;
    QHash<QString, QList<qsizetype>> m_positions;
};

struct Stripped {
    QString text;
    // The text ends inside a comment or a tag, where what would follow
    // decides what the end is.
    bool endsOpen = false;
};

Stripped stripped(const QString& html)
{
    if (!html.contains(QLatin1String("<span"), Qt::CaseInsensitive))
        return {html};

    const QStringView text(html);
    const qsizetype size = text.size();
    QString out;
    qsizetype copied = 0;  // text before this is in `out` or dropped
    OpenElements open;
    std::optional<qsizetype> comment;  // where the comment being dropped is open
    bool endsInTag = false;

    const auto keepUpTo = [&](qsizetype position) {
        if (!comment)
            out += text.mid(copied, position - copied);
    };

    qsizetype i = 0;
    while (i < size) {
        const qsizetype start = text.indexOf(u'<', i);
        if (start < 0)
            break;
        if (text.mid(start, 4) == QLatin1String("<!--")) {
            const qsizetype close = text.indexOf(QLatin1String("-->"), start + 4);
            i = close < 0 ? size : close + 3;
            continue;
        }
        const std::optional<Tag> tag = readTag(text, start);
        if (!tag) {
            i = start + 1;
            continue;
        }
        i = tag->end;
        endsInTag = !tag->complete;

        // An element around the comment ends, and the comment with it, as in
        // a browser: what follows is the writer's text again.
        const auto endAround = [&](qsizetype closed) {
            if (comment && closed < *comment) {
                comment.reset();
                copied = start;
                return true;
            }
            return false;
        };

        if (!tag->closing) {
            // "<p>", "<li>" and their kind end the paragraph or item left
            // open before them.
            if (const qsizetype ended = open.impliedEnd(tag->name); ended >= 0) {
                endAround(ended);
                open.popTo(ended);
            }
            if (isVoid(tag->name))
                continue;
            if (holdsRawText(tag->name)) {
                const qsizetype close = text.indexOf(QStringLiteral("</") + tag->name, i, Qt::CaseInsensitive);
                i = close < 0 ? size : close;
                continue;
            }
            const bool isSpan = tag->name == QLatin1String("span");
            const SpanKind kind = isSpan && !comment ? kindOf(*tag) : SpanKind::plain;
            if (kind == SpanKind::comment) {
                keepUpTo(start);
                comment = open.size();
            } else if (kind == SpanKind::annotation) {
                keepUpTo(start);
                copied = tag->end;
            }
            open.push(tag->name, kind);
            continue;
        }

        // Any heading's end tag ends the open heading, whatever its level.
        const qsizetype closed = isHeading(tag->name) ? open.openHeading() : open.find(tag->name);
        if (closed < 0)
            continue;  // a stray end tag stays as written
        if (endAround(closed)) {
            // the end tag is the writer's text again
        } else if (comment && closed == *comment) {
            comment.reset();
            copied = tag->end;
        } else if (open.kind(closed) == SpanKind::annotation) {
            keepUpTo(start);
            copied = tag->end;
        }
        open.popTo(closed);
    }
    // A comment no element closes runs to the end of the text.
    if (!comment)
        out += text.mid(copied);
    return {out, comment.has_value() || endsInTag};
}

}  // namespace

QString stripCommentsAndAnnotations(const QString& html)
{
    return stripped(html).text;
}

std::optional<QString> stripCommentsAndAnnotationsOfStart(const QString& start)
{
    Stripped result = stripped(start);
    if (result.endsOpen)
        return std::nullopt;
    return std::move(result.text);
}
