// Word and OpenDocument files written by the test, imported through the call
// the Import panel makes: the sheet holds the file's words once each, in
// order, pictures included (as "[picture]"), and notes as the inline notes
// that read "Footnote:".
#include "CommentStripping.h"
#include "DocumentConversion.h"
#include "DocxPackage.h"
#include "OdtPackage.h"
#include "QStringPrinter.h"
#include "SheetWords.h"
#include "TestFiles.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Stored as Pictures/dot.png or word/media/dot.png in the packages below. Its pixels are never
// compared: a picture counts as one word, "[picture]", in the list of words.
const QByteArray redPixel = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAAEElEQVR4nGP4z8AARwzEcQCukw/x0F8jngAAAABJRU5ErkJggg==");

// Splits the expected words, which the cases give as plain text. The call with a QString further
// down goes to a different overload, the one that reads words from HTML.
QStringList wordsOf(const char* text)
{
    return wordsOfText(QString::fromUtf8(text));
}

// Word writes a text box twice: once for readers that know shapes, once in
// the older drawing markup.
QString textBox(const QString& paragraphs, const QString& choiceRequires = QStringLiteral("wps"))
{
    // Both branches hold the same paragraphs, so a reader that takes both doubles the words. The
    // paragraphs may contain a text box themselves, and the copies then multiply: text two boxes
    // deep stands in the file four times. The result belongs inside a run, where the callers put
    // it.
    return u"<mc:AlternateContent><mc:Choice Requires=\"" + choiceRequires
           + u"\"><w:drawing><wp:anchor><a:graphic><a:graphicData><wps:wsp><wps:txbx><w:txbxContent>" + paragraphs
           + u"</w:txbxContent></wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></mc:Choice>"
             u"<mc:Fallback><w:pict><v:rect><v:textbox><w:txbxContent>"
           + paragraphs + u"</w:txbxContent></v:textbox></v:rect></w:pict></mc:Fallback></mc:AlternateContent>";
}

// The kind, "footnote" or "endnote", completes the element's name. The id has to exist in the
// notes part; withNotes() defines id 1 for each kind.
QString noteReference(const char* kind, int id)
{
    return QStringLiteral("<w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr><w:%1Reference w:id=\"%2\"/></w:r>")
        .arg(QLatin1String(kind))
        .arg(id);
}

// A notes part with Word's two separator notes before the notes given.
QByteArray notesPart(const char* kind, const QString& notes)
{
    // The separators take the ids -1 and 0, so the notes given start at 1. Word lists them like
    // notes, but they hold a line and no words. The two literals are joined before arg() runs, so
    // one call fills in the kind at all four places.
    const QString separators = QStringLiteral(
        R"(<w:%1 w:type="separator" w:id="-1"><w:p><w:r><w:separator/></w:r></w:p></w:%1>)"
        R"(<w:%1 w:type="continuationSeparator" w:id="0"><w:p><w:r><w:continuationSeparator/></w:r></w:p></w:%1>)")
                                   .arg(QLatin1String(kind));
    // The part is named by the plural, footnotes or endnotes. The empty package lends nothing but
    // its part() method.
    return DocxPackage().part(QLatin1String(kind) + u's', separators + notes).toUtf8();
}

// The importer is given a path, so the file name, and with it the ending, belongs to the case as
// much as the bytes do. The name ends up in the test's name: it must be unique within its suite,
// but "symbols" can stand in all three suites, because each has its own prefix.
struct ImportCase {
    const char* name;
    const char* fileName;
    QByteArray bytes;
    const char* words;
};

// The test framework finds this overload through the namespace of ImportCase, so the two must stay
// together. Without it the framework would print a parameter as a dump of the object's bytes,
// which says nothing about the case.
void PrintTo(const ImportCase& importCase, std::ostream* out)
{
    *out << importCase.name;
}

// Returns the package and not its bytes, so that a caller can still add styles, pictures or
// prefixes. What is set after bytes() was called doesn't reach the file already made.
DocxPackage docx(const QString& body)
{
    DocxPackage package;
    package.body = body;
    return package;
}

// Takes its package by value, changes that copy and returns it, so it can be wrapped around
// docx(). The body passed in is still written with the usual w and r prefixes.
DocxPackage withPrefixes(DocxPackage package, const char* main, const char* relationships)
{
    package.mainPrefix = QLatin1String(main);
    package.relationshipsPrefix = QLatin1String(relationships);
    return package;
}

// The footnote and the endnote share the id 1, so a reader that keeps one table for both kinds
// would mix them up. The footnote has two paragraphs, the second with a bold word in its middle,
// to show that a note stays in one piece across paragraphs and formatting. The reference mark that
// opens each note adds no word.
DocxPackage withNotes(const QString& body)
{
    DocxPackage package = docx(body);
    package.extra = {
        {"word/footnotes.xml",
         notesPart("footnote", QStringLiteral(R"(<w:footnote w:id="1">)") + paragraph(u"<w:r><w:footnoteRef/></w:r>" + run(" Note one."))
                                   + paragraph(run("Note ") + run("two", "<w:b/>") + run(".")) + u"</w:footnote>")},
        {"word/endnotes.xml",
         notesPart("endnote", QStringLiteral(R"(<w:endnote w:id="1">)") + paragraph(u"<w:r><w:endnoteRef/></w:r>" + run("End source."))
                                  + u"</w:endnote>")},
    };
    return package;
}

// Replaces the relationships but inserts into the extra files, so files added earlier stay. The
// target counts from the word folder, which is why the file is stored under word/media.
DocxPackage withPicture(DocxPackage package)
{
    package.relationships = QStringLiteral(R"(<Relationship Id="rPic" Target="media/dot.png"/>)");
    package.extra.insert(QStringLiteral("word/media/dot.png"), redPixel);
    return package;
}

// A complete run, to be placed beside other runs and not inside one. It shows a picture only in a
// package that went through withPicture(), which defines rPic.
const QString picture = QStringLiteral(R"(<w:r><w:drawing><a:blip r:embed="rPic"/></w:drawing></w:r>)");

// Gives each package the bold style B and the picture file, whether or not the body uses them. A
// case that needs more styles has to append to automaticStyles, since an assignment would lose B.
OdtPackage odt(const QString& body)
{
    OdtPackage package;
    package.body = body;
    package.automaticStyles = QStringLiteral(
        R"(<style:style style:name="B" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>)");
    package.extra.insert(QStringLiteral("Pictures/dot.png"), redPixel);
    return package;
}

// Tells the same as the notes from withNotes(), so the formats can be compared with each other.
// Here a note stands within the sentence and not in a part of its own. The citations "1" and "i"
// are marks and must not turn up among the words. Two tests use this text, so a change has to suit
// both.
const QString odtNotes = QStringLiteral(
    R"(<text:p>Claim<text:note text:id="ftn1" text:note-class="footnote"><text:note-citation>1</text:note-citation>)"
    R"(<text:note-body><text:p>Note one.</text:p><text:p>Note <text:span text:style-name="B">two</text:span>.</text:p>)"
    R"(</text:note-body></text:note> stands<text:note text:id="ftn2" text:note-class="endnote"><text:note-citation>i</text:note-citation>)"
    R"(<text:note-body><text:p>End source.</text:p></text:note-body></text:note>.</text:p>)");

// The placeholder takes the anchor type; both cases below put the picture into a text box and pass
// "frame".
const QString odtPicture = QStringLiteral(R"(<draw:frame draw:name="Image1" text:anchor-type="%1" svg:width="1cm">)"
                                          R"(<draw:image xlink:href="Pictures/dot.png"/></draw:frame>)");

class ImportedWords : public ::testing::TestWithParam<ImportCase> {};

// Writes the file, imports it by its path and compares lists of words, so a word that is missing,
// doubled or out of place fails. Formatting isn't looked at, which lets one test serve packages,
// rich text and Word's older XML.
TEST_P(ImportedWords, TheSheetHoldsTheFilesWordsOnceInOrder)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QLatin1String(GetParam().fileName));
    TestFiles::write(path, GetParam().bytes);
    const DocumentImporter::Conversion result = DocumentImporter::htmlFromFile(path);
    // Stops on a failed import and shows the importer's reason, which tells more than a comparison
    // with an empty result.
    ASSERT_TRUE(result.ok()) << result.failure.toStdString();
    EXPECT_EQ(wordsOf(result.html), wordsOf(GetParam().words)) << result.html.toStdString();
}

// A box's text follows the paragraph that holds its anchor, so "Text before the box" and "and
// after it." join first. A box within a box follows its own paragraph inside the outer one. A
// choice is taken if each prefix it requires is understood: "wps undeclared" fails on its second.
// The first such choice ends the search. Moved text stands once, at its new place. A drop cap
// joins the next paragraph, D and "rop" giving "Drop", while a frame that isn't a drop cap stays a
// paragraph. Symbol codes without an equivalent, or outside a known symbol font, stay.
INSTANTIATE_TEST_SUITE_P(
    Word, ImportedWords,
    ::testing::Values(
        ImportCase{"textBoxAfterTextInItsParagraph", "box.docx",
                   docx(paragraph(run("Text before the box ") + u"<w:r>" + textBox(paragraph(run("Boxed words")) + paragraph(run("in two paragraphs")))
                                  + u"</w:r>" + run("and after it.")) + paragraph(run("Next paragraph.")))
                       .bytes(),
                   "Text before the box and after it. Boxed words in two paragraphs Next paragraph."},
        ImportCase{"textBoxInTheRunOfTheTextBeforeIt", "run.docx",
                   docx(paragraph(u"<w:r><w:t xml:space=\"preserve\">Same run </w:t>" + textBox(paragraph(run("boxed")))
                                  + u"<w:t>goes on.</w:t></w:r>")).bytes(),
                   "Same run goes on. boxed"},
        ImportCase{"textBoxInATextBox", "nested.docx",
                   docx(paragraph(run("Outer") + u"<w:r>" + textBox(paragraph(run("first box") + u"<w:r>" + textBox(paragraph(run("inner box"))) + u"</w:r>")
                                                                    + paragraph(run("first box again")))
                                  + u"</w:r>")).bytes(),
                   "Outer first box inner box first box again"},
        ImportCase{"textBoxHoldingATable", "table.docx",
                   docx(paragraph(run("Before") + u"<w:r>" + textBox(u"<w:tbl><w:tr><w:tc>" + paragraph(run("cell one")) + u"</w:tc><w:tc>"
                                                                     + paragraph(run("cell two")) + u"</w:tc></w:tr></w:tbl>")
                                  + u"</w:r>") + paragraph(run("After"))).bytes(),
                   "Before cell one cell two After"},
        ImportCase{"choiceOfAnUnknownKindGivesTheFallback", "fallback.docx",
                   docx(paragraph("<w:r><mc:AlternateContent xmlns:w99=\"http://example.com/unknown\">"
                                  "<mc:Choice Requires=\"w99\"><w:t>Unknown branch</w:t></mc:Choice>"
                                  "<mc:Choice Requires=\"wps undeclared\"><w:t>Half known branch</w:t></mc:Choice>"
                                  "<mc:Fallback><w:t>Fallback branch</w:t></mc:Fallback></mc:AlternateContent></w:r>")).bytes(),
                   "Fallback branch"},
        ImportCase{"firstUnderstoodChoiceOnly", "choices.docx",
                   docx(paragraph("<w:r><mc:AlternateContent xmlns:w99=\"http://example.com/unknown\">"
                                  "<mc:Choice Requires=\"w99\"><w:t>Unknown branch</w:t></mc:Choice>"
                                  "<mc:Choice Requires=\"wps\"><w:t>Shape branch</w:t></mc:Choice>"
                                  "<mc:Choice Requires=\"v\"><w:t>Second known branch</w:t></mc:Choice>"
                                  "<mc:Fallback><w:t>Fallback branch</w:t></mc:Fallback></mc:AlternateContent></w:r>")).bytes(),
                   "Shape branch"},
        ImportCase{"trackedMoveAndDeletion", "moved.docx",
                   docx(paragraph(u"<w:moveFrom w:id=\"1\" w:author=\"A\">" + run("Moved sentence.") + u"</w:moveFrom>" + run("Kept.")
                                  + u"<w:del w:id=\"2\" w:author=\"A\"><w:r><w:delText>Deleted.</w:delText></w:r></w:del>")
                        + paragraph(u"<w:moveTo w:id=\"3\" w:author=\"A\">" + run("Moved sentence.") + u"</w:moveTo>")
                        + u"<w:moveFrom w:id=\"4\" w:author=\"A\">" + paragraph(run("A moved paragraph.")) + u"</w:moveFrom>")
                       .bytes(),
                   "Kept. Moved sentence."},
        ImportCase{"hyphens", "hyphens.docx",
                   docx(paragraph("<w:r><w:t>well</w:t><w:noBreakHyphen/><w:t>known</w:t></w:r>"
                                  "<w:r><w:t xml:space=\"preserve\"> hy</w:t><w:softHyphen/><w:t>phen</w:t></w:r>")).bytes(),
                   "well\u2011known hy\u00ADphen"},
        ImportCase{"symbols", "symbols.docx",
                   docx(paragraph(u"<w:r><w:sym w:font=\"Symbol\" w:char=\"F061\"/><w:t xml:space=\"preserve\"> </w:t></w:r>"
                                  + run(QStringLiteral("\uF028\uF031\uF029 \uF0B3 "), "<w:rFonts w:ascii=\"Symbol\" w:hAnsi=\"Symbol\"/>")
                                  + u"<w:r><w:sym w:font=\"Wingdings\" w:char=\"F0FC\"/><w:t xml:space=\"preserve\"> </w:t>"
                                    u"<w:sym w:font=\"Symbol\" w:char=\"F060\"/><w:t xml:space=\"preserve\"> </w:t>"
                                    u"<w:sym w:font=\"Symbol\" w:char=\"0044\"/><w:t xml:space=\"preserve\"> </w:t>"
                                    u"<w:sym w:font=\"MT Extra\" w:char=\"F028\"/></w:r>"
                                  + run(QStringLiteral(" \uF028"), "<w:rFonts w:ascii=\"Calibri\"/>"))).bytes(),
                   "\u03B1 (1) \u2265 \u2713 \uF060 \u0394 \uF028 \uF028"},
        ImportCase{"otherPrefixes", "ns0.docx",
                   [] {
                       // Built in a function called on the spot, because styles and relationships
                       // must be set between making the package and taking its bytes. The heading,
                       // the link and the list item each need a name with a prefix to be
                       // recognised. NumId 1 has no definition, which changes at most the kind of
                       // list and not the words.
                       DocxPackage package = withPrefixes(docx(paragraph(run("Title"), styled("T")) + paragraph(u"<w:hyperlink r:id=\"rLink\">" + run("linked")
                                                                                                               + u"</w:hyperlink>" + run(" text"))
                                                             + listItem("item", "1", 0)),
                                                          "ns0", "ns1");
                       package.styles = style("T", "heading 1");
                       package.relationships = QStringLiteral(R"(<Relationship Id="rLink" Target="https://example.com/"/>)");
                       return package.bytes();
                   }(),
                   "Title linked text item"},
        ImportCase{"footnotesAndEndnotes", "notes.docx",
                   withNotes(paragraph(run("Claim") + noteReference("footnote", 1) + run(" stands") + noteReference("endnote", 1) + run(".")))
                       .bytes(),
                   "Claim Footnote: Note one. Note two. stands Footnote: End source.."},
        ImportCase{"noteReferredToTwiceStandsOnce", "twice.docx",
                   withNotes(paragraph(run("First") + noteReference("footnote", 1) + run(" second") + noteReference("footnote", 1))).bytes(),
                   "First Footnote: Note one. Note two. second"},
        ImportCase{"textBoxesNestedPastTheDeepestKept", "deep.docx",
                   [] {
                       // Starts from the innermost paragraph, and each turn of the loop wraps the
                       // result in a box of the level above, so level1 ends up outermost and 29
                       // boxes lie within each other.
                       QString box = paragraph(run("level30"));
                       // Writes each box once and doesn't use textBox(), whose two branches would
                       // double the text at each of the 29 levels and give 2 to the power of 29
                       // copies of the innermost words.
                       for (int level = 29; level >= 1; --level)
                           box = paragraph(run(QStringLiteral("level%1").arg(level)) + u"<w:r><w:drawing><wps:txbx><w:txbxContent>" + box
                                           + u"</w:txbxContent></wps:txbx></w:drawing></w:r>");
                       // The last paragraph shows that the reader finds its way back to the body
                       // after the deepest box. The words of all 30 levels are expected, whatever
                       // becomes of the boxes around them.
                       return docx(box + paragraph(run("after"))).bytes();
                   }(),
                   "level1 level2 level3 level4 level5 level6 level7 level8 level9 level10 level11 level12 level13 level14 level15 "
                   "level16 level17 level18 level19 level20 level21 level22 level23 level24 level25 level26 level27 level28 level29 "
                   "level30 after"},
        ImportCase{"dropCap", "dropcap.docx",
                   docx(paragraph(run("D", "<w:position w:val=\"-7\"/><w:sz w:val=\"74\"/>"),
                                  "<w:keepNext/><w:framePr w:dropCap=\"drop\" w:lines=\"3\" w:wrap=\"around\" w:vAnchor=\"text\" "
                                  "w:hAnchor=\"text\"/><w:spacing w:after=\"0\" w:line=\"912\" w:lineRule=\"exact\"/>")
                        + paragraph(run("rop cap opens the chapter.")) + paragraph(run("I"), "<w:framePr w:dropCap=\"margin\" w:lines=\"2\"/>")
                        + paragraph(run("n the margin.")) + paragraph(run("Framed"), "<w:framePr w:dropCap=\"none\" w:wrap=\"around\"/>")
                        + paragraph(run("text stands apart.")))
                       .bytes(),
                   "Drop cap opens the chapter. In the margin. Framed text stands apart."},
        ImportCase{"pictureInATextBox", "boxed-picture.docx",
                   withPicture(docx(paragraph(run("Look:") + u"<w:r>" + textBox(paragraph(picture + run("Caption"))) + u"</w:r>"))).bytes(),
                   "Look: [picture] Caption"}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike in the Word cases, a box in running text is read where it is anchored: "Outer text", then
// "Boxed words", then "goes on." A note outside any paragraph still reads as a note between its
// neighbours, and a frame anchored to the page comes before the text that follows it. The doubled
// full stop in "source.." is right: one ends the note, the other the sentence, with no space
// between them.
INSTANTIATE_TEST_SUITE_P(
    OpenDocument, ImportedWords,
    ::testing::Values(
        ImportCase{"footnotesAndEndnotes", "notes.odt", odt(odtNotes).bytes(),
                   "Claim Footnote: Note one. Note two. stands Footnote: End source.."},
        ImportCase{"noteOutsideAParagraph", "loose-note.odt",
                   odt(QStringLiteral("<text:p>Text.</text:p><text:note text:note-class=\"footnote\"><text:note-body><text:p>Loose note."
                                      "</text:p></text:note-body></text:note><text:p>More.</text:p>")).bytes(),
                   "Text. Footnote: Loose note. More."},
        ImportCase{"captionedPicture", "caption.odt",
                   odt(u"<text:p>Before the picture.</text:p><text:p><draw:frame draw:name=\"Frame1\" text:anchor-type=\"paragraph\">"
                       u"<draw:text-box><text:p>" + odtPicture.arg("frame") + u"Illustration <text:sequence text:name=\"Illustration\">1</text:sequence>"
                       u": A lighthouse</text:p></draw:text-box></draw:frame></text:p><text:p>After the picture.</text:p>").bytes(),
                   "Before the picture. [picture] Illustration 1: A lighthouse After the picture."},
        ImportCase{"pictureInAPageAnchoredFrame", "page.odt",
                   odt(u"<draw:frame text:anchor-type=\"page\" text:anchor-page-number=\"1\"><draw:text-box><text:p>"
                       + odtPicture.arg("frame") + u"</text:p></draw:text-box></draw:frame><text:p>Body text.</text:p>").bytes(),
                   "[picture] Body text."},
        ImportCase{"symbols", "symbols.odt",
                   [] {
                       // The spans reach their font by different ways. S names the face Symbol1,
                       // whose family must be looked up among the font faces to find Symbol; W
                       // does so with a face named like its family. F and G give the family
                       // directly, F with quotes around it. The same code outside a span, U+F061,
                       // has no symbol font and must stay as it is.
                       OdtPackage package = odt(QStringLiteral("<text:p><text:span text:style-name=\"S\">\uF061 \uF0B3</text:span> and "
                                                               "<text:span text:style-name=\"W\">\uF0FC</text:span> "
                                                               "<text:span text:style-name=\"F\">\uF0B3</text:span> \uF061 "
                                                               "<text:span text:style-name=\"G\">\uF028 \uF08C</text:span></text:p>"));
                       package.fontFaces = QStringLiteral(
                           R"(<style:font-face style:name="Symbol1" svg:font-family="Symbol" style:font-charset="x-symbol"/>)"
                           R"(<style:font-face style:name="Wingdings" svg:font-family="Wingdings" style:font-charset="x-symbol"/>)");
                       package.automaticStyles += QStringLiteral(
                           R"(<style:style style:name="S" style:family="text"><style:text-properties style:font-name="Symbol1"/></style:style>)"
                           R"(<style:style style:name="W" style:family="text"><style:text-properties style:font-name="Wingdings"/></style:style>)"
                           R"(<style:style style:name="F" style:family="text"><style:text-properties fo:font-family="'Symbol'"/></style:style>)"
                           R"(<style:style style:name="G" style:family="text"><style:text-properties fo:font-family="Wingdings"/></style:style>)");
                       return package.bytes();
                   }(),
                   "\u03B1 \u2265 and \u2713 \u2265 \uF061 \u260E \u2776"},
        ImportCase{"otherPrefixes", "prefixes.odt",
                   [] {
                       // This body is itself written with the short prefixes, and the map pairs
                       // each usual prefix with the short one. The element for two spaces has to
                       // part "bold" from "spaced". The remark in the annotation isn't among the
                       // expected words, as it is a comment on the text and not part of it.
                       OdtPackage package = odt(QStringLiteral("<t:h t:outline-level=\"1\">Title</t:h><t:p>Plain <t:span t:style-name=\"B\">bold</t:span>"
                                                               "<t:s t:c=\"2\"/>spaced<t:note t:note-class=\"footnote\"><t:note-citation>1</t:note-citation>"
                                                               "<t:note-body><t:p>Noted.</t:p></t:note-body></t:note>.</t:p>"
                                                               "<t:list><t:list-item><t:p>Listed</t:p></t:list-item></t:list>"
                                                               "<t:p><o:annotation><t:p>Hidden remark</t:p></o:annotation>After.</t:p>"));
                       package.prefixes = {{"office", "o"}, {"text", "t"}, {"style", "s"}, {"fo", "f"}};
                       return package.bytes();
                   }(),
                   "Title Plain bold spaced Footnote: Noted.. Listed After."},
        ImportCase{"textBoxInARunningParagraph", "box.odt",
                   odt("<text:p>Outer text<draw:frame text:anchor-type=\"as-char\"><draw:text-box><text:p>Boxed</text:p>"
                       "<text:p>words</text:p></draw:text-box></draw:frame> goes on.</text:p>").bytes(),
                   "Outer text Boxed words goes on."}),
    [](const auto& info) { return std::string(info.param.name); });

// The font decides what a byte means: hexadecimal b3 is a greater-or-equal sign in Symbol and a
// superscript three in Times New Roman. The decimal code 61537 is 0xF061, the private use form of
// Symbol's alpha, and the question mark after it is the substitute character that uc1 tells a
// reader to skip. In the older Word XML a plain U+00FC in a Wingdings run becomes a check mark.
// With other prefixes, the section element around the paragraphs must not hide them, and a tab has
// to separate two words.
INSTANTIATE_TEST_SUITE_P(
    RichText, ImportedWords,
    ::testing::Values(
        ImportCase{"symbols", "symbols.rtf",
                   R"({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\froman\fcharset0 Times New Roman;})"
                   R"({\f1\froman\fcharset2\fprq2{\*\panose 05050102010706020507}Symbol;}{\f2\fnil\fcharset2\fprq2 Wingdings;}})"
                   R"(\pard\plain\f0\fs24 Angle {\f1 a} is {\f1 \'b3} 90{\f1 \'b0}, {\f1\uc1\u61537?} again {\f2 \'fc} done,)"
                   R"( {\f0 a \'b3 \u945?}.\par})",
                   "Angle \u03B1 is \u2265 90\u00B0, \u03B1 again \u2713 done, a \u00B3 \u03B1."},
        ImportCase{"dropCap", "dropcap.rtf",
                   R"({\rtf1\ansi\deff0{\fonttbl{\f0\froman\fcharset0 Times New Roman;}})"
                   "\n\\pard\\plain \\ql \\dropcapli3\\dropcapt1 \\li0\\ri0\\sl-1142\\slmult0\\keepn\\pvpara\\phpara\\dxfrtext0"
                   "\\faauto\\rin0\\lin0\\itap0 \\f0\\position-8\\fs126 D\\par\n"
                   "\\pard\\plain \\ql \\li0\\ri0\\widctlpar\\faauto\\rin0\\lin0\\itap0 \\f0\\fs24 rop cap opens the chapter.\\par\n"
                   "\\pard \\f0\\fs24 Next paragraph.\\par}",
                   "Drop cap opens the chapter. Next paragraph."},
        ImportCase{"wordXmlSymbols", "symbols.wordml",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<?mso-application progid=\"Word.Document\"?>\n"
                   "<w:wordDocument xmlns:w=\"http://schemas.microsoft.com/office/word/2003/wordml\"><w:body>"
                   "<w:p><w:r><w:t>Angle </w:t></w:r><w:r><w:sym w:font=\"Symbol\" w:char=\"F061\"/></w:r><w:r><w:t> is </w:t></w:r>"
                   "<w:r><w:sym w:font=\"Symbol\" w:char=\"F0B3\"/></w:r><w:r><w:t> 90, </w:t></w:r>"
                   "<w:r><w:rPr><w:rFonts w:ascii=\"Wingdings\" w:h-ansi=\"Wingdings\"/></w:rPr><w:t>\u00FC</w:t></w:r>"
                   "<w:r><w:t> done.</w:t></w:r></w:p></w:body></w:wordDocument>",
                   "Angle \u03B1 is \u2265 90, \u2713 done."},
        ImportCase{"wordXmlWithOtherPrefixes", "prefixes.wordml",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<?mso-application progid=\"Word.Document\"?>\n"
                   "<ns0:wordDocument xmlns:ns0=\"http://schemas.microsoft.com/office/word/2003/wordml\" "
                   "xmlns:wx=\"http://schemas.microsoft.com/office/word/2003/auxHint\"><ns0:body><wx:sect>"
                   "<ns0:p><ns0:r><ns0:t>Other</ns0:t></ns0:r><ns0:r><ns0:tab/><ns0:t>prefix</ns0:t></ns0:r></ns0:p>"
                   "<ns0:p><ns0:hlink ns0:dest=\"https://example.com/\"><ns0:r><ns0:t>linked</ns0:t></ns0:r></ns0:hlink>"
                   "<ns0:r><ns0:t xml:space=\"preserve\"> text</ns0:t></ns0:r></ns0:p></wx:sect></ns0:body></ns0:wordDocument>",
                   "Other prefix linked text"}),
    [](const auto& info) { return std::string(info.param.name); });

// The notes of all three formats read alike: the comment spans of the
// rich-text reader's footnotes, each with the space that sets it apart from
// the word before it, so that without the notes, as every export leaves
// them out, the words keep to the punctuation after them.
TEST(ImportedNotes, WordAndOpenDocumentNotesReadAsRichTextFootnotesDo)
{
    QTemporaryDir folder;
    // The same sentence three times: its notes stand in separate parts in the Word file and within
    // the sentence in the other two. The endnote has to read like a footnote, since the rich text
    // file writes both as footnotes.
    const std::vector<std::pair<QString, QByteArray>> files{
        {"notes.docx", withNotes(paragraph(run("Claim") + noteReference("footnote", 1) + run(" stands") + noteReference("endnote", 1)
                                           + run("."))).bytes()},
        {"notes.odt", odt(odtNotes).bytes()},
        {"notes.rtf", R"({\rtf1 Claim{\footnote Note one.\par Note {\b two}.} stands{\footnote End source.}.\par})"},
    };
    for (const auto& [name, bytes] : files) {
        TestFiles::write(folder.filePath(name), bytes);
        const DocumentImporter::Conversion result = DocumentImporter::htmlFromFile(folder.filePath(name));
        // One string serves all three formats. The footnote takes three spans, because the bold
        // word gets its own, with the strong element inside the span. The border between the
        // note's two paragraphs has become a space, so that the note stays within the paragraph
        // that refers to it.
        EXPECT_EQ(result.html, "<p>Claim<span data-comment> Footnote: Note one. Note </span><span data-comment><strong>two</strong></span>"
                               "<span data-comment>.</span> stands<span data-comment> Footnote: End source.</span>.</p>")
            << name.toStdString();
        EXPECT_EQ(stripCommentsAndAnnotations(result.html), "<p>Claim stands.</p>") << name.toStdString();
    }
}

// A note anchored inside a word leaves the word whole, in every reader:
// what surrounds the note reads as the file's words, and the note stands
// in the middle.
TEST(ImportedNotes, ANoteInsideAWordLeavesTheWordWhole)
{
    QTemporaryDir folder;
    // Each file has a note inside "Character", one right after a full stop and one after a space.
    // The Word file refers to its footnote a second time where the others have a third note; this
    // doesn't matter, as the comparison is about the words around the notes.
    const std::vector<std::pair<QString, QByteArray>> files{
        {"inside.docx", withNotes(paragraph(run("The C") + noteReference("footnote", 1) + run("haracter counts.") + noteReference("endnote", 1)
                                            + run(" Then ") + noteReference("footnote", 1) + run("words."))).bytes()},
        {"inside.odt", odt("<text:p>The C<text:note text:note-class=\"footnote\"><text:note-citation>1</text:note-citation><text:note-body>"
                           "<text:p>Note one.</text:p></text:note-body></text:note>haracter counts.<text:note text:note-class=\"endnote\">"
                           "<text:note-body><text:p>End source.</text:p></text:note-body></text:note> Then <text:note text:note-class=\"footnote\">"
                           "<text:note-body><text:p>Again.</text:p></text:note-body></text:note>words.</text:p>").bytes()},
        {"inside.rtf", R"({\rtf1\ansi The C{\super\chftn}{\footnote\pard\plain{\super\chftn} Note one.}haracter counts.{\footnote End source.} Then {\footnote Again.}words.\par})"},
    };
    // The match must be the shortest one: a greedy pattern would run from the first note to the
    // end of the last and take the words between them along. It ends at the first closing span
    // tag, which is the note's own, since bold text in a note is a strong element.
    const QRegularExpression notes(QStringLiteral("<span data-comment>.*?</span>"));
    for (const auto& [name, bytes] : files) {
        TestFiles::write(folder.filePath(name), bytes);
        const DocumentImporter::Conversion result = DocumentImporter::htmlFromFile(folder.filePath(name));
        ASSERT_TRUE(result.ok()) << name.toStdString();
        // Works on a copy, because remove() changes the string and the result is needed whole
        // below. Once the notes are gone, "C" and "haracter" have to touch; a space left outside
        // the note would make two words of them.
        EXPECT_EQ(wordsOf(QString(result.html).remove(notes)), wordsOf("The Character counts. Then words."))
            << name.toStdString() << ": " << result.html.toStdString();
        // Here the label comes first in its span, without the space that precedes it after a whole
        // word in the test above. The check also makes sure that the note stands inside the word
        // and wasn't moved behind it or dropped, which the comparison without notes couldn't tell.
        EXPECT_TRUE(result.html.contains(QStringLiteral("C<span data-comment>Footnote: Note one.")))
            << name.toStdString() << ": " << result.html.toStdString();
    }
}

}  // namespace
