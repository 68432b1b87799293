/*
 * Joins recognised segments into paragraphs and wraps these in HTML. The break rule needs both a
 * long pause and a finished sentence, so punctuation from the engine decides whether there can be
 * more than one paragraph.
 */
#include "TranscriptionText.h"

#include "HtmlEscape.h"

#include <QTextBoundaryFinder>

#include <optional>

namespace AudioTranscriber {
namespace {

// The last user-perceived character of the text.
QString lastCharacter(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    const qsizetype end = finder.position();
    // For empty text there is no earlier boundary and the finder returns -1.
    const qsizetype start = finder.toPreviousBoundary();
    return start < 0 ? QString() : text.mid(start, end - start);
}

bool endsSentence(const QString& text)
{
    const QString last = lastCharacter(text);
    // The very last character counts: a sentence closed by a quotation mark after its full stop is
    // not seen as ended.
    return last == u"." || last == u"!" || last == u"?" || last == u"\u2026";
}

}  // namespace

QStringList paragraphs(const QList<Segment>& segments, double gap)
{
    QStringList result;
    QString current;
    std::optional<double> lastEnd;
    for (const Segment& segment : segments) {
        const QString text = segment.text.trimmed();
        // Blank segments do not move lastEnd, so the pause is measured between pieces that hold
        // text.
        if (text.isEmpty())
            continue;
        // With a gap of 2, text ending at 10.0 and text starting at 12.5 are split after a full
        // stop; a start at 12.0 is not, as the pause must exceed the gap.
        if (lastEnd && segment.start - *lastEnd > gap && !current.isEmpty() && endsSentence(current)) {
            result.append(current);
            current.clear();
        }
        if (!current.isEmpty())
            current += u' ';
        current += text;
        lastEnd = segment.end;
    }
    if (!current.isEmpty())
        result.append(current);
    return result;
}

QString html(const QList<Segment>& segments)
{
    QString out;
    for (const QString& paragraph : paragraphs(segments, 2.0))
        out += QStringLiteral("<p>") + HtmlEscape::text(paragraph) + QStringLiteral("</p>");
    return out;
}

bool holdsSpeech(const QList<Segment>& segments)
{
    return std::any_of(segments.cbegin(), segments.cend(), [](const Segment& segment) {
        return std::any_of(segment.text.cbegin(), segment.text.cend(), [](QChar c) { return c != u' ' && c != u'\t'; });
    });
}

}  // namespace AudioTranscriber
