/*
 * Turns attributed text into HTML in one pass over its paragraphs. html() measures the body type
 * size first, because headings are told by their ratio to it, then hands the paragraphs in
 * document order to convertParagraph(), which appends to one shared RichTextConversion. Lists stay
 * open between those calls so that later items and nested lists can join them, and closeLists()
 * ends them when a paragraph leaves them or the text runs out. The finished string goes through
 * the sanitizer last.
 */
#include "RichTextToHtml.h"

#include "HtmlAllowList.h"
#include "HtmlEscape.h"
#include "HtmlSanitizer.h"

#include <QFileInfo>
#include <QHash>
#include <QTextBoundaryFinder>

namespace DocumentImporter {
namespace {

// Counted in graphemes: 200 may still be a heading, while 201 in large type stay an ordinary
// paragraph.
constexpr int maximumHeadingLength = 200;

bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

// The finder starts at 0 and returns -1 past the end, so "ab" yields 1, 2, -1 and counts 2, and
// empty text counts 0. A letter with a combining accent counts once.
int graphemeCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

// Matches parts of the format, so "{upper-roman}." and "{lower-alpha}." are ordered, while
// "{disc}" or a format it does not know gives a bullet list.
QString listKind(const TextList& innermost)
{
    const QString& format = innermost.markerFormat;
    const bool ordered = format.contains(QStringLiteral("decimal")) || format.contains(QStringLiteral("roman")) || format.contains(QStringLiteral("alpha"));
    return ordered ? QStringLiteral("ol") : QStringLiteral("ul");
}

// A list paragraph without the marker text a reader put in front of it, and
// without the white space after that marker. Text the writer typed stays,
// even when it looks like a marker ("Yes. Fine").
AttributedText listItemContent(const AttributedText& paragraph)
{
    int start = 0;
    while (start < paragraph.length() && paragraph.attributesAt(start).listMarker)
        ++start;
    // Without a marker the leading white space is the writer's own and stays.
    if (start > 0) {
        while (start < paragraph.length() && paragraph.string()[start].isSpace())
            ++start;
    }
    return paragraph.substring({start, paragraph.length() - start});
}

bool holdsAttachment(const AttributedText& paragraph)
{
    for (const AttributedText::Run& run : paragraph.runs()) {
        if (run.attributes.attachment)
            return true;
    }
    return false;
}

QString runsHTML(const AttributedText& text)
{
    QString html;
    for (const AttributedText::Run& run : text.runs())
        html += runHTML(run.attributes, run.range, text);
    return html;
}

// The suffix is compared in lower case, so "A.JPG" is image/jpeg; an unknown or absent suffix
// counts as PNG.
QString mediaType(const QString& fileName)
{
    static const QHash<QString, QString> types = {
        {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("gif"), QStringLiteral("image/gif")},
        {QStringLiteral("tif"), QStringLiteral("image/tiff")},
        {QStringLiteral("tiff"), QStringLiteral("image/tiff")},
        {QStringLiteral("webp"), QStringLiteral("image/webp")},
    };
    return types.value(QFileInfo(fileName).suffix().toLower(), QStringLiteral("image/png"));
}

void convertParagraph(RichTextConversion& state, const AttributedText& paragraph)
{
    const QList<TextList> lists = paragraph.isEmpty() ? QList<TextList>() : paragraph.attributesAt(0).textLists;
    if (!lists.isEmpty()) {
        const int depth = int(lists.size());
        const QString kind = listKind(lists.last());
        const int open = int(state.openLists.size());
        // With ul and ol open, a ul paragraph of depth 1 closes the ol here and then starts a
        // sibling item below.
        if (depth < open)
            state.closeLists(depth);
        // A list of the other kind right after one ends it, so that a
        // numbered list never runs on as bullets.
        if (depth <= open && state.openLists.at(depth - 1) != kind)
            state.closeLists(depth - 1);
        // True when an open list of this kind goes on; after a change of kind the size is depth -
        // 1 and the loop below opens the new list. The item stays open so that a deeper list can
        // nest in it.
        if (depth == state.openLists.size())
            state.output += QStringLiteral("</li><li>");
        // A jump of several levels opens a list and an item for each, all of this paragraph's
        // innermost kind.
        while (state.openLists.size() < depth) {
            state.output += u'<' + kind + QStringLiteral("><li>");
            state.openLists.append(kind);
        }
        state.output += QStringLiteral("<p>") + runsHTML(listItemContent(paragraph)) + QStringLiteral("</p>");
        return;
    }

    // Comes before the blank test, so that a blank paragraph still ends the lists although it
    // writes nothing itself.
    state.closeLists(0);
    const QString& string = paragraph.string();
    const bool blank = std::all_of(string.cbegin(), string.cend(), isSpaceOrTab);
    if (blank && !holdsAttachment(paragraph))
        return;
    const int level = headingLevel(paragraph, state.bodySize);
    const QString element = level == 0 ? QStringLiteral("p") : u'h' + QString::number(level);
    state.output += u'<' + element + u'>' + runsHTML(paragraph) + QStringLiteral("</") + element + u'>';
}

}  // namespace

void RichTextConversion::closeLists(int depth)
{
    // An open list holds one open item, so both tags close together, innermost first.
    while (openLists.size() > depth)
        output += QStringLiteral("</li></") + openLists.takeLast() + u'>';
}

double bodyFontSize(const AttributedText& text)
{
    QHash<double, qint64> totals;
    QList<double> sizesInOrder;  // so that a tie goes to the size met first
    text.enumerateAttribute<std::optional<TextFont>>({0, text.length()}, &TextAttributes::font,
        [&](const std::optional<TextFont>& font, TextRange range) {
            if (!font)
                return;
            if (!totals.contains(font->pointSize))
                sizesInOrder.append(font->pointSize);
            totals[font->pointSize] += range.length;
        });
    double body = 12.0;
    qint64 largest = 0;
    for (const double size : std::as_const(sizesInOrder)) {
        // Strictly greater, so with 500 characters each of 12 and 14 points the size met first
        // stays.
        if (totals.value(size) > largest) {
            largest = totals.value(size);
            body = size;
        }
    }
    return body;
}

int headingLevel(const AttributedText& paragraph, double bodySize)
{
    if (paragraph.isEmpty() || graphemeCount(paragraph.string()) > maximumHeadingLength)
        return 0;
    const std::optional<TextFont>& font = paragraph.attributesAt(0).font;
    if (!font)
        return 0;
    // The first character's font speaks for the paragraph. With a 12 point body, 21 points give
    // 1.75 and level 1, 17 give 1.42 and level 2, 14 give 1.17 and level 3, and 13 give 1.08 and
    // none. A body of 1 or less is not divided by.
    const double ratio = bodySize <= 1.0 ? font->pointSize : font->pointSize / bodySize;
    if (ratio >= 1.75)
        return 1;
    if (ratio >= 1.35)
        return 2;
    if (ratio >= 1.15)
        return 3;
    return 0;
}

QString runHTML(const TextAttributes& attributes, TextRange range, const AttributedText& text)
{
    if (attributes.attachment)
        return imageHTML(*attributes.attachment);

    // Escaping comes first; done after the replacements, it would turn the br tags into visible
    // text.
    QString html = HtmlEscape::text(text.string().mid(range.start, range.length));
    html.replace(QChar(0x2028), QStringLiteral("<br>")).remove(u'\n').replace(u'\t', u' ');
    if (html.isEmpty())
        return html;

    const bool bold = attributes.font && attributes.font->bold;
    const bool italic = attributes.font && attributes.font->italic;
    if (bold)
        html = QStringLiteral("<strong>") + html + QStringLiteral("</strong>");
    if (italic)
        html = QStringLiteral("<em>") + html + QStringLiteral("</em>");
    if (attributes.underlineStyle != 0 && attributes.link.isEmpty())
        html = QStringLiteral("<u>") + html + QStringLiteral("</u>");
    if (attributes.strikethroughStyle != 0)
        html = QStringLiteral("<s>") + html + QStringLiteral("</s>");
    // A link to an address a link may not have keeps its text only.
    if (!attributes.link.isEmpty() && HtmlAllowList::isSafeUrl(attributes.link, HtmlAllowList::UrlUse::Link))
        html = QStringLiteral("<a href=\"") + HtmlEscape::attribute(attributes.link) + QStringLiteral("\">") + html + QStringLiteral("</a>");
    if (attributes.twAnnotation)
        html = QStringLiteral("<span data-annotation=\"") + HtmlEscape::attribute(*attributes.twAnnotation) + QStringLiteral("\">") + html + QStringLiteral("</span>");
    if (attributes.twComment)
        html = QStringLiteral("<span data-comment>") + html + QStringLiteral("</span>");
    return html;
}

QString imageHTML(const TextAttachment& attachment)
{
    // The file name just picks the media type and is not written out; base64 needs no escaping
    // inside a quoted attribute.
    if (!attachment.contents)
        return {};
    return QStringLiteral("<img src=\"data:") + mediaType(attachment.preferredFileName) + QStringLiteral(";base64,")
        + QString::fromLatin1(attachment.contents->toBase64()) + QStringLiteral("\" alt=\"\">");
}

QString html(const AttributedText& text)
{
    RichTextConversion state;
    state.bodySize = bodyFontSize(text);
    for (const TextRange& range : text.paragraphRanges())
        convertParagraph(state, text.substring(range));
    state.closeLists(0);
    // Through the gate every importer's HTML passes: a link that would run
    // script or reach local files keeps its text and loses the link.
    return HtmlSanitizer::sanitize(state.output);
}

}  // namespace DocumentImporter
