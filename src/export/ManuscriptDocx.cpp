/*
 * Turns a laid-out manuscript into the bytes of a Word package by building each XML part as a
 * string and zipping the parts together. package drives the work: documentXML wraps the paragraphs
 * from bodyXML and closes the body with the section that carries the header, while bodyXML sends
 * text through runXML. Paragraphs refer to styles by id and sections refer to headers by
 * relationship id, so the ids in the body, the styles part and the relationship part must agree.
 * Lengths are in twentieths of a point unless noted.
 */
#include "ManuscriptDocx.h"

#include "Clock.h"
#include "ZipWriter.h"

using namespace Qt::StringLiterals;

namespace ManuscriptDocx {

namespace {

const QString declaration = u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"_s;
// The r prefix is needed by the header references in the document; without it their r:id would be
// unbound and the part ill-formed.
const QString wordNamespaces =
    u" xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""_s;
// A prefix only: the caller appends the last segment, such as styles. The core properties type has
// a different base and is spelled out where it is used.
const QString relationshipType = u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"_s;

// Width between the side margins, where the right tab of a title line stands. It must follow
// pageGeometryXML: 12240 - 2 * 1440 = 9360 for Letter, 11906 - 2 * 1440 = 9026 for A4.
int textWidth(bool letter)
{
    return letter ? 9360 : 9026;
}

// The ranges XML 1.0 allows. Control characters below U+0020 other than tab, line feed and
// carriage return fall outside, as do surrogates, U+FFFE and U+FFFF; a single one would make the
// whole part ill-formed.
bool isXmlCharacter(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// The rels files get their content type from the extension default, while the other parts are
// overridden by name, so a part added in package needs a line here as well.
QString contentTypesXML()
{
    const QString wordMain = u"application/vnd.openxmlformats-officedocument.wordprocessingml."_s;
    // Part names start with a slash here, unlike the entry names given to the zip writer.
    const auto override = [](const QString& part, const QString& type) {
        return u"<Override PartName=\""_s + part + u"\" ContentType=\""_s + type + u"\"/>"_s;
    };
    return declaration + u"<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"_s
           + override(u"/word/document.xml"_s, wordMain + u"document.main+xml"_s)
           + override(u"/word/styles.xml"_s, wordMain + u"styles+xml"_s)
           + override(u"/word/settings.xml"_s, wordMain + u"settings+xml"_s)
           + override(u"/word/header1.xml"_s, wordMain + u"header+xml"_s)
           + override(u"/word/header2.xml"_s, wordMain + u"header+xml"_s)
           + override(u"/docProps/core.xml"_s, u"application/vnd.openxmlformats-package.core-properties+xml"_s)
           + override(u"/docProps/app.xml"_s, u"application/vnd.openxmlformats-officedocument.extended-properties+xml"_s)
           + u"</Types>"_s;
}

// Inserts its arguments unescaped, so they must already be valid inside an attribute.
QString relationship(const QString& id, const QString& type, const QString& target)
{
    return u"<Relationship Id=\""_s + id + u"\" Type=\""_s + type + u"\" Target=\""_s + target + u"\"/>"_s;
}

// Relationships of the package itself: a reader finds the main document through these, not by its
// path. Targets are relative to the package root.
QString packageRelationshipsXML()
{
    return declaration + u"<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"_s
           + relationship(u"rId1"_s, relationshipType + u"officeDocument"_s, u"word/document.xml"_s)
           + relationship(u"rId2"_s,
                          u"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties"_s,
                          u"docProps/core.xml"_s)
           + relationship(u"rId3"_s, relationshipType + u"extended-properties"_s, u"docProps/app.xml"_s)
           + u"</Relationships>"_s;
}

// Targets are relative to the word folder, where document.xml lies. rIdHeader and rIdHeaderFirst
// are the ids documentXML writes into its header references; styles and settings are found by
// type, so the body names neither id.
QString documentRelationshipsXML()
{
    return declaration + u"<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"_s
           + relationship(u"rIdStyles"_s, relationshipType + u"styles"_s, u"styles.xml"_s)
           + relationship(u"rIdSettings"_s, relationshipType + u"settings"_s, u"settings.xml"_s)
           + relationship(u"rIdHeader"_s, relationshipType + u"header"_s, u"header1.xml"_s)
           + relationship(u"rIdHeaderFirst"_s, relationshipType + u"header"_s, u"header2.xml"_s)
           + u"</Relationships>"_s;
}

QString appXML()
{
    return declaration
           + u"<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">"
             "<Application>Tarnwicket</Application></Properties>"_s;
}

// The links argument takes elements that must stand between the name and the paragraph properties,
// such as basedOn and next, because the schema fixes the order of a style's children. A style with
// run properties has to be written out in full, as the headings are.
QString style(const QString& id, const QString& name, const QString& links, const QString& paragraph)
{
    return u"<w:style w:type=\"paragraph\" w:styleId=\""_s + id + u"\"><w:name w:val=\""_s + name + u"\"/>"_s + links
           + u"<w:pPr>"_s + paragraph + u"</w:pPr></w:style>"_s;
}

// Must come first within the paragraph properties, which is why bodyXML begins each property
// string with it.
QString pStyle(const QString& id)
{
    return u"<w:pStyle w:val=\""_s + id + u"\"/>"_s;
}

}  // namespace

QString escape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A valid pair encodes a character from U+10000 up, all of which XML allows, so both
        // halves are copied and the index skips the second.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
            continue;
        }
        // A surrogate that gets this far has no partner and is dropped. Anything else is a whole
        // character in one code unit, so the range check is exact.
        if (c.isSurrogate() || !isXmlCharacter(c.unicode()))
            continue;
        switch (c.unicode()) {
        case u'&': out += "&amp;"_L1; break;
        case u'<': out += "&lt;"_L1; break;
        case u'>': out += "&gt;"_L1; break;
        case u'"': out += "&quot;"_L1; break;
        default: out += c;
        }
    }
    return out;
}

// 12240 by 15840 is 8.5 by 11 in, 11906 by 16838 is A4, and 1440 is 1 in. The section paragraph
// and the final section both use this, which gives a novel's title page and its body the same
// paper.
QString pageGeometryXML(bool letter)
{
    return u"<w:pgSz w:w=\"%1\" w:h=\"%2\"/>"_s.arg(letter ? 12240 : 11906).arg(letter ? 15840 : 16838)
           + u"<w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\""
             " w:footer=\"720\" w:gutter=\"0\"/>"_s;
}

// One run becomes one w:r whose text is cut at line breaks and tabs, since Word takes those as
// elements rather than characters. The text "a", newline, "b" gives a text element, a break and a
// second text element. Empty text gives an empty string, not an empty run.
QString runXML(const ManuscriptRun& run, const ManuscriptSettings& settings)
{
    QString properties;
    // The schema fixes the order of these properties: bold, italic, strike, underline. The Cs
    // twins apply the format to complex scripts too.
    if (run.bold)
        properties += "<w:b/><w:bCs/>"_L1;
    if (run.italic && !settings.underlineItalics)
        properties += "<w:i/><w:iCs/>"_L1;
    if (run.strike)
        properties += "<w:strike/>"_L1;
    // One test covers both causes, so text that is both underlined and italic still gets a single
    // underline element.
    if (run.underline || (run.italic && settings.underlineItalics))
        properties += "<w:u w:val=\"single\"/>"_L1;

    QString content;
    QString collected;
    const auto flush = [&] {
        // Without xml:space, spaces at the edges of a piece could be lost, and words on either
        // side of a format change would run together.
        if (!collected.isEmpty())
            content += u"<w:t xml:space=\"preserve\">"_s + escape(collected) + u"</w:t>"_s;
        collected.clear();
    };
    for (const QChar c : run.text) {
        if (c == u'\n') {
            flush();
            content += "<w:br/>"_L1;
        } else if (c == u'\t') {
            flush();
            content += "<w:tab/>"_L1;
        } else {
            collected += c;
        }
    }
    // Writes the text after the last break or tab; a run with neither is written only here.
    flush();
    if (content.isEmpty())
        return {};
    return u"<w:r>"_s + (properties.isEmpty() ? QString() : u"<w:rPr>"_s + properties + u"</w:rPr>"_s) + content
           + u"</w:r>"_s;
}

// A page break writes nothing itself and is carried to the next block as a paragraph property; the
// other kinds give one paragraph each. Every case adds its properties in schema order: style,
// keepNext, pageBreakBefore, tabs, spacing, alignment, section. A new property has to be slotted
// into that order, as Word may reject a document that breaks it.
QString bodyXML(const ManuscriptDocument& document, bool letter)
{
    using Kind = ManuscriptBlock::Kind;
    const QString centre = u"<w:jc w:val=\"center\"/>"_s;
    const QString breakBefore = u"<w:pageBreakBefore/>"_s;
    QString xml;
    bool pendingBreak = false;
    const auto runs = [&](const ManuscriptRuns& list) {
        QString out;
        for (const ManuscriptRun& run : list)
            out += runXML(run, document.settings);
        return out;
    };
    const auto paragraph = [&](const QString& properties, const QString& content) {
        xml += u"<w:p><w:pPr>"_s + properties + u"</w:pPr>"_s + content + u"</w:p>"_s;
    };
    for (const ManuscriptBlock& block : document.blocks) {
        const QString broken = pendingBreak ? breakBefore : QString();
        switch (block.kind) {
        case Kind::pageBreak:
            pendingBreak = true;
            // Skips the reset below the switch, so the flag reaches the next block. Several breaks
            // in a row act as one, and a break with nothing after it leaves no trace.
            continue;
        case Kind::titleLine: {
            QString properties = pStyle(u"TitleLine"_s);
            if (block.keepNext)
                properties += "<w:keepNext/>"_L1;
            properties += broken;
            // A tab stop at the right edge of the text, paired with the tab put before rightText
            // below, sets that text flush right.
            if (!block.rightText.isEmpty())
                properties += u"<w:tabs><w:tab w:val=\"right\" w:pos=\"%1\"/></w:tabs>"_s.arg(textWidth(letter));
            // Line spacing is in 240ths of a line, so 480 is double; it overrides the single
            // spacing of the TitleLine style.
            if (block.doubleSpaced)
                properties += "<w:spacing w:after=\"0\" w:line=\"480\" w:lineRule=\"auto\"/>"_L1;
            if (block.centered)
                properties += centre;
            QString content = runs(block.runs);
            if (!block.rightText.isEmpty())
                content += runXML(ManuscriptRun::plain(u"\t"_s + block.rightText), document.settings);
            paragraph(properties, content);
            break;
        }
        case Kind::heading:
            paragraph(pStyle(u"Heading1"_s) + broken, runs(block.runs));
            break;
        case Kind::paragraph:
            // Centred text takes NoIndent because the first-line indent of Normal would push its
            // first line off centre.
            paragraph(pStyle(block.centered ? u"NoIndent"_s : u"Normal"_s)
                          + (block.keepNext ? u"<w:keepNext/>"_s : QString()) + broken
                          + (block.centered ? centre : QString()),
                      runs(block.runs));
            break;
        case Kind::blank:
            paragraph(pStyle(u"NoIndent"_s) + broken, {});
            break;
        case Kind::scene:
            paragraph(pStyle(u"SceneBreak"_s) + broken,
                      runXML(ManuscriptRun::plain(document.settings.sceneBreak), document.settings));
            break;
        case Kind::section:
            // Section properties inside a paragraph end the section at that paragraph. This one
            // names no header, so the pages up to here show none, and the next section opens on a
            // new page by default.
            paragraph(pStyle(u"NoIndent"_s) + u"<w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/><w:sectPr>"_s
                          + pageGeometryXML(letter) + u"</w:sectPr>"_s,
                      {});
            break;
        }
        pendingBreak = false;
    }
    return xml;
}

// Section properties placed directly in the body govern all text after the last section paragraph,
// or the whole document if there is none.
QString documentXML(const ManuscriptDocument& document, bool letter)
{
    const QString header = u"<w:headerReference w:type=\"default\" r:id=\"rIdHeader\"/>"_s;
    // A novel's numbered section starts at 1, so the title page ahead of it is not counted. A
    // story relies on titlePg instead: it switches on a separate first-page header, the empty one,
    // and the header with the number begins on page 2.
    const QString sectionProperties =
        document.kind == ManuscriptSettings::Kind::novel
            ? header + pageGeometryXML(letter) + u"<w:pgNumType w:start=\"1\"/>"_s
            : header + u"<w:headerReference w:type=\"first\" r:id=\"rIdHeaderFirst\"/>"_s + pageGeometryXML(letter)
                  + u"<w:titlePg/>"_s;
    return declaration + u"<w:document"_s + wordNamespaces + u"><w:body>"_s + bodyXML(document, letter) + u"<w:sectPr>"_s
           + sectionProperties + u"</w:sectPr></w:body></w:document>"_s;
}

// Level 1 is the chapter title: centred, not bold, with 480 (24 pt) below it. Levels above 1 are
// bold and flush left with 240 (12 pt) above. Outline levels count from 0, so Heading1 gets 0;
// Word's navigation pane is built from them.
QString headingStyleXML(int level)
{
    const bool first = level == 1;
    // Each arg call fills the lowest number still present, so the calls must stay in the order %1
    // to %6. The first one fills both places where %1 stands.
    return u"<w:style w:type=\"paragraph\" w:styleId=\"Heading%1\"><w:name w:val=\"heading %1\"/>"
           "<w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:qFormat/><w:pPr><w:keepNext/><w:keepLines/>"
           "<w:spacing w:before=\"%2\" w:after=\"%3\" w:line=\"480\" w:lineRule=\"auto\"/><w:ind w:firstLine=\"0\"/>"
           "<w:jc w:val=\"%4\"/><w:outlineLvl w:val=\"%5\"/></w:pPr><w:rPr>%6<w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/>"
           "</w:rPr></w:style>"_s.arg(level)
        .arg(first ? 0 : 240)
        .arg(first ? 480 : 0)
        .arg(first ? u"center"_s : u"left"_s)
        .arg(level - 1)
        .arg(first ? QString() : u"<w:b/><w:bCs/>"_s);
}

// The defaults set the font, 12 pt type (24 half-points) and double spacing. Normal adds a
// first-line indent of 720, half an inch, and the other styles are based on it, so each one that
// must not indent has to set the indent back to 0.
QString stylesXML(const ManuscriptSettings& settings)
{
    // The raw value of the setting is written as the font's name, so it has to be a name Word
    // knows.
    const QString font = escape(ManuscriptSettings::rawValue(settings.font));
    const QString basedOnNormal = u"<w:basedOn w:val=\"Normal\"/>"_s;
    return declaration + u"<w:styles"_s + wordNamespaces + u"><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\""_s
           + font + u"\" w:hAnsi=\""_s + font + u"\" w:eastAsia=\""_s + font + u"\" w:cs=\""_s + font
           + u"\"/><w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/><w:lang w:val=\"en-US\"/></w:rPr></w:rPrDefault>"
             "<w:pPrDefault><w:pPr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"480\" w:lineRule=\"auto\"/></w:pPr>"
             "</w:pPrDefault></w:docDefaults>"_s
           + u"<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/><w:qFormat/>"
             "<w:pPr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"480\" w:lineRule=\"auto\"/>"
             "<w:ind w:firstLine=\"720\"/></w:pPr></w:style>"_s
           + style(u"NoIndent"_s, u"No Indent"_s, basedOnNormal, u"<w:ind w:firstLine=\"0\"/>"_s)
           + style(u"SceneBreak"_s, u"Scene Break"_s, basedOnNormal + u"<w:next w:val=\"Normal\"/>"_s,
                   u"<w:ind w:firstLine=\"0\"/><w:jc w:val=\"center\"/>"_s)
           + style(u"TitleLine"_s, u"Title Page Line"_s, basedOnNormal,
                   u"<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/><w:ind w:firstLine=\"0\"/>"_s)
           + headingStyleXML(1) + headingStyleXML(2) + headingStyleXML(3)
           + style(u"Header"_s, u"header"_s, basedOnNormal,
                   u"<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/><w:ind w:firstLine=\"0\"/>"_s)
           + u"</w:styles>"_s;
}

// Nothing in it varies, so the text is built on the first call and the reference stays valid
// afterwards. Mode 15 keeps current Word from opening the file in compatibility mode.
const QString& settingsXML()
{
    static const QString xml =
        declaration + u"<w:settings"_s + wordNamespaces
        + u"><w:defaultTabStop w:val=\"720\"/><w:characterSpacingControl w:val=\"doNotCompress\"/><w:compat>"
          "<w:compatSetting w:name=\"compatibilityMode\" w:uri=\"http://schemas.microsoft.com/office/word\" w:val=\"15\"/>"
          "</w:compat></w:settings>"_s;
    return xml;
}

// Holds one empty paragraph because a header needs at least one block element. It is packaged for
// a novel too, where no section refers to it.
const QString& firstPageHeaderXML()
{
    static const QString xml =
        declaration + u"<w:hdr"_s + wordNamespaces + u"><w:p><w:pPr><w:pStyle w:val=\"Header\"/></w:pPr></w:p></w:hdr>"_s;
    return xml;
}

// The number is a PAGE field in its long form: begin, instruction, separator, stored result, end.
// Word works out the number for each page, and the 2 is just the result held until then. No space
// is added before the field, so headerText must bring its own.
QString headerXML(const QString& headerText)
{
    return declaration + u"<w:hdr"_s + wordNamespaces
           + u"><w:p><w:pPr><w:pStyle w:val=\"Header\"/><w:jc w:val=\"right\"/></w:pPr>"
             "<w:r><w:t xml:space=\"preserve\">"_s
           + escape(headerText)
           + u"</w:t></w:r><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
             "<w:r><w:instrText xml:space=\"preserve\"> PAGE </w:instrText></w:r>"
             "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>2</w:t></w:r>"
             "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p></w:hdr>"_s;
}

// One time serves as both created and modified, so the two are equal. Converting to UTC first is
// what makes Qt append the Z.
QString corePropertiesXML(const QString& title, const QString& author)
{
    const QString stamp = Clock::current().now().toUTC().toString(Qt::ISODate);  // whole seconds, "Z"
    return declaration
           + u"<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\""
             " xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\""
             " xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
             "<dc:title>"_s
           + escape(title) + u"</dc:title><dc:creator>"_s + escape(author)
           + u"</dc:creator><dcterms:created xsi:type=\"dcterms:W3CDTF\">"_s + stamp
           + u"</dcterms:created><dcterms:modified xsi:type=\"dcterms:W3CDTF\">"_s + stamp
           + u"</dcterms:modified></cp:coreProperties>"_s;
}

// Entry names must match the part names in contentTypesXML and the targets in the two relationship
// parts, or Word cannot find its way through the package. The paper choice reaches only the
// document part.
QByteArray package(const ManuscriptDocument& document, bool letter)
{
    ZipWriter zip;
    zip.addText(u"[Content_Types].xml"_s, contentTypesXML());
    zip.addText(u"_rels/.rels"_s, packageRelationshipsXML());
    zip.addText(u"word/document.xml"_s, documentXML(document, letter));
    zip.addText(u"word/styles.xml"_s, stylesXML(document.settings));
    zip.addText(u"word/settings.xml"_s, settingsXML());
    zip.addText(u"word/_rels/document.xml.rels"_s, documentRelationshipsXML());
    zip.addText(u"word/header1.xml"_s, headerXML(document.headerText));
    zip.addText(u"word/header2.xml"_s, firstPageHeaderXML());
    zip.addText(u"docProps/core.xml"_s, corePropertiesXML(document.title, document.author));
    zip.addText(u"docProps/app.xml"_s, appXML());
    return zip.finish().bytes;
}

}  // namespace ManuscriptDocx
