// Hostile and oddly shaped Word documents: the reader's HTML keeps no
// script, takes no markup from the text, and is already what the import's
// sanitizer makes of it, which is why the import does not parse it again.
#include "DocxPackage.h"
#include "DocxReader.h"
#include "HtmlSanitizer.h"
#include "QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

// The main document and the footnotes part both use this content, so an Id means the same target
// in each. The raw strings need the delimiter x because script targets end in a parenthesis and a
// quote, which would close a plain raw string. The XML parser decodes character references, so
// rHiddenScript reaches the reader with a real tab and line feed in its scheme. The last three
// targets have no External mode and name entries of the package.
const QString relationships = QStringLiteral(
    R"x(<Relationship Id="rScript" Target="javascript:alert(1)" TargetMode="External"/>)x"
    R"x(<Relationship Id="rHiddenScript" Target=" JaVa&#9;ScRiPt&#10;:alert(1)" TargetMode="External"/>)x"
    R"x(<Relationship Id="rVb" Target="vbscript:msgbox(1)" TargetMode="External"/>)x"
    R"x(<Relationship Id="rData" Target="data:text/html;base64,PHNjcmlwdD5hbGVydCgxKTwvc2NyaXB0Pg==" TargetMode="External"/>)x"
    R"x(<Relationship Id="rFile" Target="file:///etc/passwd" TargetMode="External"/>)x"
    R"x(<Relationship Id="rWeb" Target="https://example.com/" TargetMode="External"/>)x"
    R"x(<Relationship Id="rQuotes" Target="https://example.com/&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;" TargetMode="External"/>)x"
    R"x(<Relationship Id="rLineEnds" Target="https://example.com/a&#13;&#10;b&#13;c" TargetMode="External"/>)x"
    R"x(<Relationship Id="rSvg" Target="media/shape.svg"/>)x"
    R"x(<Relationship Id="rPng" Target="media/dot.png"/>)x"
    R"x(<Relationship Id="rHtml" Target="page.html"/>)x");

// List items use numId 5, which leads through abstract numbering 1 to a bullet at level 0, the one
// level defined here. The case that asks for level 99 still expects bullets, nested nine deep.
const QString bulletNumbering = QStringLiteral(
    R"x(<w:abstractNum w:abstractNumId="1"><w:lvl w:ilvl="0"><w:numFmt w:val="bullet"/></w:lvl></w:abstractNum>)x"
    R"x(<w:num w:numId="5"><w:abstractNumId w:val="1"/></w:num>)x");

// The runs go in as raw XML, so a link can hold pictures, note references or other links. HTML
// allows no link inside a link: in the last case a is linked, b is plain, c has a link of its own
// and d is plain again.
QString link(const char* relationship, const QString& runs)
{
    return u"<w:hyperlink r:id=\"" + QLatin1String(relationship) + u"\">" + runs + u"</w:hyperlink>";
}

// The Id must come from the relationships above. The cases expect rPng to become a data address
// and rSvg to leave nothing, not even a paragraph when it stands there alone.
QString picture(const char* relationship)
{
    return u"<w:r><w:drawing><a:blip r:embed=\"" + QLatin1String(relationship) + u"\"/></w:drawing></w:r>";
}

QString footnoteReference(int id)
{
    return u"<w:r><w:footnoteReference w:id=\"" + QString::number(id) + u"\"/></w:r>";
}

// The copies are simply joined, so close must end the tags of open in reverse order: depth 2 gives
// open, open, inner, close, close.
QString nested(const QString& open, const QString& inner, const QString& close, int depth)
{
    return open.repeated(depth) + inner + close.repeated(depth);
}

// Notes 1 to 3: one with a script link, one with a web link, one with
// carriage returns in its text.
QByteArray footnotes()
{
    // The carriage return in note 3 is a character reference because an XML parser turns a literal
    // one into a line feed before the reader sees it.
    const QString notes = QStringLiteral(R"x(<w:footnote w:id="1">)x") + paragraph(link("rScript", run("bad"))) + u"</w:footnote>"
                          + QStringLiteral(R"x(<w:footnote w:id="2">)x")
                          + paragraph(run("see ") + link("rWeb", run("site", "<w:u/>"))) + u"</w:footnote>"
                          + QStringLiteral(R"x(<w:footnote w:id="3">)x") + paragraph(run("x&#13;y")) + u"</w:footnote>";
    // The empty package serves only to wrap the notes in a root element that declares the prefixes
    // they use.
    return DocxPackage().part(QStringLiteral("footnotes"), notes).toUtf8();
}

struct HostileCase {
    // Becomes part of the GoogleTest name, so it must be unique and hold no spaces or punctuation.
    const char* name;
    // Goes inside w:body as raw XML: run() escapes nothing, so markup characters meant as text
    // must be escaped here.
    QString body;
    QString expected;
};

class HostileDocx : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileDocx, GivesWhatTheSanitizerKeepsAsItIs)
{
    // Names in extra must match the relationship targets taken relative to word/, so media/dot.png
    // is found at word/media/dot.png. Its single byte P is what the picture case expects back in
    // base64 as UA==. bytes() writes relationships for the main document only, so those of the
    // notes are added by hand.
    DocxPackage package{GetParam().body};
    package.relationships = relationships;
    package.numbering = bulletNumbering;
    package.extra = {
        {"word/media/shape.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" onload=\"alert(1)\"/>"},
        {"word/media/dot.png", "P"},
        {"word/page.html", "<script>alert(1)</script><p>chunk</p>"},
        {"word/footnotes.xml", footnotes()},
        {"word/_rels/footnotes.xml.rels",
         (u"<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + relationships
          + u"</Relationships>").toUtf8()},
    };
    // A refused package turns into text that no case expects, so it fails as a readable mismatch
    // instead of reading an empty optional.
    const QString html = DocxImporter::html(package.bytes()).value_or(QStringLiteral("<not a document>"));
    EXPECT_EQ(html, GetParam().expected);
    // Compares the sanitizer's output with its input, so even a respelled entity or line end
    // fails. The exact match above is still needed, since this check cannot tell that text was
    // lost.
    EXPECT_EQ(HtmlSanitizer::sanitize(html), html);
}

// Several expectations follow from how an HTML parser rebuilds a page. It moves content found
// between table cells out of the table, so only the list inside w:tc is kept. It reads a carriage
// return, alone or before a line feed, as one line feed, so the line end case has two breaks and
// not three. Of the 40 nested paragraphs, 15 stay separate and the other 25 share one with x, each
// leaving a break before and after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileDocx,
    ::testing::Values(
        HostileCase{"scriptLinksKeepTheirTextOnly",
                    paragraph(link("rScript", run("a", "<w:u/>")) + link("rHiddenScript", run("b")) + link("rVb", run("c"))
                              + link("rData", run("d")) + link("rFile", run("e"))),
                    "<p>abcde</p>"},
        HostileCase{"quotesInAnAddressStayInIt", paragraph(link("rQuotes", run("q"))),
                    "<p><a href=\"https://example.com/&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;\">q</a></p>"},
        HostileCase{"quotesInAnAnchor",
                    paragraph(QStringLiteral(R"x(<w:hyperlink w:anchor="x&quot; onclick=&quot;alert(1)">)x") + run("go")
                              + u"</w:hyperlink>"),
                    "<p><a href=\"#x&quot; onclick=&quot;alert(1)\">go</a></p>"},
        HostileCase{"markupInTheTextIsText",
                    paragraph(run("&lt;script&gt;alert(1)&lt;/script&gt;")
                              + u"<w:r><w:t><![CDATA[<img src=x onerror=alert(1)>&amp;]]></w:t></w:r>"),
                    "<p>&lt;script&gt;alert(1)&lt;/script&gt;&lt;img src=x onerror=alert(1)&gt;&amp;amp;</p>"},
        HostileCase{"htmlElementsInTheXmlGiveTheirTextOnly",
                    QStringLiteral(R"x(<w:p onclick="alert(1)" style="x"><w:r><w:t><script xmlns="http://www.w3.org/1999/xhtml">)x"
                                   R"x(alert(1)</script></w:t></w:r><w:r><html:iframe xmlns:html="http://www.w3.org/1999/xhtml" )x"
                                   R"x(src="javascript:alert(1)"/></w:r></w:p>)x"),
                    "<p>alert(1)</p>"},
        HostileCase{"anEmbeddedHtmlChunkIsNotRead",
                    paragraph(run("before")) + u"<w:altChunk r:id=\"rHtml\"/>" + paragraph(run("after")),
                    "<p>before</p><p>after</p>"},
        HostileCase{"carriageReturnsAsAParserReadsThem",
                    paragraph(run("a&#13;&#10;b&#13;c") + link("rLineEnds", run("d"))),
                    "<p>a\nb\nc<a href=\"https://example.com/a\nb\nc\">d</a></p>"},
        HostileCase{"picturesThatCanHoldScriptGoAsMissingOnesDo",
                    paragraph(picture("rSvg")) + paragraph(run("x") + picture("rSvg") + link("rWeb", picture("rPng"))),
                    "<p>x<img src=\"data:image/png;base64,UA==\" alt=\"\"></p>"},
        HostileCase{"notesLoseScriptLinksAndTheirLinksInsideALink",
                    paragraph(run("one") + footnoteReference(1) + link("rWeb", run("two") + footnoteReference(2))
                              + link("rScript", run(" three") + footnoteReference(3))),
                    "<p>one<span data-comment> Footnote: bad</span><a href=\"https://example.com/\">two"
                    "<span data-comment> Footnote: see </span><span data-comment>site</span></a> three"
                    "<span data-comment> Footnote: x\ny</span></p>"},
        HostileCase{"aListBeforeATableEndsBeforeIt",
                    listItem("item", "5", 0) + u"<w:tbl><w:tr><w:tc>" + paragraph(run("cell")) + u"</w:tc></w:tr></w:tbl>"
                        + paragraph(run("after")),
                    "<ul><li><p>item</p></li></ul><table><tbody><tr><td><p>cell</p></td></tr></tbody></table><p>after</p>"},
        HostileCase{"aDropCapBeforeATableStandsBeforeIt",
                    paragraph(run("D"), "<w:framePr w:dropCap=\"drop\"/>") + u"<w:tbl><w:tr><w:tc>" + paragraph(run("cell"))
                        + u"</w:tc></w:tr></w:tbl>",
                    "<p>D</p><table><tbody><tr><td><p>cell</p></td></tr></tbody></table>"},
        HostileCase{"listsBetweenCellsLeaveNoTags",
                    u"<w:tbl>" + listItem("loose", "5", 0) + u"<w:tr>" + listItem("in row", "5", 0) + u"<w:tc>"
                        + listItem("cell", "5", 0) + u"</w:tc>" + listItem("after cell", "5", 0) + u"</w:tr>"
                        + listItem("after row", "5", 0) + u"</w:tbl>" + paragraph(run("after")),
                    "<table><tbody><tr><td><ul><li><p>cell</p></li></ul></td></tr></tbody></table><p>after</p>"},
        HostileCase{"deeplyNestedTablesRunFlat",
                    nested(QStringLiteral("<w:tbl><w:tr><w:tc>"), paragraph(run("deep")), QStringLiteral("</w:tc></w:tr></w:tbl>"),
                           600),
                    "<table><tbody><tr><td><p>deep</p></td></tr></tbody></table>"},
        HostileCase{"deeplyNestedParagraphsAndLists",
                    nested(QStringLiteral("<w:p><w:r><w:t>p</w:t></w:r><w:r><w:pict><v:textbox><w:txbxContent>"),
                           listItem("x", "5", 99),
                           QStringLiteral("</w:txbxContent></v:textbox></w:pict></w:r></w:p>"), 40),
                    QStringLiteral("<p>p</p>").repeated(15) + QStringLiteral("<ul><li>").repeated(9) + u"<p>"
                        + QStringLiteral("p<br>").repeated(25) + u'x' + QStringLiteral("<br>").repeated(25) + u"</p>"
                        + QStringLiteral("</li></ul>").repeated(9)},
        HostileCase{"hyperlinksInsideHyperlinks",
                    paragraph(link("rWeb", run("a") + link("rScript", run("b") + link("rWeb", run("c"))) + run("d"))),
                    "<p><a href=\"https://example.com/\">a</a>b<a href=\"https://example.com/\">c</a>d</p>"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
