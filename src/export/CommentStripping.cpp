#include "CommentStripping.h"

#include <QHash>
#include <QList>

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

}  // namespace

QString stripCommentsAndAnnotations(const QString& html)
{
    if (!html.contains(QLatin1String("<span"), Qt::CaseInsensitive))
        return html;

    const QStringView text(html);
    const qsizetype size = text.size();
    QString out;
    qsizetype copied = 0;  // text before this is in `out` or dropped
    QList<SpanKind> openSpans;
    std::optional<qsizetype> commentLevel;  // open spans outside the comment being dropped

    const auto keepUpTo = [&](qsizetype position) {
        if (!commentLevel)
            out += text.mid(copied, position - copied);
    };

    qsizetype i = 0;
    while (i < size) {
        const qsizetype open = text.indexOf(u'<', i);
        if (open < 0)
            break;
        if (text.mid(open, 4) == QLatin1String("<!--")) {
            const qsizetype close = text.indexOf(QLatin1String("-->"), open + 4);
            i = close < 0 ? size : close + 3;
            continue;
        }
        const std::optional<Tag> tag = readTag(text, open);
        if (!tag) {
            i = open + 1;
            continue;
        }
        i = tag->end;
        if (tag->name != QLatin1String("span"))
            continue;

        if (!tag->closing) {
            const SpanKind kind = commentLevel ? SpanKind::plain : kindOf(*tag);
            if (kind == SpanKind::comment) {
                keepUpTo(open);
                commentLevel = openSpans.size();
            } else if (kind == SpanKind::annotation) {
                keepUpTo(open);
                copied = tag->end;
            }
            openSpans.append(kind);
            continue;
        }
        if (openSpans.isEmpty())
            continue;  // a stray end tag stays as written
        const SpanKind kind = openSpans.takeLast();
        if (commentLevel && openSpans.size() == *commentLevel) {
            commentLevel.reset();
            copied = tag->end;
        } else if (kind == SpanKind::annotation) {
            keepUpTo(open);
            copied = tag->end;
        }
    }
    // A comment left open runs to the end of the text, as in a browser.
    if (!commentLevel)
        out += text.mid(copied);
    return out;
}
