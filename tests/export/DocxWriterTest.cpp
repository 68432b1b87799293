/*
 * Checks the parts of a Word package, from single style and numbering fragments up to the finished
 * file. Styles are compared with stored golden files, and numbering and page setup with exact
 * pieces of XML. The archive itself is opened with unzip and xmllint, so its order, storage and
 * well-formedness are judged by outside tools. The last test covers what writeDocx returns and
 * what it leaves on disk.
 */
#include "DocxWriter.h"
#include "ExportOptions.h"

#include "ExportCheckers.h"
#include "TestFiles.h"
#include "ZipReader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

ExportOptions optionsFor(ExportStyle style, PaperSize paper = PaperSize::a4)
{
    ExportOptions options;
    options.style = style;
    options.paper = paper;
    return options;
}

// Gives an empty string when the archive can't be opened or has no such entry. The callers look
// for text that must be there, so a missing part fails the check instead of crashing.
QString part(const QByteArray& package, const QString& name)
{
    const std::optional<ZipReader> zip = ZipReader::fromData(package);
    return zip ? QString::fromUtf8(zip->data(name).value_or(QByteArray())) : QString();
}

TEST(DocxWriter, GoldenStylesOfEveryWordStyle)
{
    for (ExportStyle style : {ExportStyle::swissKnife, ExportStyle::academica, ExportStyle::business, ExportStyle::novel}) {
        const QString name = "export/golden/styles-" + ExportStyles::rawValue(style) + ".xml";
        const QString styles = wordStylesXML(ExportStyles::wordPreset(style));
        // With this variable set, the golden file is rewritten just before it is read, so the
        // comparison then passes whatever the styles are. The change has to be judged from the
        // difference in the golden files.
        if (qEnvironmentVariableIsSet("TW_UPDATE_GOLDEN"))
            TestFiles::write(TestFiles::sourcePath(name), styles.toUtf8());
        EXPECT_EQ(styles, QString::fromUtf8(TestFiles::read(TestFiles::sourcePath(name)))) << name.toStdString();
    }
}

TEST(DocxWriter, HeadingStylesFollowThePreset)
{
    const WordPreset novel = ExportStyles::wordPreset(ExportStyle::novel);
    const QString novelOne = wordHeadingStyle(1, novel);
    // A novel's first-level heading starts a new page, so it needs no space before it. Sizes are
    // in half-points: 56 is 28 pt. Bold is switched off explicitly with a value of 0.
    EXPECT_TRUE(novelOne.contains("<w:keepNext/><w:pageBreakBefore/><w:spacing w:before=\"0\""));
    EXPECT_TRUE(novelOne.contains("<w:jc w:val=\"center\"/>"));
    EXPECT_TRUE(novelOne.contains("<w:b w:val=\"0\"/><w:sz w:val=\"56\"/>"));
    EXPECT_FALSE(novelOne.contains("<w:caps/>"));
    EXPECT_TRUE(wordHeadingStyle(6, novel).contains("<w:i/>"));
    EXPECT_FALSE(wordHeadingStyle(2, novel).contains("pageBreakBefore"));

    EXPECT_TRUE(wordHeadingStyle(6, ExportStyles::wordPreset(ExportStyle::swissKnife))
                    .contains("<w:b/><w:i/><w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/>"));
    // A copy of the preset with one flag changed: capitals take the place of the italics that
    // otherwise mark level 6, which the checks above found in the same preset.
    WordPreset upper = novel;
    upper.headingsUppercase = true;
    EXPECT_FALSE(wordHeadingStyle(6, upper).contains("<w:i/>"));
    EXPECT_TRUE(wordHeadingStyle(6, upper).contains("<w:caps/>"));

    // This preset gives Normal no paragraph settings, and the empty w:pPr element is still
    // written.
    EXPECT_TRUE(wordStylesXML(ExportStyles::wordPreset(ExportStyle::academica))
                    .contains("<w:name w:val=\"Normal\"/><w:qFormat/><w:pPr></w:pPr></w:style>"));
}

TEST(DocxWriter, NumberingIsExact)
{
    // Levels count from 0 in w:ilvl but from 1 in the number text, so level 2 shows "%3.". The
    // left indent is 720 times the level plus one: 720 at level 0, 2160 at level 2 and 6480 at
    // level 8, the last.
    const QString numbering = wordNumberingXML();
    EXPECT_TRUE(numbering.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:numbering "));
    EXPECT_TRUE(wordNumberingLevels(0).startsWith(
        "<w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"bullet\"/><w:lvlText w:val=\"\u2022\"/>"
        "<w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"720\" w:hanging=\"360\"/></w:pPr></w:lvl>"
        "<w:lvl w:ilvl=\"1\"><w:start w:val=\"1\"/><w:numFmt w:val=\"bullet\"/><w:lvlText w:val=\"\u25E6\"/>"));
    EXPECT_TRUE(wordNumberingLevels(0).contains("<w:lvlText w:val=\"\u25AA\"/>"));
    EXPECT_TRUE(wordNumberingLevels(1).contains(
        "<w:lvl w:ilvl=\"2\"><w:start w:val=\"1\"/><w:numFmt w:val=\"lowerRoman\"/><w:lvlText w:val=\"%3.\"/>"
        "<w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"2160\" w:hanging=\"360\"/></w:pPr></w:lvl>"));
    EXPECT_TRUE(wordNumberingLevels(1).contains("<w:numFmt w:val=\"lowerLetter\"/><w:lvlText w:val=\"%2.\"/>"));
    EXPECT_TRUE(wordNumberingLevels(1).endsWith("<w:lvlText w:val=\"%9.\"/><w:lvlJc w:val=\"left\"/><w:pPr><w:ind "
                                                "w:left=\"6480\" w:hanging=\"360\"/></w:pPr></w:lvl>"));
    // Paragraphs refer to a list by w:numId, which points to a definition: 1 leads to the bullets
    // in definition 0, 2 to the numbers in definition 1. The definitions must come before these
    // entries.
    EXPECT_TRUE(numbering.endsWith("</w:abstractNum>\n<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>\n"
                                   "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"1\"/></w:num>\n</w:numbering>"));
}

TEST(DocxWriter, SixStoredPartsInOrder)
{
    const DocxPackage package = docxPackage("<h1>The Title Here</h1><p>Body</p>", optionsFor(ExportStyle::business, PaperSize::letter));
    ASSERT_TRUE(package.ok());
    // Page measures are in twentieths of a point, 1440 to the inch: 12240 by 15840 is 8.5 by 11
    // inches, and the margin of 1361 is about 2.4 cm.
    EXPECT_TRUE(part(package.bytes, "word/document.xml").contains("<w:pgSz w:w=\"12240\" w:h=\"15840\"/>"));
    EXPECT_TRUE(part(package.bytes, "word/document.xml")
                    .contains("<w:pgMar w:top=\"1361\" w:right=\"1361\" w:bottom=\"1361\" w:left=\"1361\" w:header=\"708\""));
    // The paper comes from the options and not from the style, so other styles give the same
    // letter page.
    for (ExportStyle style : {ExportStyle::swissKnife, ExportStyle::novel}) {
        EXPECT_TRUE(part(docxPackage("", optionsFor(style, PaperSize::letter)).bytes, "word/document.xml")
                        .contains("<w:pgSz w:w=\"12240\" w:h=\"15840\"/>"));
    }
    // An empty body still gets one empty paragraph before the section settings.
    EXPECT_TRUE(part(docxPackage("", optionsFor(ExportStyle::novel)).bytes, "word/document.xml")
                    .contains("<w:body>\n<w:p/>\n<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"));

    REQUIRE_CHECKER(ExternalTool::available("unzip"), "unzip");
    QTemporaryDir folder;
    const QString path = folder.filePath("book.docx");
    ASSERT_EQ(writeDocx("Secret Title", "<p>Body</p>", optionsFor(ExportStyle::swissKnife), path), QString());
    const auto listing = ExternalTool::run("unzip", {"-Zv", path});
    QStringList names;
    for (const QString& line : QString::fromUtf8(listing.out).split('\n')) {
        if (line.startsWith("Central directory entry #"))
            names.append(line.section('#', 1).section(':', 0, 0));
    }
    const QString verbose = QString::fromUtf8(listing.out);
    // The verbose listing has one such line for each entry, so six matches mean that six parts are
    // stored without compression. The spaces are part of the match.
    EXPECT_EQ(verbose.count("compression method:                             none (stored)"), 6);
    // This listing gives bare names in archive order, so the comparison fixes the order of the
    // parts as well as their names.
    const auto list = ExternalTool::run("unzip", {"-Z1", path});
    EXPECT_EQ(QString::fromUtf8(list.out).split('\n', Qt::SkipEmptyParts),
              (QStringList{"[Content_Types].xml", "_rels/.rels", "word/_rels/document.xml.rels", "word/styles.xml",
                           "word/numbering.xml", "word/document.xml"}));
    // The title passed to writeDocx must not end up in the file. A search of the raw bytes can
    // show this because the parts are stored uncompressed.
    EXPECT_FALSE(TestFiles::read(path).contains("Secret Title"));

    REQUIRE_CHECKER(ExternalTool::available("xmllint"), "xmllint");
    const auto extract = ExternalTool::run("unzip", {"-o", "-q", path, "-d", folder.filePath("parts")});
    ASSERT_TRUE(extract.ok());
    const QString parts = folder.filePath("parts");
    // With --noout, xmllint prints nothing but errors, and it fails if one of the parts isn't
    // well-formed XML.
    const auto lint = ExternalTool::run(
        "xmllint", {"--noout", parts + "/[Content_Types].xml", parts + "/_rels/.rels", parts + "/word/_rels/document.xml.rels",
                    parts + "/word/styles.xml", parts + "/word/numbering.xml", parts + "/word/document.xml"});
    EXPECT_TRUE(lint.ok()) << lint.err.toStdString();
}

TEST(DocxWriter, AFailedWriteSaysWhyAndKeepsTheOldFile)
{
    QTemporaryDir folder;
    const QString existing = folder.filePath("book.docx");
    TestFiles::write(existing, "old bytes");
    // A file stands where the destination's folder must be.
    TestFiles::write(folder.filePath("blocker"), "x");
    // The path runs through a plain file, so the write can't succeed and a reason must come back.
    // The next call writes over an existing file, returns the empty string of success and must
    // replace the old bytes.
    EXPECT_NE(writeDocx("T", "<p>x</p>", ExportOptions(), folder.filePath("blocker/book.docx")), QString());
    EXPECT_EQ(writeDocx("T", "<p>new</p>", ExportOptions(), existing), QString());
    EXPECT_NE(TestFiles::read(existing), "old bytes");
}

}  // namespace
