/*
 * Builds small Word packages in memory and compares the HTML the importer makes of them, character
 * for character, with the HTML expected. A DocxPackage keeps body, styles, numbering,
 * relationships and extra files in separate fields; a test fills these first and calls bytes()
 * last, directly or through convert(), so that the finished file holds them. The tests of the
 * parts stop short of HTML: they hand style or numbering markup to the part readers and ask for a
 * heading level or a list kind. The symbol font test needs no package and looks up single codes.
 */
#include "DocxPackage.h"
#include "DocxParts.h"
#include "DocxReader.h"
#include "QStringPrinter.h"
#include "SymbolFonts.h"

#include <gtest/gtest.h>

namespace {

// Turns a refusal into a fixed text, so that a failing comparison shows what happened. A document
// that is accepted but has nothing to show, such as one with a lone empty heading, gives an empty
// string and stays distinct from a refusal.
QString convert(const DocxPackage& package)
{
    return DocxImporter::html(package.bytes()).value_or(QStringLiteral("<not a document>"));
}

// A list item finds its format in two steps: numId 5 leads to abstract numbering 1, with bullets
// at levels 0 and 1, and numId 6 leads to abstract numbering 2, decimal at level 0. Hence "5" in a
// list item below means a bulleted list and "6" a numbered one. The abstract numberings must stay
// first, as one test cuts this text short and counts on losing the num entries.
const QString bulletNumbering = QStringLiteral(
    R"(<w:abstractNum w:abstractNumId="1"><w:lvl w:ilvl="0"><w:numFmt w:val="bullet"/></w:lvl>)"
    R"(<w:lvl w:ilvl="1"><w:numFmt w:val="bullet"/></w:lvl></w:abstractNum>)"
    R"(<w:abstractNum w:abstractNumId="2"><w:lvl w:ilvl="0"><w:numFmt w:val="decimal"/></w:lvl></w:abstractNum>)"
    R"(<w:num w:numId="5"><w:abstractNumId w:val="1"/></w:num><w:num w:numId="6"><w:abstractNumId w:val="2"/></w:num>)");

// Covers three ways to fail: no bytes, bytes that form no zip archive, and a well-formed archive
// that has a styles part but no main document.
TEST(DocxReader, WhatIsNotAWordDocumentIsRefused)
{
    ZipWriter withoutDocument;
    withoutDocument.addText(QStringLiteral("word/styles.xml"), QStringLiteral("<w:styles/>"));
    for (const QByteArray& bytes : {QByteArray(), QByteArray("just some text"), withoutDocument.finish().bytes})
        EXPECT_FALSE(DocxImporter::html(bytes)) << bytes.left(20).toStdString();
    EXPECT_EQ(DocxImporter::notADocumentMessage(), "This isn't a Word document Tarnwicket can read.");
}

// What a damaged part costs depends on which part it is. A main document that ends in the middle
// of a text is refused although a complete paragraph precedes the cut, while damage to styles or
// numbering still lets the body through.
TEST(DocxReader, AMainDocumentThatBreaksOffIsRefusedWhileDamagedPartsOnlyCostFormatting)
{
    DocxPackage broken{paragraph(run("Kept?")) + u"<w:p><w:r><w:t>cut"};
    EXPECT_FALSE(DocxImporter::html(broken.bytes()));

    DocxPackage damagedParts{paragraph(run("Title"), styled("H")) + listItem("item", "5", 0)};
    // The cut comes inside the second style's tag, after the complete definition of H, so the
    // title still becomes a heading of level 1: what was read before the damage counts.
    damagedParts.styles = style("H", "heading 1") + u"<w:style w:styleId=";
    // Forty characters end inside the tag of the first level, long before the num entries. Nothing
    // then says what numId 5 is, and the item falls back to a bulleted list.
    damagedParts.numbering = bulletNumbering.left(40);
    EXPECT_EQ(convert(damagedParts), "<h1>Title</h1><ul><li><p>item</p></li></ul>");
}

// The name also becomes part of the test's name through the function at the end of the suite, so
// it must be unique there and made of ASCII letters, digits or underscores. The expected HTML is
// compared as a whole: the nesting order of marks and the order of attributes count.
struct BodyCase {
    const char* name;
    QString body;
    QString expected;
};

class DocxBody : public ::testing::TestWithParam<BodyCase> {};

// Each case meets the same styles, numbering and relationships, so a body can refer to Heading2,
// S1, numId 5 or rLink without defining them. A change to one of these shared definitions reaches
// each case that names it. The link's target is escaped as XML, so its quotes and ampersand are
// decoded on reading and must be escaped again in the href.
TEST_P(DocxBody, Converts)
{
    DocxPackage package{GetParam().body};
    package.styles = style("Normal", "Normal") + style("Heading2", "heading 2") + style("Quote", "Intense Quote")
                     + QStringLiteral(R"(<w:style w:type="character" w:styleId="S1"><w:name w:val="Strong"/></w:style>)"
                                      R"(<w:style w:type="character" w:styleId="E1"><w:name w:val="Emphasis"/></w:style>)");
    package.numbering = bulletNumbering;
    package.relationships = QStringLiteral(
        R"(<Relationship Id="rLink" Type="hyperlink" Target="https://example.com/a?b=&quot;c&quot;&amp;d" TargetMode="External"/>)");
    EXPECT_EQ(convert(package), GetParam().expected);
}

// Bullets at levels 0, 1, 0 put B's list inside A's item, before that item closes. A first item at
// level 1 gets an outer item without a paragraph to hold its list. An empty paragraph between two
// items leaves no output but ends the list, so two lists result. NumId 0 means no list. A page
// break leaves nothing and a tab becomes a space. Bold switched off on the run beats the bold of
// its character style. Outline levels count from 0, so a value of 1 gives a heading of level 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocxBody,
    ::testing::Values(
        BodyCase{"plain", paragraph(run("Hello"), styled("Normal")), "<p>Hello</p>"},
        BodyCase{"heading", paragraph(run("Part"), styled("Heading2")), "<h2>Part</h2>"},
        BodyCase{"emptyHeading", paragraph("", styled("Heading2")), ""},
        BodyCase{"nestedBullets", listItem("A", "5", 0) + listItem("B", "5", 1) + listItem("C", "5", 0),
                 "<ul><li><p>A</p><ul><li><p>B</p></li></ul></li><li><p>C</p></li></ul>"},
        BodyCase{"firstItemAtLevelOne", listItem("X", "5", 1), "<ul><li><ul><li><p>X</p></li></ul></li></ul>"},
        BodyCase{"orderedList", listItem("one", "6", 0) + listItem("two", "6", 0), "<ol><li><p>one</p></li><li><p>two</p></li></ol>"},
        BodyCase{"emptyItemAndBreakingParagraph", listItem("", "5", 0) + paragraph("") + listItem("B", "5", 0),
                 "<ul><li><p></p></li></ul><ul><li><p>B</p></li></ul>"},
        BodyCase{"otherKindEndsTheList", listItem("dot", "5", 0) + listItem("one", "6", 0),
                 "<ul><li><p>dot</p></li></ul><ol><li><p>one</p></li></ol>"},
        BodyCase{"numIdZero", listItem("plain", "0", 0), "<p>plain</p>"},
        BodyCase{"fiveMarks", paragraph(run("x", "<w:b/><w:i/><w:u w:val=\"single\"/><w:strike/><w:highlight w:val=\"yellow\"/>")),
                 "<p><mark><s><u><em><strong>x</strong></em></u></s></mark></p>"},
        BodyCase{"fiveMarksInLink",
                 paragraph(u"<w:hyperlink w:anchor=\"_Toc1\">" + run("x", "<w:b/><w:i/><w:u/><w:strike/><w:highlight w:val=\"red\"/>") + u"</w:hyperlink>"),
                 "<p><a href=\"#_Toc1\"><mark><s><em><strong>x</strong></em></s></mark></a></p>"},
        BodyCase{"escapes", paragraph(run("a &lt; b &amp; c")), "<p>a &lt; b &amp; c</p>"},
        BodyCase{"breaksAndTabs",
                 paragraph(QStringLiteral("<w:r><w:t>a</w:t><w:br/><w:t>b</w:t><w:br w:type=\"page\"/><w:tab/><w:t>c</w:t></w:r>")),
                 "<p>a<br>b c</p>"},
        BodyCase{"quotedHref", paragraph(u"<w:hyperlink r:id=\"rLink\">" + run("link") + u"</w:hyperlink>"),
                 "<p><a href=\"https://example.com/a?b=&quot;c&quot;&amp;d\">link</a></p>"},
        BodyCase{"unknownLink", paragraph(u"<w:hyperlink r:id=\"nope\">" + run("text") + u"</w:hyperlink>"), "<p>text</p>"},
        BodyCase{"table",
                 u"<w:tbl><w:tr><w:tc>" + paragraph(run("cell")) + u"</w:tc><w:tc>" + paragraph("") + u"</w:tc></w:tr></w:tbl>",
                 "<table><tbody><tr><td><p>cell</p></td><td><p></p></td></tr></tbody></table>"},
        BodyCase{"quote", paragraph(run("Said"), styled("Quote")), "<blockquote><p>Said</p></blockquote>"},
        BodyCase{"characterStyles",
                 paragraph(run("b", "<w:rStyle w:val=\"S1\"/>") + run("i", "<w:rStyle w:val=\"E1\"/>")
                           + run("n", "<w:rStyle w:val=\"S1\"/><w:b w:val=\"false\"/>")),
                 "<p><strong>b</strong><em>i</em>n</p>"},
        BodyCase{"outlineLevelOnParagraph", paragraph(run("T"), "<w:outlineLvl w:val=\"1\"/>"), "<h2>T</h2>"}),
    [](const auto& info) { return std::string(info.param.name); });

// Five paragraphs go in and three come out: a picture whose target climbs out of the package, or
// names a file that isn't there, takes its otherwise empty paragraph with it. A relative target
// counts from the word folder, so media/image1.jpeg is found as word/media/image1.jpeg, and one
// with a leading slash counts from the root of the package.
TEST(DocxReader, PicturesAreReadFromThePackageOnly)
{
    const QString picture = QStringLiteral(R"(<w:r><w:drawing><a:blip r:embed="%1"/></w:drawing></w:r>)");
    DocxPackage package{paragraph(picture.arg("rJpeg")) + paragraph(picture.arg("rGif")) + paragraph(picture.arg("rEmf"))
                        + paragraph(picture.arg("rOutside")) + paragraph(picture.arg("rMissing"))};
    package.relationships = QStringLiteral(R"(<Relationship Id="rJpeg" Target="media/image1.jpeg"/>)"
                                           R"(<Relationship Id="rGif" Target="/word/media/a.gif"/>)"
                                           R"(<Relationship Id="rEmf" Target="media/b.emf"/>)"
                                           R"(<Relationship Id="rOutside" Target="../../etc/passwd"/>)"
                                           R"(<Relationship Id="rMissing" Target="media/none.png"/>)");
    package.extra = {{"word/media/image1.jpeg", "J"}, {"word/media/a.gif", "G"}, {"word/media/b.emf", "E"}};
    // The one-letter file contents keep the base64 short enough to compare in full.
    EXPECT_EQ(convert(package), "<p><img src=\"data:image/jpeg;base64,Sg==\" alt=\"\"></p>"
                                "<p><img src=\"data:image/gif;base64,Rw==\" alt=\"\"></p>"
                                "<p><img src=\"data:image/png;base64,RQ==\" alt=\"\"></p>");
}

// NumId 6 is the decimal list in the cases above, but no numbering is set here, so the kind is
// unknown and the bullet is the fallback.
TEST(DocxReader, WithoutSupportingPartsEveryListIsBulleted)
{
    EXPECT_EQ(convert(DocxPackage{listItem("one", "6", 0)}), "<ul><li><p>one</p></li></ul>");
}

// A level comes from the style's outline level, its name or the style it is based on, and from the
// id alone where no such style is defined.
TEST(DocxParts, HeadingLevels)
{
    DocxImporter::Parts parts;
    // Seven has a name that gives no level, but its outline level 2 gives 3; outline level 9 gives
    // none. Of two styles with the id Dup the later one wins, so "heading 4" is forgotten. Child
    // stands before H1, on which it is based, so the link can't be resolved while reading. The
    // chain shows where the search stops: from C2x to C9 it takes seven steps and finds level 2,
    // from C1 it would take eight and finds nothing.
    parts.styles = DocxImporter::readStyles(QStringLiteral(
        R"(<w:styles xmlns:w="x">)"
        R"(<w:style w:styleId="T"><w:name w:val="Title"/></w:style>)"
        R"(<w:style w:styleId="Sub"><w:name w:val="Subtitle"/></w:style>)"
        R"(<w:style w:styleId="Custom"><w:name w:val="heading 7"/></w:style>)"
        R"(<w:style w:styleId="Seven"><w:name w:val="heading 7"/><w:pPr><w:outlineLvl w:val="2"/></w:pPr></w:style>)"
        R"(<w:style w:styleId="Child"><w:name w:val="Mine"/><w:basedOn w:val="H1"/></w:style>)"
        R"(<w:style w:styleId="H1"><w:name w:val="heading 1"/></w:style>)"
        R"(<w:style w:styleId="Body"><w:name w:val="Body"/><w:pPr><w:outlineLvl w:val="9"/></w:pPr></w:style>)"
        R"(<w:style w:styleId="Top"><w:name w:val="Top"/><w:pPr><w:outlineLvl w:val="0"/></w:pPr></w:style>)"
        R"(<w:style w:styleId="Dup"><w:name w:val="heading 4"/></w:style><w:style w:styleId="Dup"><w:name w:val="Plain"/></w:style>)"
        R"(<w:style w:styleId="C1"><w:name w:val="c1"/><w:basedOn w:val="C2"/></w:style>)"
        R"(<w:style w:styleId="C2"><w:name w:val="c2"/><w:basedOn w:val="C3"/></w:style>)"
        R"(<w:style w:styleId="C3"><w:name w:val="c3"/><w:basedOn w:val="C4"/></w:style>)"
        R"(<w:style w:styleId="C4"><w:name w:val="c4"/><w:basedOn w:val="C5"/></w:style>)"
        R"(<w:style w:styleId="C5"><w:name w:val="c5"/><w:basedOn w:val="C6"/></w:style>)"
        R"(<w:style w:styleId="C6"><w:name w:val="c6"/><w:basedOn w:val="C7"/></w:style>)"
        R"(<w:style w:styleId="C7"><w:name w:val="c7"/><w:basedOn w:val="C8"/></w:style>)"
        R"(<w:style w:styleId="C8"><w:name w:val="c8"/><w:basedOn w:val="C9"/></w:style>)"
        R"(<w:style w:styleId="C9"><w:name w:val="heading 2"/></w:style>)"
        R"(<w:style w:styleId="C2x"><w:name w:val="c"/><w:basedOn w:val="C3"/></w:style>)"
        R"(</w:styles>)").toUtf8());
    // The first case is a paragraph without a style. The ids heading3, Heading7 and Heading0
    // aren't defined above: the number in the id is used whatever the case of its letters, but 7
    // and 0 give no level.
    const std::vector<std::pair<std::optional<QString>, std::optional<int>>> cases{
        {std::nullopt, std::nullopt}, {"T", 1}, {"Sub", 2}, {"Custom", std::nullopt}, {"Seven", 3}, {"Child", 1},
        {"heading3", 3}, {"Heading7", std::nullopt}, {"Heading0", std::nullopt}, {"Body", std::nullopt}, {"Top", 1},
        {"Dup", std::nullopt}, {"C1", std::nullopt}, {"C2x", 2},
    };
    for (const auto& [id, level] : cases)
        EXPECT_EQ(parts.headingLevel(id), level) << id.value_or("none").toStdString();
}

// Goes through a real zip archive, since readParts() takes a ZipReader. Decimal and upper Roman
// formats count as ordered; a bullet, the format "none", a missing format and a num entry that
// points to an undefined abstract numbering don't.
TEST(DocxParts, NumberingFormats)
{
    ZipWriter zip;
    zip.addText(QStringLiteral("word/numbering.xml"), QStringLiteral(
        R"(<w:numbering xmlns:w="x">)"
        R"(<w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:numFmt w:val="decimal"/></w:lvl>)"
        R"(<w:lvl w:ilvl="1"><w:numFmt w:val="bullet"/></w:lvl><w:lvl w:ilvl="2"><w:numFmt w:val="none"/></w:lvl>)"
        R"(<w:lvl w:ilvl="3"><w:numFmt w:val="upperRoman"/></w:lvl><w:lvl w:ilvl="4"></w:lvl></w:abstractNum>)"
        R"(<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>)"
        R"(<w:num w:numId="2"><w:abstractNumId w:val="9"/></w:num>)"
        R"(</w:numbering>)"));
    const std::optional<ZipReader> reader = ZipReader::fromData(zip.finish().bytes);
    // Must stop the test here, as the next line dereferences the reader.
    ASSERT_TRUE(reader);
    const DocxImporter::Parts parts = DocxImporter::readParts(*reader);
    EXPECT_TRUE(parts.isOrderedList("1", 0));
    EXPECT_FALSE(parts.isOrderedList("1", 1));
    EXPECT_FALSE(parts.isOrderedList("1", 2));
    EXPECT_TRUE(parts.isOrderedList("1", 3));
    EXPECT_FALSE(parts.isOrderedList("1", 4)) << "a level without a format";
    EXPECT_FALSE(parts.isOrderedList("2", 0)) << "an unknown abstract numbering";
    // The archive holds the numbering part alone: absent parts leave their tables empty and don't
    // make reading fail.
    EXPECT_TRUE(parts.styles.isEmpty());
    EXPECT_TRUE(parts.relationships.isEmpty());
}

// The tables' first and last codes and their gaps, where a table shifted
// by one shows.
TEST(SymbolFonts, CodesOfTheSymbolFontsAsUnicode)
{
    // A code for which the font has no entry comes back unchanged, so a row with equal code and
    // unicode says that the code must be left as it is.
    struct Case {
        const char* font;
        char32_t code;
        char32_t unicode;
    };
    // Codes count with or without the private use offset 0xF000: 0xF061 and 0x0044 are both looked
    // up in the Symbol table, by their low bytes 0x61 and 0x44. The font's name matches despite
    // small letters and a space at its end, but "Wingdings 2" is a different font from
    // "Wingdings", and its codes stay.
    const Case cases[] = {
        {"Symbol", 0xF020, u' '},     {"Symbol", 0xF022, 0x2200},   {"Symbol", 0x0044, 0x0394}, {"Symbol", 0xF061, 0x03B1},
        {"Symbol", 0xF07E, 0x223C},   {"Symbol", 0xF07F, 0xF07F},   {"Symbol", 0xF080, 0xF080}, {"Symbol", 0xF0A0, 0x20AC},
        {"Symbol", 0xF0B7, 0x2022},   {"Symbol", 0xF0E5, 0x2211},   {"Symbol", 0xF0F0, 0xF0F0}, {"Symbol", 0xF0F1, 0x232A},
        {"Symbol", 0xF0FE, 0x23AD},   {"Symbol", 0xF0FF, 0xF0FF},   {"Symbol", 0xF01F, 0xF01F}, {"symbol ", 0xF0D6, 0x221A},
        {"Wingdings", 0xF0FC, 0x2713}, {"Wingdings", 0xF0A7, 0x25AA}, {"Wingdings", 0xF021, 0xF021}, {"Wingdings 2", 0xF0FC, 0xF0FC},
        {"Wingdings", 0xF028, 0x260E}, {"Wingdings", 0xF08C, 0x2776}, {"Wingdings", 0x0081, 0x2460}, {"Wingdings", 0xF05E, 0x2648},
        {"Wingdings", 0xF046, 0x261E}, {"Wingdings", 0xF0AA, 0x2726}, {"Wingdings", 0xF0F1, 0x21E7}, {"Wingdings", 0xF0FF, 0xF0FF},
        {"Arial", 0xF028, 0xF028},    {"", 0x0041, u'A'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SymbolFonts::unicode(QString::fromLatin1(c.font), c.code), c.unicode) << c.font << " " << std::hex << uint32_t(c.code);
}

}  // namespace
