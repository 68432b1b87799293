#include "ScrivenerText.h"

#include "HtmlEscape.h"
#include "InlineNote.h"
#include "RichTextToHtml.h"
#include "RtfReader.h"
#include "StrictUtf8.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

constexpr auto patternOptions =
    QRegularExpression::DotMatchesEverythingOption | QRegularExpression::UseUnicodePropertiesOption;

const QRegularExpression& inlineNotePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(\{\\Scrv_(fn=|annot\b.*?\\text=)(.*?)\\end_Scrv_(fn|annot)\})"), patternOptions);
    return pattern;
}

const QRegularExpression& lineBreakRunPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\s*[\\n\\r\\x{2028}\\x{2029}]+\\s*"), patternOptions);
    return pattern;
}

bool isBlank(QChar c)
{
    return c.isSpace();
}

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029);
}

// Whether a marker's content names a paragraph style rather than holding
// the styled text. A style's identifier alone ("0x7fa1c4") always does; with
// the style's name after it ("0x7fa1c3 Block Quote") only where the text it
// styles follows on the same line. A marker that is a whole line of its own
// holds the writer's words, even words that begin like an identifier
// ("0x1F ends a unit").
bool isStyleIdentifier(QStringView content, QStringView after)
{
    static const QRegularExpression bare(QStringLiteral("\\A\\s*0x[0-9A-Fa-f]+\\s*\\z"));
    static const QRegularExpression named(
        QStringLiteral("\\A\\s*0x[0-9A-Fa-f]+ [^\\n\\r\\x{2028}\\x{2029}]*\\z"));
    if (bare.match(content.toString()).hasMatch())
        return true;
    qsizetype next = 0;
    while (next < after.size() && (after[next] == u' ' || after[next] == u'\t'))
        ++next;
    return next < after.size() && !isLineBreak(after[next]) && named.match(content.toString()).hasMatch();
}

// A marker standing alone on its line goes with the line break after it
// (before it at the end of the text), so it leaves no empty paragraph.
TextRange withLoneLineBreak(const QString& text, TextRange marker)
{
    const int end = marker.end();
    const bool startsLine = marker.start == 0 || isLineBreak(text[marker.start - 1]);
    if (!startsLine || (end < text.size() && !isLineBreak(text[end])))
        return marker;
    if (end < text.size())
        return {marker.start, marker.length + 1};
    if (marker.start > 0)
        return {marker.start - 1, marker.length + 1};
    return marker;
}

// Paragraph-style markers, written as literal text: Scrivener puts a styled
// paragraph's text between "{\Scrv_ps=" and "\end_Scrv_ps}", sometimes
// across lines with its own formatting inside. The markers go and the text
// between them stays, unless it is the style's identifier. Found
// by plain search, so that openers without an end cost one pass and not one
// per opener.
QList<TextRange> styleMarkers(const QString& text)
{
    static const QString opening = QStringLiteral("{\\Scrv_ps=");
    static const QString closing = QStringLiteral("\\end_Scrv_ps}");
    QList<TextRange> ranges;
    for (qsizetype start = text.indexOf(opening); start >= 0; start = text.indexOf(opening, start)) {
        const qsizetype contentStart = start + opening.size();
        const qsizetype end = text.indexOf(closing, contentStart);
        if (end < 0)
            break;
        const QStringView content = QStringView(text).sliced(contentStart, end - contentStart);
        if (isStyleIdentifier(content, QStringView(text).sliced(end + closing.size()))) {
            ranges.append({int(start), int(end + closing.size() - start)});
        } else {
            const TextRange opener = withLoneLineBreak(text, {int(start), int(opening.size())});
            const TextRange closer = withLoneLineBreak(text, {int(end), int(closing.size())});
            ranges.append(opener);
            // An empty styled paragraph: the two markers' line breaks are one.
            if (closer.start < opener.end())
                ranges.last() = {opener.start, closer.end() - opener.start};
            else
                ranges.append(closer);
        }
        start = end + closing.size();
    }
    return ranges;
}

// The lines of the text, trimmed of spaces and tabs, the empty ones dropped.
QStringList trimmedLines(const QString& text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|[\\r\\n\\x{2028}\\x{2029}]"));
    QStringList lines;
    for (const QString& line : text.split(lineBreak)) {
        qsizetype start = 0;
        qsizetype end = line.size();
        while (start < end && (line[start] == u' ' || line[start] == u'\t'))
            ++start;
        while (end > start && (line[end - 1] == u' ' || line[end - 1] == u'\t'))
            --end;
        if (start < end)
            lines.append(line.mid(start, end - start));
    }
    return lines;
}

// Each line of the plain text as a paragraph.
QString plainTextParagraphs(const QString& text)
{
    QString html;
    for (const QString& line : trimmedLines(text))
        html += QStringLiteral("<p>") + HtmlEscape::text(line) + QStringLiteral("</p>");
    return html;
}

QString readUtf8(const std::optional<QString>& path)
{
    if (!path)
        return {};
    return StrictUtf8::readFile(*path).value_or(QString());
}

}  // namespace

void ScrivenerText::removeMarkup(AttributedText& text)
{
    QList<TextRange> ranges = matchRanges(placeholderPattern(), text);
    for (auto it = ranges.crbegin(); it != ranges.crend(); ++it)
        text.remove(*it);
    ranges = styleMarkers(text.string());
    for (auto it = ranges.crbegin(); it != ranges.crend(); ++it)
        text.remove(*it);
}

QString ScrivenerText::withoutMarkup(const QString& text)
{
    AttributedText attributed(text);
    removeMarkup(attributed);
    return attributed.string();
}

const QRegularExpression& ScrivenerText::placeholderPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"(<!?\$Scr_[A-Za-z]+::\d+>)"), patternOptions);
    return pattern;
}

ScrivenerText ScrivenerText::load(const ScrivenerProject::Item& item, const ScrivenerProject& project)
{
    const ScrivenerProject::DocumentFiles files = project.documentFiles(item);
    ScrivenerText result;
    result.synopsis = withoutMarkup(readUtf8(files.synopsis)).trimmed();
    if (files.notes)
        result.notes = plainText(*files.notes);

    std::optional<AttributedText> rich = files.content ? readRichText(*files.content) : std::nullopt;
    if (rich) {
        const Comments comments = files.comments ? readComments(*files.comments) : Comments();
        removeMarkup(*rich);
        result.footnotes = convertInlineNotes(*rich);
        result.footnotes += applyCommentLinks(*rich, comments);
        // Like every import, through the one gate, which the conversion to
        // HTML passes: a link of any scheme in the document would otherwise
        // reach the sheet.
        result.html = DocumentImporter::html(*rich);
        result.found = true;
    } else if (files.plainText) {
        if (const std::optional<QString> text = StrictUtf8::readFile(*files.plainText)) {
            result.html = plainTextParagraphs(withoutMarkup(*text));
            result.found = true;
        }
    }
    return result;
}

std::optional<AttributedText> ScrivenerText::readRichText(const QString& path)
{
    const QFileInfo file(path);
    if (QFileInfo(file.absolutePath()).suffix().toLower() == u"rtfd") {
        if (std::optional<AttributedText> package = RtfReader::readPackage(file.absolutePath()))
            return package;
    }
    return RtfReader::readFile(path);
}

QString ScrivenerText::plainText(const QString& rtfPath)
{
    std::optional<AttributedText> text = readRichText(rtfPath);
    if (!text)
        return {};
    removeMarkup(*text);
    convertInlineNotes(*text);
    QString plain = text->string();
    plain.remove(AttributedText::attachmentCharacter);
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(u'\r', u'\n');
    plain.replace(QChar(0x2028), u'\n');
    static const QRegularExpression blankLines(QStringLiteral("\\n{3,}"));
    plain.replace(blankLines, QStringLiteral("\n\n"));
    return plain.trimmed();
}

int ScrivenerText::convertInlineNotes(AttributedText& text)
{
    const QString footnoteLabel = QCoreApplication::translate("ScrivenerText", "Footnote:") + u' ';
    int footnotes = 0;
    QList<QRegularExpressionMatch> matches;
    for (auto it = inlineNotePattern().globalMatch(text.string()); it.hasNext();)
        matches.append(it.next());

    for (auto it = matches.crbegin(); it != matches.crend(); ++it) {
        const QRegularExpressionMatch& match = *it;
        const TextRange whole{int(match.capturedStart()), int(match.capturedLength())};
        const bool isFootnote = match.captured(1) == u"fn=";
        AttributedText note = text.substring({int(match.capturedStart(2)), int(match.capturedLength(2))});

        const QList<TextRange> breaks = matchRanges(lineBreakRunPattern(), note);
        for (auto run = breaks.crbegin(); run != breaks.crend(); ++run)
            note.replace(*run, AttributedText(QStringLiteral(" "), note.attributesAt(run->start)));
        trimWhitespace(note);

        if (isFootnote) {
            ++footnotes;
            const TextAttributes first = note.isEmpty() ? TextAttributes() : note.attributesAt(0);
            note.insert(0, AttributedText(footnoteLabel, first));
        }
        if (note.isEmpty()) {
            text.remove(whole);
            continue;
        }
        note.setAttribute(TextRange{0, note.length()}, &TextAttributes::twComment, true);
        if (isFootnote && whole.start > 0) {
            // Set apart from a word before it, unless the word goes on after it.
            const QChar before = text.string()[whole.start - 1];
            const QChar after = whole.end() < text.length() ? text.string()[whole.end()] : QChar();
            if (!before.isSurrogate() && !isBlank(before) && !InlineNote::insideWord(before, after))
                note = InlineNote::setApart(std::move(note));
        }
        text.replace(whole, note);
    }
    return footnotes;
}

QList<TextRange> ScrivenerText::matchRanges(const QRegularExpression& pattern, const AttributedText& text)
{
    QList<TextRange> ranges;
    if (!pattern.isValid())
        return ranges;
    for (auto it = pattern.globalMatch(text.string()); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        ranges.append({int(match.capturedStart()), int(match.capturedLength())});
    }
    return ranges;
}

void ScrivenerText::trimWhitespace(AttributedText& text)
{
    int start = 0;
    while (start < text.length() && isBlank(text.string()[start]))
        ++start;
    text.remove({0, start});
    int end = text.length();
    while (end > 0 && isBlank(text.string()[end - 1]))
        --end;
    text.remove({end, text.length() - end});
}

QString ScrivenerText::collapseLines(const QString& text)
{
    return trimmedLines(text).join(u' ');
}
