/*
 * Builds HTML, or the texts of notes, from the XML events of a Word part. Run text gathers in the
 * open paragraph, writeRun() turns it into formatted HTML, and endParagraph() files the result in
 * a group that is flushed once the outermost paragraph has ended. flushParagraph() then chooses
 * list item, heading, quote or plain paragraph. In the notes part the same events fill an
 * attributed text per note instead, which a builder for the document takes in where the reference
 * stands. finish() comes last, as it closes what is still open.
 */
#include "DocxDocumentBuilder.h"

#include "DocxNames.h"
#include "HeadingFonts.h"
#include "HtmlAllowList.h"
#include "HtmlEscape.h"
#include "HtmlInputCharacters.h"
#include "InlineNote.h"
#include "RichTextToHtml.h"
#include "WordRunFonts.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace DocxImporter {
namespace {

// Stands for a line break inside run text, since a markup break put there would be escaped;
// writeRun() swaps it for one after escaping.
constexpr QChar lineSeparator = QChar(0x2028);
constexpr QChar nonBreakingHyphen = QChar(0x2011);
constexpr QChar softHyphen = QChar(0x00AD);
// Text boxes inside text boxes deeper than this run on in the deepest
// paragraph kept.
constexpr qsizetype maximumParagraphNesting = 16;

// Goes by the suffix alone; whatever is not listed, or has no suffix, is labelled PNG.
QString imageType(const QString& path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == u"jpg" || extension == u"jpeg")
        return QStringLiteral("image/jpeg");
    if (extension == u"gif")
        return QStringLiteral("image/gif");
    if (extension == u"tif" || extension == u"tiff")
        return QStringLiteral("image/tiff");
    if (extension == u"svg")
        return QStringLiteral("image/svg+xml");
    if (extension == u"webp")
        return QStringLiteral("image/webp");
    return QStringLiteral("image/png");
}

bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

std::optional<QChar> symbolCharacter(const QXmlStreamReader& xml)
{
    return wordSymbolCharacter(attribute(xml, "w:font").value_or(QString()), attribute(xml, "w:char").value_or(QString()));
}

// A note's runs as HTML. Inside a link its own links give way to their text:
// a link inside a link would end the one around it.
QString noteHtml(const AttributedText& note, bool insideLink)
{
    QString html;
    for (const AttributedText::Run& run : note.runs()) {
        if (insideLink && !run.attributes.link.isEmpty()) {
            TextAttributes attributes = run.attributes;
            attributes.link.clear();
            attributes.underlineStyle = 0;  // a link's underline is the link's
            html += DocumentImporter::runHTML(attributes, run.range, note);
        } else {
            html += DocumentImporter::runHTML(run.attributes, run.range, note);
        }
    }
    return html;
}

}  // namespace

// The notes are copied because each is taken out of the copy when its reference is written.
DocumentBuilder::DocumentBuilder(const Parts& parts, Part part, const Notes& notes)
    : m_parts(parts), m_part(part), m_documentNotes(notes)
{
}

// The order of the branches carries the nesting rules: tables, paragraphs and notes first, then
// what needs an open paragraph, then what needs an open run, and last the run's properties and
// content. A new element must go below the check for the state it depends on.
void DocumentBuilder::start(const QXmlStreamReader& xml, const QString& name)
{
    OpenParagraph& p = m_paragraph;
    if (name == u"w:tbl") {
        // A table inside an open paragraph, as in a text box, is only counted. Its rows and cells
        // write no markup, since the paragraph around it has not been written yet; its text still
        // arrives as paragraphs.
        if (m_inParagraph || m_boxTableDepth > 0) {
            ++m_boxTableDepth;
        } else {
            // What is open before the table ends before it.
            if (m_tableDepth == 0 && m_part == Part::Document) {
                flushDropCap();
                closeLists(0);
                m_out += u"<table><tbody>";
            }
            // Table markup is written at depth 1 only. A table inside a cell just raises the
            // depth, so its cells neither write tags nor clear what the outer cell has gathered.
            ++m_tableDepth;
        }
    } else if (m_boxTableDepth > 0 && (name == u"w:tr" || name == u"w:tc")) {
        return;
    } else if (name == u"w:tr") {
        if (m_tableDepth == 1 && m_part == Part::Document)
            m_out += u"<tr>";
    } else if (name == u"w:tc") {
        // What stood between the cells belongs to none: it goes with the
        // lists it opened.
        if (m_tableDepth == 1) {
            m_cellHTML.clear();
            m_openLists.clear();
        }
    } else if (name == u"w:p") {
        startParagraph();
    } else if (name == u"w:footnote" || name == u"w:endnote") {
        if (m_part == Part::Notes)
            startNote(xml);
    } else if (!m_inParagraph) {
        return;
    } else if (name == u"w:pStyle") {
        p.style = attribute(xml, "w:val");
    } else if (name == u"w:ilvl") {
        // A missing or unreadable level counts as 0, and the upper bound matters because
        // flushParagraph() opens one list for every level up to this one.
        p.numLevel = std::clamp(parseInteger(attribute(xml, "w:val").value_or(QString())).value_or(0), 0, deepestListLevel);
    } else if (name == u"w:numId") {
        p.numID = attribute(xml, "w:val");
    } else if (name == u"w:framePr") {
        // A frame without w:dropCap is an ordinary frame, not a drop cap.
        if (!p.inRun)
            p.dropCap = attribute(xml, "w:dropCap").value_or(QStringLiteral("none")) != u"none";
    } else if (name == u"w:outlineLvl") {
        if (!p.inRun)
            p.outlineLevel = parseInteger(attribute(xml, "w:val").value_or(QString()));
    } else if (name == u"w:hyperlink") {
        // A link inside a link ends the one around it, whose text stays.
        writeHyperlink();
        // The relationship wins; an id that names none falls back to the anchor. With neither,
        // linkHref stays empty and the text goes on as plain runs.
        const std::optional<QString> id = attribute(xml, "r:id");
        if (id && m_parts.relationships.contains(*id))
            p.linkHref = m_parts.relationships.value(*id);
        else if (const std::optional<QString> anchor = attribute(xml, "w:anchor"))
            p.linkHref = u'#' + *anchor;
        // Kept apart from linkHref: the text of a refused target is still gathered as a link's,
        // but writeHyperlink() then writes it without the link.
        p.linkKept = p.linkHref && HtmlAllowList::isSafeUrl(*p.linkHref, HtmlAllowList::UrlUse::Link);
        p.linkRuns.clear();
    } else if (name == u"w:r") {
        p.inRun = true;
        p.format = RunFormat();
        p.runText.clear();
    } else if (!p.inRun) {
        // Also stops the run properties inside a paragraph's own properties, which format the
        // paragraph mark: no run is open there, so their bold or italic does not reach the text.
        return;
    } else if (name == u"w:rPr") {
        p.inRunProps = true;
    } else if (p.inRunProps) {
        RunFormat& format = p.format;
        if (name == u"w:b") {
            format.bold = isOn(xml);
        } else if (name == u"w:i") {
            format.italic = isOn(xml);
        } else if (name == u"w:u") {
            // Unlike bold or italic this is not an on/off value: it names a line style, and a
            // missing one counts as "single".
            format.underline = attribute(xml, "w:val").value_or(QStringLiteral("single")) != u"none";
        } else if (name == u"w:strike" || name == u"w:dstrike") {
            format.strike = isOn(xml);
        } else if (name == u"w:highlight") {
            format.highlight = attribute(xml, "w:val").value_or(QStringLiteral("none")) != u"none";
        } else if (name == u"w:rFonts") {
            format.ownFonts = WordRunFonts::fromElement([&xml](const char* usual) { return attribute(xml, usual); });
        } else if (name == u"w:rStyle") {
            const std::optional<QString> id = attribute(xml, "w:val");
            const QString styleName = id ? m_parts.lowerStyleName(*id) : QString();
            format.styleFonts = m_parts.styleRunFonts(id);
            // Matches part of the name, so "intense emphasis" gives italic. A style only switches
            // formatting on, and a w:b or w:i read later in the same properties still overrides
            // it.
            if (styleName.contains(u"strong"))
                format.bold = true;
            if (styleName.contains(u"emphasis"))
                format.italic = true;
        }
    } else if (name == u"w:t") {
        p.inText = true;
    } else if (name == u"w:tab") {
        p.runText += u' ';
    } else if (name == u"w:br") {
        const std::optional<QString> type = attribute(xml, "w:type");
        // Page and column breaks carry another type and add nothing.
        if (!type || *type == u"textWrapping")
            p.runText += lineSeparator;
    } else if (name == u"w:noBreakHyphen") {
        p.runText += nonBreakingHyphen;
    } else if (name == u"w:softHyphen") {
        p.runText += softHyphen;
    } else if (name == u"w:sym") {
        if (const std::optional<QChar> character = symbolCharacter(xml))
            p.runText += *character;
    } else if (name == u"w:footnoteReference" || name == u"w:endnoteReference") {
        if (m_part == Part::Document) {
            // A note referred to again is not written again: a few
            // references must not multiply a large note.
            QHash<QString, AttributedText>& notes =
                name == u"w:footnoteReference" ? m_documentNotes.footnotes : m_documentNotes.endnotes;
            writeNote(notes.take(attribute(xml, "w:id").value_or(QString())));
        }
    } else if (name == u"a:blip") {
        const std::optional<QString> id = attribute(xml, "r:embed");
        if (id && m_parts.relationships.contains(*id))
            writeImage(m_parts.relationships.value(*id));
    }
}

// Mirrors start(): what start() only counted or skipped must be only counted or skipped here, or
// the depths drift apart.
void DocumentBuilder::end(const QString& name)
{
    OpenParagraph& p = m_paragraph;
    if (name == u"w:t") {
        p.inText = false;
    } else if (name == u"w:rPr") {
        p.inRunProps = false;
    } else if (name == u"w:r") {
        if (p.inRun)
            writeRun();
        p.inRun = false;
    } else if (name == u"w:hyperlink") {
        writeHyperlink();
    } else if (name == u"w:p") {
        endParagraph();
    } else if (name == u"w:footnote" || name == u"w:endnote") {
        endNote();
    } else if (m_boxTableDepth > 0) {
        // Inside a text box's table only the table's own end matters; the ends of its rows and
        // cells must not close those of a table around it.
        if (name == u"w:tbl")
            --m_boxTableDepth;
    } else if (name == u"w:tc") {
        if (m_tableDepth == 1 && m_part == Part::Document) {
            // The waiting drop cap and the open lists belong inside the cell, so both are finished
            // before it is written. An empty cell still gets an empty paragraph.
            flushDropCap();
            closeLists(0);
            m_out += u"<td>" + (m_cellHTML.isEmpty() ? QStringLiteral("<p></p>") : m_cellHTML) + u"</td>";
            m_cellHTML.clear();
        }
    } else if (name == u"w:tr") {
        if (m_tableDepth == 1 && m_part == Part::Document)
            m_out += u"</tr>";
    } else if (name == u"w:tbl") {
        if (--m_tableDepth == 0) {
            if (m_part == Part::Document)
                m_out += u"</tbody></table>";
            // Drops what was gathered between or after the cells, along with the lists it opened,
            // so that it does not reach the text after the table.
            m_cellHTML.clear();
            m_openLists.clear();
        }
        // Keeps an unmatched end from leaving the depth negative, which would make the next table
        // start at the wrong level.
        m_tableDepth = std::max(m_tableDepth, 0);
    }
}

void DocumentBuilder::characters(QStringView text)
{
    // Only text inside w:t counts; white space between elements and the text of other elements is
    // ignored.
    if (!m_inParagraph || !m_paragraph.inText)
        return;
    const OpenParagraph& p = m_paragraph;
    // Paragraph style, character style and the run's own fonts are combined in that order. The
    // run's properties must already have been read, as they are when they stand before its text.
    const WordRunFonts fonts = m_parts.paragraphRunFonts(p.style).under(p.format.styleFonts).under(p.format.ownFonts);
    m_paragraph.runText += fonts.text(text.toString());
}

QString DocumentBuilder::finish()
{
    // A drop cap at the very end has no paragraph to join and would otherwise be lost.
    flushDropCap();
    closeLists(0);
    return HtmlInputCharacters::asRead(m_out);
}

// A paragraph inside another (in a text box) leaves the outer one as it
// stands, and follows it once both have ended. Past the deepest nesting
// kept, it runs on in the paragraph it stands in, on a line of its own.
void DocumentBuilder::startParagraph()
{
    if (m_inParagraph) {
        // The open paragraph counts too: with 15 outer ones waiting, 16 are open, and the next one
        // runs on.
        if (m_outerParagraphs.size() + 1 >= maximumParagraphNesting) {
            OpenParagraph& p = m_paragraph;
            p.runText += lineSeparator;
            writeRun();
            // The inner runs will reset inRun, so the outer value is stacked here and restored by
            // endParagraph(). A non-empty stack also tells that function that a run-on paragraph
            // is the one ending.
            m_runOnInRun.append(p.inRun);
            p.inRun = false;
            return;
        }
        m_outerParagraphs.append(std::move(m_paragraph));
    }
    m_paragraph = OpenParagraph();
    // The place is reserved at the start, as an inner paragraph ends first. An outer paragraph
    // gets slot 0 and its text box's slot 1; slot 1 is filled first, yet the outer one is written
    // first.
    m_paragraph.slot = m_group.size();
    m_group.append(Paragraph());
    m_inParagraph = true;
}

void DocumentBuilder::endParagraph()
{
    if (!m_runOnInRun.isEmpty()) {
        m_paragraph.inRun = m_runOnInRun.takeLast();
        // Back in the interrupted run, whatever text follows the box begins on a new line.
        if (m_paragraph.inRun)
            m_paragraph.runText = lineSeparator;
        return;
    }
    if (!m_inParagraph)
        return;
    // Separates the paragraphs of a note; empty ones before its first text add nothing.
    if (m_part == Part::Notes && !m_noteText.isEmpty())
        m_noteText.append(u"\n", HeadingFonts::bodyAttributes());
    // Leaves m_paragraph moved from, so both ways out below give it a new value.
    m_group[m_paragraph.slot] = std::move(m_paragraph);
    if (!m_outerParagraphs.isEmpty()) {
        m_paragraph = m_outerParagraphs.takeLast();
        return;
    }
    m_paragraph = OpenParagraph();
    m_inParagraph = false;
    // Reached only when the outermost paragraph ends. In the notes part the group is simply
    // dropped, because the text has already gone to m_noteText.
    const QList<Paragraph> group = std::exchange(m_group, {});
    if (m_part == Part::Document) {
        for (const Paragraph& paragraph : group)
            flushParagraph(paragraph);
    }
}

void DocumentBuilder::startNote(const QXmlStreamReader& xml)
{
    // The separator lines above the notes are notes of their own kind.
    const QString type = attribute(xml, "w:type").value_or(QStringLiteral("normal"));
    // While there is no id, writeRun() and writeImage() discard what they are given, which is how
    // separators and notes without an id vanish.
    m_noteID.reset();
    if (type == u"normal")
        m_noteID = attribute(xml, "w:id");
    m_noteText = AttributedText();
}

void DocumentBuilder::endNote()
{
    if (!m_noteID)
        return;
    m_readNotes.insert(*std::exchange(m_noteID, std::nullopt),
                       InlineNote::footnote(std::exchange(m_noteText, AttributedText())));
}

// Every open list has an open item, and a nested list stands inside its parent's item, so item and
// list are closed in pairs from the innermost outwards. Going from 3 open lists to depth 1 closes
// two pairs and leaves the first item open.
void DocumentBuilder::closeLists(int depth)
{
    while (m_openLists.size() > depth)
        blockTarget() += u"</li></" + m_openLists.takeLast() + u'>';
}

void DocumentBuilder::writeRun()
{
    OpenParagraph& p = m_paragraph;
    // Emptied at once, since a run may be written in pieces: before a note, a picture or a nested
    // paragraph, and again at its end.
    const QString text = std::exchange(p.runText, QString());
    if (text.isEmpty())
        return;
    // In "wo", note, "rd", writeNote() has set the note apart from "wo". When "rd" arrives in the
    // same target with nothing written in between, the note is replaced by its form without the
    // space. Only the first text after a note decides this, so the record is dropped either way.
    if (p.noteSpace >= 0) {
        // A note inside a word: the word goes on right after it.
        QString& target = p.noteInLink ? p.linkRuns : p.runs;
        if (p.noteInLink == p.linkHref.has_value() && target.size() == p.noteEnd
            && InlineNote::insideWord(p.last, text.front()))
            target.replace(p.noteSpace, target.size() - p.noteSpace, p.noteWithoutSpace);
        p.noteSpace = -1;
        p.noteWithoutSpace.clear();
    }
    p.endsInSpace = text.back().isSpace() || text.back() == lineSeparator;
    p.last = text.back();
    if (m_part == Part::Notes) {
        if (m_noteID)
            m_noteText.append(text, noteAttributes());
        return;
    }
    const RunFormat& format = p.format;
    // Escaping comes first; the other way round the break's own tag would be escaped.
    QString html = HtmlEscape::text(text).replace(lineSeparator, QStringLiteral("<br>"));
    if (format.bold)
        html = u"<strong>" + html + u"</strong>";
    if (format.italic)
        html = u"<em>" + html + u"</em>";
    // Inside a link the underline is left to the link itself.
    if (format.underline && !p.linkHref)
        html = u"<u>" + html + u"</u>";
    if (format.strike)
        html = u"<s>" + html + u"</s>";
    if (format.highlight)
        html = u"<mark>" + html + u"</mark>";
    (p.linkHref ? p.linkRuns : p.runs) += html;
}

// Also runs when a link starts; with none open, linkRuns is empty and nothing is added. A kept
// link without any content is left out.
void DocumentBuilder::writeHyperlink()
{
    OpenParagraph& p = m_paragraph;
    if (p.linkKept && !p.linkRuns.isEmpty())
        p.runs += u"<a href=\"" + HtmlEscape::attribute(*p.linkHref) + u"\">" + p.linkRuns + u"</a>";
    else
        p.runs += p.linkRuns;
    p.linkHref.reset();
    p.linkKept = false;
    p.linkRuns.clear();
}

// A note stands where its reference does, set apart from a word before it.
void DocumentBuilder::writeNote(const AttributedText& note)
{
    // The text before the reference goes out first, so that endsInSpace and last describe what the
    // note really follows.
    writeRun();
    OpenParagraph& p = m_paragraph;
    const QString html = noteHtml(note, p.linkKept);
    if (html.isEmpty())
        return;
    QString& target = p.linkHref ? p.linkRuns : p.runs;
    p.noteSpace = -1;
    p.noteWithoutSpace.clear();
    // Both forms are prepared, because whether the word goes on after the note is known only when
    // the next text comes. The recorded start and end let writeRun() replace exactly this note.
    if (!p.endsInSpace) {
        p.noteSpace = target.size();
        p.noteWithoutSpace = html;
        target += noteHtml(InlineNote::setApart(note), p.linkKept);
    } else {
        target += html;
    }
    p.noteEnd = target.size();
    p.noteInLink = p.linkHref.has_value();
    // A second note right behind this one is therefore set apart as well.
    p.endsInSpace = false;
}

void DocumentBuilder::writeImage(const QString& target)
{
    QString path;
    const std::optional<QByteArray> bytes = packageFile(target, path);
    if (!bytes)
        return;
    // A picture of a type that can hold script goes as a missing one does.
    const QString sourceStart = u"data:" + imageType(path) + u";base64,";
    if (!HtmlAllowList::isSafeUrl(sourceStart, HtmlAllowList::UrlUse::Image))
        return;
    OpenParagraph& p = m_paragraph;
    // Puts the run's earlier text before the picture. Clearing last afterwards keeps a word from
    // being seen as running on across it.
    writeRun();
    p.endsInSpace = false;
    p.last = QChar();
    if (m_part == Part::Notes) {
        if (m_noteID) {
            // A note has no HTML yet, so the picture travels as an attachment on a placeholder
            // character.
            TextAttributes attributes = noteAttributes();
            attributes.attachment = std::make_shared<const TextAttachment>(TextAttachment{*bytes, QFileInfo(path).fileName()});
            m_noteText.append(QString(AttributedText::attachmentCharacter), attributes);
        }
        return;
    }
    p.runs += u"<img src=\"" + sourceStart + QString::fromLatin1(bytes->toBase64()) + u"\" alt=\"\">";
}

// Only entries of the package itself are read; a target outside it ("../x",
// a web address) names no entry and gives no picture.
std::optional<QByteArray> DocumentBuilder::packageFile(const QString& target, QString& path) const
{
    // A leading slash means the package root, anything else the word folder: "media/a.png" and
    // "/word/media/a.png" both give "word/media/a.png".
    path = target.startsWith(u'/') ? target.sliced(1) : u"word/" + target;
    return m_parts.zip ? m_parts.zip->data(path) : std::nullopt;
}

TextAttributes DocumentBuilder::noteAttributes() const
{
    const OpenParagraph& p = m_paragraph;
    TextAttributes attributes = HeadingFonts::bodyAttributes();
    // Relies on bodyAttributes() giving a font.
    attributes.font->bold = p.format.bold;
    attributes.font->italic = p.format.italic;
    attributes.underlineStyle = p.format.underline ? 1 : 0;
    attributes.strikethroughStyle = p.format.strike ? 1 : 0;
    attributes.link = p.linkHref.value_or(QString());
    return attributes;
}

// Writes a waiting drop cap as a paragraph of its own, for when no ordinary paragraph follows to
// take it in.
void DocumentBuilder::flushDropCap()
{
    if (!m_dropCap.isEmpty())
        blockTarget() += u"<p>" + std::exchange(m_dropCap, QString()) + u"</p>";
}

void DocumentBuilder::flushParagraph(const Paragraph& paragraph)
{
    // A drop cap is the first letter of the paragraph after it.
    if (paragraph.dropCap) {
        // With two drop caps in a row, the first becomes its own paragraph instead of being
        // overwritten.
        flushDropCap();
        m_dropCap = paragraph.runs;
        return;
    }
    QString& target = blockTarget();
    const QString runs = std::exchange(m_dropCap, QString()) + paragraph.runs;
    // A numId of 0 means no list. Otherwise the depth is the level plus one, so level 0 needs one
    // open list.
    if (paragraph.numID && *paragraph.numID != u"0") {
        const int depth = paragraph.numLevel + 1;
        const QString tag =
            m_parts.isOrderedList(*paragraph.numID, paragraph.numLevel) ? QStringLiteral("ol") : QStringLiteral("ul");
        // After items at levels 0 and 1 two lists are open. An item at level 0 has depth 1: the
        // inner list is closed, the sizes then match, and a new item starts in the outer list.
        if (depth < m_openLists.size())
            closeLists(depth);
        // A list of the other kind right after one ends it, so that a
        // numbered list never runs on as bullets.
        if (depth == m_openLists.size() && m_openLists.last() != tag)
            closeLists(depth - 1);
        if (depth == m_openLists.size())
            target += u"</li><li>";
        // Opens what is missing, each list inside the item before it. A jump from level 0 to level
        // 2 opens two lists, the first holding nothing but the second.
        while (m_openLists.size() < depth) {
            target += u'<' + tag + u"><li>";
            m_openLists.append(tag);
        }
        target += u"<p>" + runs + u"</p>";
        return;
    }
    // Comes before the blank check, so an empty paragraph between two lists also ends the first.
    closeLists(0);
    // Drops paragraphs with no content or only spaces and tabs. A line break or picture is markup
    // in the runs and keeps the paragraph.
    if (std::all_of(runs.cbegin(), runs.cend(), isSpaceOrTab))
        return;
    // The style's level comes first. Outline levels count from 0, so 2 gives a third-level
    // heading; above 5 there is no heading to match, and the paragraph stays ordinary.
    std::optional<int> level = m_parts.headingLevel(paragraph.style);
    if (!level && paragraph.outlineLevel && *paragraph.outlineLevel >= 0 && *paragraph.outlineLevel <= 5)
        level = *paragraph.outlineLevel + 1;
    if (level) {
        const QString number = QString::number(*level);
        target += u"<h" + number + u'>' + runs + u"</h" + number + u'>';
    } else if (paragraph.style && m_parts.lowerStyleName(*paragraph.style).contains(u"quote")) {
        target += u"<blockquote><p>" + runs + u"</p></blockquote>";
    } else {
        target += u"<p>" + runs + u"</p>";
    }
}

// The element's presence alone means on; only "0", "false" and "off", in any case, switch it off.
bool DocumentBuilder::isOn(const QXmlStreamReader& xml)
{
    const std::optional<QString> value = attribute(xml, "w:val");
    if (!value)
        return true;
    const QString lowered = value->toLower();
    return lowered != u"0" && lowered != u"false" && lowered != u"off";
}

}  // namespace DocxImporter
