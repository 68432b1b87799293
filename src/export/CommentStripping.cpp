#include "CommentStripping.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <optional>

namespace {

enum class SpanKind { plain, comment, annotation };

struct Tag {
    qsizetype end = 0;  // just past the closing ">", or the end of the text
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

// The elements open at a point of the text, innermost last, with where each
// name is open, so an end tag finds its element without a search.
class OpenElements {
public:
    qsizetype size() const { return m_names.size(); }
    SpanKind kind(qsizetype at) const { return m_kinds[at]; }

    void push(const QString& name, SpanKind kind)
    {
        m_positions[name].append(m_names.size());
        m_names.append(name);
        m_kinds.append(kind);
    }

    // The innermost open element of that name; -1 when none is.
    qsizetype find(const QString& name) const
    {
        const auto found = m_positions.constFind(name);
        return found == m_positions.cend() || found->isEmpty() ? -1 : found->last();
    }

    // Closes the element at `at` and every element inside it.
    void popTo(qsizetype at)
    {
        while (m_names.size() > at) {
            m_positions[m_names.last()].removeLast();
            m_names.removeLast();
            m_kinds.removeLast();
        }
    }

private:
    QList<QString> m_names;
    QList<SpanKind> m_kinds;
    QHash<QString, QList<qsizetype>> m_positions;
};

}  // namespace

QString stripCommentsAndAnnotations(const QString& html)
{
    if (!html.contains(QLatin1String("<span"), Qt::CaseInsensitive))
        return html;

    const QStringView text(html);
    const qsizetype size = text.size();
    QString out;
    qsizetype copied = 0;  // text before this is in `out` or dropped
    OpenElements open;
    std::optional<qsizetype> comment;  // where the comment being dropped is open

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

        if (!tag->closing) {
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

        const qsizetype closed = open.find(tag->name);
        if (closed < 0)
            continue;  // a stray end tag stays as written
        if (comment && closed < *comment) {
            // An element around the comment ends, and the comment with it,
            // as in a browser: what follows is the writer's text again.
            comment.reset();
            copied = start;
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
    return out;
}
