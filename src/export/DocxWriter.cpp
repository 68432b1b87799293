/*
 * Builds each part of a Word package as an XML string and packs them into one zip. The way in is
 * writeDocx(), which has docxPackage() strip the private markup, convert the body, look up the
 * style's preset and add the parts, and then saves the bytes. The parts hang together by fixed
 * names: part paths, relationship ids, style ids and numbering ids are each written in one place
 * and referred to in another, so a renamed one must change in both. Lengths in the XML are mostly
 * twentieths of a point, 1440 to the inch.
 */
#include "DocxWriter.h"

#include "AtomicFile.h"
#include "CommentStripping.h"
#include "ExportOptions.h"
#include "WMLBodyParser.h"
#include "ZipWriter.h"

#include <QStringList>

namespace {

const QString declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>");
const QString wordNamespace = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString relationshipTypes = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");

// The two defaults go by file extension and cover the .rels parts; the overrides name the other
// three by path. These paths start with a slash, while docxPackage() adds the same parts without
// one. A part added there with a content type of its own needs an override here too.
QString contentTypesXML()
{
    return QStringList{
        declaration,
        QStringLiteral("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"),
        QStringLiteral("<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"),
        QStringLiteral("<Default Extension=\"xml\" ContentType=\"application/xml\"/>"),
        QStringLiteral("<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"),
        QStringLiteral("<Override PartName=\"/word/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"),
        QStringLiteral("<Override PartName=\"/word/numbering.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml\"/>"),
        QStringLiteral("</Types>"),
    }.join(u'\n');
}

// The type is only the last segment of the type address: "styles" is appended to the shared
// prefix. A target is resolved against the folder of the part that owns the relationships, so
// "styles.xml" given for word/document.xml means word/styles.xml.
QString relationship(const QString& id, const QString& type, const QString& target)
{
    return QStringLiteral("<Relationship Id=\"") + id + QStringLiteral("\" Type=\"") + relationshipTypes + type +
           QStringLiteral("\" Target=\"") + target + QStringLiteral("\"/>");
}

QString relationships(const QStringList& entries)
{
    return QStringList{declaration,
                       QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">")}
               .join(u'\n') +
           u'\n' + entries.join(u'\n') + QStringLiteral("\n</Relationships>");
}

}  // namespace

// Word picks the font by the kind of character, so the family is named for all four kinds. With
// the first two alone, complex-script and East Asian text would fall back to another font.
QString wordRunFonts(const QString& family)
{
    return QStringLiteral("<w:rFonts w:ascii=\"") + family + QStringLiteral("\" w:hAnsi=\"") + family +
           QStringLiteral("\" w:cs=\"") + family + QStringLiteral("\" w:eastAsia=\"") + family + QStringLiteral("\"/>");
}

QString wordHeadingStyle(int level, const WordPreset& preset)
{
    // Levels count from 1 and the list from 0, and levels past the end of the list share its last
    // size. With four sizes, level 6 gives min(6, 4) - 1 = 3, the fourth. The sizes are in half
    // points, as w:sz wants them: 32 is 16 pt.
    const QString size = QString::number(preset.headingSizes[std::min<qsizetype>(level, preset.headingSizes.size()) - 1]);
    const QString pageBreak = level == 1 && preset.chapterBreaks ? QStringLiteral("<w:pageBreakBefore/>") : QString();
    // Left is written out because headings are based on Normal, which may be justified; without it
    // they would inherit that.
    const QString alignment = preset.headingsCentered ? QStringLiteral("<w:jc w:val=\"center\"/>")
                                                      : QStringLiteral("<w:jc w:val=\"left\"/>");
    const QString bold = preset.headingsBold ? QStringLiteral("<w:b/>") : QStringLiteral("<w:b w:val=\"0\"/>");
    // Only level 6 is set in italics, and not when the preset puts headings in capitals.
    const QString italic = level == 6 && !preset.headingsUppercase ? QStringLiteral("<w:i/>") : QString();
    const QString caps = preset.headingsUppercase ? QStringLiteral("<w:caps/>") : QString();
    // Each arg() binds to the literal right before it, so the numbers never touch the joined
    // pieces, such as the font name. The first-line indent of 0 cancels the one Normal may carry.
    // Level 1 has no space before it, the others 240 (12 pt). The outline level counts from 0, so
    // Heading1 has 0.
    return QStringLiteral("<w:style w:type=\"paragraph\" w:styleId=\"Heading%1\"><w:name w:val=\"heading %1\"/>"
                          "<w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:pPr><w:keepNext/>")
               .arg(level) +
           pageBreak +
           QStringLiteral("<w:spacing w:before=\"%1\" w:after=\"160\" w:line=\"240\" w:lineRule=\"auto\"/>")
               .arg(level == 1 ? 0 : 240) +
           QStringLiteral("<w:ind w:firstLine=\"0\"/>") + alignment +
           QStringLiteral("<w:outlineLvl w:val=\"%1\"/></w:pPr><w:rPr>").arg(level - 1) +
           wordRunFonts(preset.headingFont) + bold + italic + caps +
           QStringLiteral("<w:sz w:val=\"%1\"/><w:szCs w:val=\"%1\"/></w:rPr></w:style>").arg(size);
}

QString wordStylesXML(const WordPreset& preset)
{
    QString styles = declaration + QStringLiteral("\n<w:styles xmlns:w=\"") + wordNamespace +
                     QStringLiteral("\">\n<w:docDefaults><w:rPrDefault><w:rPr>");
    // The size appears twice because w:szCs sets it for complex scripts. With the "auto" rule,
    // line spacing counts in 240ths of a line: 360 is one and a half lines.
    styles += wordRunFonts(preset.bodyFont) +
              QStringLiteral("<w:sz w:val=\"%1\"/><w:szCs w:val=\"%1\"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr>"
                             "<w:spacing w:after=\"%2\" w:line=\"%3\" w:lineRule=\"auto\"/></w:pPr></w:pPrDefault>"
                             "</w:docDefaults>\n<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\">"
                             "<w:name w:val=\"Normal\"/><w:qFormat/><w:pPr>")
                  .arg(preset.bodySize)
                  .arg(preset.spaceAfter)
                  .arg(preset.lineSpacing);
    // Justification and indent belong to Normal rather than to the document defaults. The styles
    // based on it inherit both, so headings undo the two and the quote undoes the indent.
    if (preset.justify)
        styles += QStringLiteral("<w:jc w:val=\"both\"/>");
    if (preset.firstLineIndent > 0)
        styles += QStringLiteral("<w:ind w:firstLine=\"%1\"/>").arg(preset.firstLineIndent);
    styles += QStringLiteral("</w:pPr></w:style>\n");
    QStringList headings;
    for (int level = 1; level <= 6; ++level)
        headings.append(wordHeadingStyle(level, preset));
    styles += headings.join(u'\n');
    // The quote sets no alignment, so it is justified when Normal is. 720 is half an inch on
    // either side.
    styles += QStringLiteral("\n<w:style w:type=\"paragraph\" w:styleId=\"Quote\"><w:name w:val=\"Quote\"/>"
                             "<w:basedOn w:val=\"Normal\"/><w:pPr><w:ind w:left=\"720\" w:right=\"720\" "
                             "w:firstLine=\"0\"/></w:pPr><w:rPr><w:i/></w:rPr></w:style>\n</w:styles>");
    return styles;
}

// Any kind but 0 gives numbers. Markers repeat every three levels, so the fourth looks like the
// first again. For numbers, i = 4 gives lowerLetter, the text "%5." and a left indent of 3600;
// Word puts the fifth level's current number in place of "%5". The hanging indent sets the marker
// 360 to the left of the text.
QString wordNumberingLevels(int kind)
{
    static const QString bullets[] = {QStringLiteral("\u2022"), QStringLiteral("\u25E6"), QStringLiteral("\u25AA")};
    static const QString formats[] = {QStringLiteral("decimal"), QStringLiteral("lowerLetter"),
                                      QStringLiteral("lowerRoman")};
    QString levels;
    for (int i = 0; i < 9; ++i) {
        const QString format = kind == 0 ? QStringLiteral("bullet") : formats[i % 3];
        const QString text = kind == 0 ? bullets[i % 3] : QStringLiteral("%") + QString::number(i + 1) + u'.';
        // Built by joining: the level text itself holds "%1"-like markers.
        levels += QStringLiteral("<w:lvl w:ilvl=\"") + QString::number(i) +
                  QStringLiteral("\"><w:start w:val=\"1\"/><w:numFmt w:val=\"") + format +
                  QStringLiteral("\"/><w:lvlText w:val=\"") + text +
                  QStringLiteral("\"/><w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"") + QString::number(720 * (i + 1)) +
                  QStringLiteral("\" w:hanging=\"360\"/></w:pPr></w:lvl>");
    }
    return levels;
}

// Depends on no preset, so one string serves every export, and the reference stays valid until the
// program ends. The abstract lists must come before the numberings that use them. Numberings start
// at 1, one above their abstract list, because a w:numId of 0 means no numbering in Word.
const QString& wordNumberingXML()
{
    static const QString numbering =
        declaration + QStringLiteral("\n<w:numbering xmlns:w=\"") + wordNamespace +
        QStringLiteral("\">\n<w:abstractNum w:abstractNumId=\"0\">") + wordNumberingLevels(0) +
        QStringLiteral("</w:abstractNum>\n<w:abstractNum w:abstractNumId=\"1\">") + wordNumberingLevels(1) +
        QStringLiteral("</w:abstractNum>\n<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>\n"
                       "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"1\"/></w:num>\n</w:numbering>");
    return numbering;
}

// The body must already be WordprocessingML, since it goes in unescaped. It is joined on outside
// the literal that arg() fills, so a "%1" in the writer's text stays as typed. The section
// properties have to be the last child of w:body; there they set page size and margins for the
// whole document.
QString wordDocumentXML(const QString& body, const WordPreset& preset, PaperSize paper)
{
    return declaration + QStringLiteral("\n<w:document xmlns:w=\"") + wordNamespace +
           QStringLiteral("\">\n<w:body>\n") + body +
           QStringLiteral("\n<w:sectPr><w:pgSz w:w=\"%1\" w:h=\"%2\"/><w:pgMar w:top=\"%3\" w:right=\"%4\" "
                          "w:bottom=\"%5\" w:left=\"%6\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/>"
                          "</w:sectPr>\n</w:body>\n</w:document>")
               .arg(PaperSizes::widthTwips(paper))
               .arg(PaperSizes::heightTwips(paper))
               .arg(preset.margins.top)
               .arg(preset.margins.right)
               .arg(preset.margins.bottom)
               .arg(preset.margins.left);
}

DocxPackage docxPackage(const QString& bodyHTML, const ExportOptions& options)
{
    // Stripping comes before conversion, while comments and annotations can still be told by their
    // HTML attributes.
    const QString body = WMLBodyParser::convert(stripCommentsAndAnnotations(bodyHTML));
    const WordPreset preset = ExportStyles::wordPreset(options.style);
    ZipWriter zip;
    zip.addText(QStringLiteral("[Content_Types].xml"), contentTypesXML());
    zip.addText(QStringLiteral("_rels/.rels"),
                relationships({relationship(QStringLiteral("rId1"), QStringLiteral("officeDocument"),
                                            QStringLiteral("word/document.xml"))}));
    // Relationship ids count only within their own .rels part, so rId1 here does not clash with
    // rId1 in the package's relationships.
    zip.addText(QStringLiteral("word/_rels/document.xml.rels"),
                relationships({relationship(QStringLiteral("rId1"), QStringLiteral("styles"), QStringLiteral("styles.xml")),
                               relationship(QStringLiteral("rId2"), QStringLiteral("numbering"),
                                            QStringLiteral("numbering.xml"))}));
    zip.addText(QStringLiteral("word/styles.xml"), wordStylesXML(preset));
    zip.addText(QStringLiteral("word/numbering.xml"), wordNumberingXML());
    zip.addText(QStringLiteral("word/document.xml"), wordDocumentXML(body, preset, options.paper));
    // The zip's error is read once, here, and handed on beside the bytes; callers ask ok() before
    // using them.
    const ZipWriter::Result result = zip.finish();
    return {result.bytes, result.error};
}

// An empty return means the file was written. A package that could not be built returns its reason
// before the destination is touched.
QString writeDocx(const QString& title, const QString& bodyHTML, const ExportOptions& options,
                  const QString& destination)
{
    Q_UNUSED(title);  // a Word export carries no document properties
    const DocxPackage package = docxPackage(bodyHTML, options);
    if (!package.ok())
        return package.error;
    return AtomicFile::write(destination, package.bytes).error;
}
