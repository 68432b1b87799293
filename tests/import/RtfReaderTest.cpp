#include "RichTextToHtml.h"
#include "RtfReader.h"
#include "TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString htmlOf(const QByteArray& rtf)
{
    const std::optional<AttributedText> text = RtfReader::read(rtf);
    if (!text)
        return QStringLiteral("(unreadable)");
    return DocumentImporter::html(*text);
}

QString textOf(const QByteArray& rtf)
{
    const std::optional<AttributedText> text = RtfReader::read(rtf);
    return text ? text->string() : QStringLiteral("(unreadable)");
}

// A table of RTF documents and the plain text each must read as.
struct TextCase {
    QByteArray rtf;
    QString text;
};

void expectTexts(std::initializer_list<TextCase> cases)
{
    for (const TextCase& c : cases)
        EXPECT_EQ(textOf(c.rtf), c.text) << c.rtf.toStdString();
}

TEST(RtfReader, ReadsParagraphsInlineFormattingAndHeadingSizes)
{
    EXPECT_EQ(htmlOf(R"({\rtf1\ansi{\fonttbl{\f0 Times;}}\f0\fs24 Body {\b bold} {\i it}\par\fs48 Big\par})"),
        "<p>Body <strong>bold</strong> <em>it</em></p><h1>Big</h1>");

    const std::optional<AttributedText> text = RtfReader::read(R"({\rtf1{\fonttbl{\f0 Times;}}\f0\fs24 Body {\b bold}})");
    ASSERT_TRUE(text);
    const TextFont font = *text->attributesAt(5).font;
    EXPECT_EQ(font, (TextFont{"Times", 12.0, true, false}));
    // Without \fs the size is RTF's default of 12 points.
    EXPECT_EQ(RtfReader::read(R"({\rtf1 x})")->attributesAt(0).font->pointSize, 12.0);
}

TEST(RtfReader, CharacterFormattingSwitchesOnAndOff)
{
    struct Case {
        const char* rtf;
        const char* html;
    };
    const Case cases[] = {
        {R"({\rtf1 a\b b\b0 c})", "<p>a<strong>b</strong>c</p>"},
        {R"({\rtf1 \ul u\ulnone  n \uldb d\ul0  e})", "<p><u>u</u> n <u>d</u> e</p>"},
        {R"({\rtf1 \strike s\strike0  t \striked1 d})", "<p><s>s</s> t <s>d</s></p>"},
        {R"({\rtf1 \b\i\ul all\plain  none})", "<p><u><em><strong>all</strong></em></u> none</p>"},
        {R"({\rtf1 {\b group} after})", "<p><strong>group</strong> after</p>"},
        {R"({\rtf1 shown{\v hidden} shown})", "<p>shown shown</p>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(htmlOf(c.rtf), c.html) << c.rtf;
}

TEST(RtfReader, ParagraphResetIsNoParagraphBreak)
{
    EXPECT_EQ(textOf(R"({\rtf1 one\pard two\par three\
four})"), "onetwo\nthree\nfour");
    EXPECT_EQ(htmlOf(R"({\rtf1 line\line next\tab tabbed})"), "<p>line<br>next tabbed</p>");
    EXPECT_EQ(textOf(R"({\rtf1 a\sect b\page c\cell d\row})"), "a\nb\nc\nd");
}

TEST(RtfReader, CodePagesDecodeEscapedBytes)
{
    expectTexts({
        {R"({\rtf1\ansi\ansicpg1252 caf\'e9 \'93q\'94})", QStringLiteral("café “q”")},
        {R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8\'e2\'e5\'f2})", QStringLiteral("Привет")},
        {R"({\rtf1\mac caf\'8e})", QStringLiteral("café")},
        // A font's charset wins over the document's code page.
        {R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fcharset0 Times;}{\f1\fcharset204 Times CYR;}}\f0 \'e0\f1 \'e0})",
            QStringLiteral("àа")},
        // Shift-JIS: two bytes make one character.
        {R"({\rtf1\ansi\ansicpg932{\fonttbl{\f0\fcharset128 MS Mincho;}}\f0 \'93\'8c\'8b\'9e})", QStringLiteral("東京")},
        // Raw 8-bit bytes are read in the code page too.
        {"{\\rtf1\\ansi\\ansicpg1252 na\xefve}", QStringLiteral("naïve")},
        // A code page nobody knows falls back to Windows-1252.
        {R"({\rtf1\ansi\ansicpg99999 \'e9})", QStringLiteral("é")},
    });
}

TEST(RtfReader, UnicodeEscapesSkipTheirFallbackCharacters)
{
    expectTexts({
        {R"({\rtf1 It\u8217?s})", QStringLiteral("It’s")},
        {R"({\rtf1\uc0 It\u8217 s})", QStringLiteral("It’s")},
        {R"({\rtf1\uc2 \u8220\'93\'93x\u8221\'94\'94})", QStringLiteral("“x”")},
        {R"({\rtf1 \u-3913?})", QString(QChar(0xF0B7))},
        {R"({\rtf1 \u-10179?\u-8704?})", QStringLiteral("😀")},
        // A fallback ends with its group.
        {R"({\rtf1\uc3 {\u8226}x})", QStringLiteral("•x")},
        // Fallbacks skip escaped bytes and control words as single characters.
        {R"({\rtf1\uc2 \u233\'65\bullet z})", QStringLiteral("éz")},
    });
}

TEST(RtfReader, DestinationsOutsideTheBodyLeaveNoText)
{
    EXPECT_EQ(textOf(R"({\rtf1{\fonttbl\f0\fswiss\fcharset0 Helvetica;\f1 Menlo;}{\colortbl;\red255\green0\blue0;})"
                     R"({\stylesheet{\s1 Heading 1;}}{\info{\title T}{\author A}}{\*\generator Writer;})"
                     R"({\*\unknownthing {nested} text}{\header head}body{\*\bkmkstart b}})"),
        "body");
    EXPECT_EQ(textOf(R"({\rtf1 \'e9{\*\ignored\'e9}\u233?})"), QStringLiteral("éé"));
    // Special characters and symbols.
    EXPECT_EQ(textOf(R"({\rtf1 a\emdash b\endash c\~d\_e\-f\{g\}h\\i\lquote\rquote\ldblquote\rdblquote\bullet})"),
        QStringLiteral("a—b–c\u00A0d\u2011ef{g}h\\i‘’“”•"));
}

TEST(RtfReader, HyperlinkFieldsBecomeLinks)
{
    struct Case {
        const char* rtf;
        const char* html;
    };
    const Case cases[] = {
        {R"({\rtf1 See {\field{\*\fldinst{HYPERLINK "https://example.org/a?b=1&c=2"}}{\fldrslt the site}}.})",
            R"(<p>See <a href="https://example.org/a?b=1&amp;c=2">the site</a>.</p>)"},
        {R"({\rtf1 {\field{\*\fldinst HYPERLINK \\l "part2" }{\fldrslt {\ul Part two}}}})",
            R"(<p><a href="#part2">Part two</a></p>)"},
        {R"({\rtf1 {\field{\*\fldinst {HYPERLINK "doc.html" \\l "top" \\o "Tip"}}{\fldrslt top}}})",
            R"(<p><a href="doc.html#top">top</a></p>)"},
        {R"({\rtf1 {\field{\*\fldinst{ HYPERLINK  mailto:a@b.org }}{\fldrslt mail}}})",
            R"(<p><a href="mailto:a@b.org">mail</a></p>)"},
        {R"({\rtf1 Page {\field{\*\fldinst PAGE}{\fldrslt 7}} end})", "<p>Page 7 end</p>"},
        // Links that would run script or reach local files keep only their text.
        {R"x({\rtf1 {\field{\*\fldinst{HYPERLINK "javascript:alert(1)"}}{\fldrslt run}}})x", "<p>run</p>"},
        {R"x({\rtf1 {\field{\*\fldinst{HYPERLINK " JavaScript:alert(1)"}}{\fldrslt run}}})x", "<p>run</p>"},
        {R"({\rtf1 {\field{\*\fldinst{HYPERLINK "vbscript:msgbox"}}{\fldrslt vb}}})", "<p>vb</p>"},
        {R"({\rtf1 {\field{\*\fldinst{HYPERLINK "data:text/html,<script>x</script>"}}{\fldrslt data}}})", "<p>data</p>"},
        {R"({\rtf1 {\field{\*\fldinst{HYPERLINK "file:///etc/passwd"}}{\fldrslt file}}})", "<p>file</p>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(htmlOf(c.rtf), c.html) << c.rtf;

    // The Scrivener text reader finds its comment links as link attributes.
    const auto text = RtfReader::read(R"({\rtf1 {\field{\*\fldinst{HYPERLINK "scrivcmt://1A2B"}}{\fldrslt anchor}}})");
    EXPECT_EQ(text->attributesAt(0).link, "scrivcmt://1A2B");
}

// What real documents hold beyond the basics.
TEST(RtfReader, FootnotesLegacyListsListNumbersAndCapitalsAreKept)
{
    struct Case {
        const char* name;
        const char* rtf;
        const char* html;
    };
    const Case cases[] = {
        {"a footnote stays where it stands, as an inline comment",
         R"({\rtf1 Text{\super\chftn}{\footnote\pard\plain{\super\chftn} A note\par second {\i para}.} after.\par})",
         R"(<p>Text<span data-comment> Footnote: A note second </span><span data-comment><em>para</em></span>)"
         R"(<span data-comment>.</span> after.</p>)"},
        {"a footnote after a space gets no other",
         R"({\rtf1 End. {\footnote Source.}\par})", R"(<p>End. <span data-comment>Footnote: Source.</span></p>)"},
        {"an empty footnote leaves nothing", R"({\rtf1 Word{\footnote \chftn }\par})", "<p>Word</p>"},
        {"legacy bullets and numbers",
         R"({\rtf1 {\pntext\'95\tab}{\*\pn\pnlvlblt\pnf1{\pntxtb\'95}}One\par)"
         R"({\pntext 1.\tab}{\*\pn\pnlvlbody\pndec\pnstart1{\pntxta .}}Two\par)"
         R"({\pntext 2.\tab}{\*\pn\pnlvlbody\pndec{\pntxta .}}Three\par\pard Plain\par})",
         "<ul><li><p>One</p></li></ul><ol><li><p>Two</p></li><li><p>Three</p></li></ol><p>Plain</p>"},
        {"list numbers stand in for a missing list table",
         R"({\rtf1 \pard\ls1{\listtext 1.\tab}First\par\pard\ls1{\listtext 2.\tab}Second\par)"
         R"(\pard\ls2{\listtext \'95\tab}Dot\par\pard Plain\par})",
         "<ol><li><p>First</p></li><li><p>Second</p></li></ol><ul><li><p>Dot</p></li></ul><p>Plain</p>"},
        {"the fallback for readers without nested tables is skipped",
         R"({\rtf1 Cell text{\*\nonesttables fallback}{\nonesttables more}\par})", "<p>Cell text</p>"},
        {"capitals", R"({\rtf1 {\caps small words} and {\caps\caps0 not}\par})", "<p>SMALL WORDS and not</p>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(htmlOf(c.rtf).toStdString(), c.html) << c.name;
}

TEST(RtfReader, ListParagraphsCarryTheirListsAndLevels)
{
    const QByteArray rtf = R"({\rtf1{\*\listtable)"
                           R"({\list\listtemplateid1{\listlevel\levelnfc23{\leveltext\'01\u8226 ?;}})"
                           R"({\listlevel\levelnfc4{\leveltext\'02\'01.;}}\listid7})"
                           R"({\list{\listlevel{\*\levelmarker \{upper-roman\}}}\listid8}})"
                           R"({\*\listoverridetable{\listoverride\listid7\listoverridecount0\ls1})"
                           R"({\listoverride\listid8\listoverridecount0\ls2}})"
                           R"(\pard\ls1\ilvl0{\listtext \'95\tab}One\par)"
                           R"(\pard\ls1\ilvl1{\listtext a.\tab}Inner\par)"
                           R"(\pard Plain\par)"
                           R"(\pard\ls2 Yes. Fine\par)"
                           R"(\pard\ls9 Unknown list\par})";
    const auto text = RtfReader::read(rtf);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string(), "One\nInner\nPlain\nYes. Fine\nUnknown list\n");
    EXPECT_EQ(text->attributesAt(0).textLists, QList<TextList>{{"{disc}"}});
    EXPECT_EQ(text->attributesAt(4).textLists, (QList<TextList>{{"{disc}"}, {"{lower-alpha}."}}));
    EXPECT_TRUE(text->attributesAt(10).textLists.isEmpty());
    EXPECT_EQ(text->attributesAt(16).textLists, QList<TextList>{{"{upper-roman}"}});
    EXPECT_EQ(DocumentImporter::html(*text),
        "<ul><li><p>One</p><ol><li><p>Inner</p></li></ol></li></ul><p>Plain</p>"
        "<ol><li><p>Yes. Fine</p></li></ol><p>Unknown list</p>");
}

TEST(RtfReader, ListFormattingAtTheEndOfAParagraphHoldsForAllOfIt)
{
    const auto text = RtfReader::read(R"({\rtf1{\*\listtable{\list{\listlevel\levelnfc23}\listid1}})"
                                      R"({\*\listoverridetable{\listoverride\listid1\ls1}})"
                                      R"(\pard Item text\ls1\par\pard after\par\ls1 last item})");
    EXPECT_EQ(DocumentImporter::html(*text),
        "<ul><li><p>Item text</p></li></ul><p>after</p><ul><li><p>last item</p></li></ul>");
}

TEST(RtfReader, PicturesOfKnownTypesBecomeAttachments)
{
    const auto text = RtfReader::read(R"({\rtf1 a{\*\shppict{\pict\picw1\pich1\pngblip 89504e47 0d0a}})"
                                      R"({\nonshppict{\pict\wmetafile8 0100}}b{\pict\jpegblip\bin3 )"
                                      "\xFF\xD8\xFF"
                                      R"(}c{\pict\emfblip 0100}d})");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string(), QStringLiteral("a\uFFFCb\uFFFCcd"));
    const auto png = text->attributesAt(1).attachment;
    ASSERT_TRUE(png);
    EXPECT_EQ(png->contents, QByteArray("\x89PNG\r\n"));
    EXPECT_EQ(png->preferredFileName, "picture.png");
    const auto jpeg = text->attributesAt(3).attachment;
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->contents, QByteArray("\xFF\xD8\xFF"));
    EXPECT_EQ(DocumentImporter::imageHTML(*jpeg), "<img src=\"data:image/jpeg;base64,/9j/\" alt=\"\">");
}

class RtfPackage : public ::testing::Test {
protected:
    QString package(const QByteArray& rtf)
    {
        const QString folder = m_dir.filePath("Story.rtfd");
        TestFiles::write(folder + "/TXT.rtf", rtf);
        return folder;
    }
    QTemporaryDir m_dir;
};

TEST_F(RtfPackage, AttachmentsComeWithTheirFilesAndLoseTheirPlaceholder)
{
    const QString folder = package("{\\rtf1\\ansi\\ansicpg1252 See:\\\n"
                                   "{{\\NeXTGraphic caf\\'e9 photo.JPG \\width40 \\height30 \\appleattachmentpadding0\n"
                                   "}\xac}\\\nDone.}");
    TestFiles::write(folder + QStringLiteral("/café photo.JPG"), "\xFF\xD8\xFF\xE0");
    const auto text = RtfReader::readPackage(folder);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string(), QStringLiteral("See:\n\uFFFC\nDone."));
    EXPECT_EQ(DocumentImporter::html(*text),
        "<p>See:</p><p><img src=\"data:image/jpeg;base64,/9j/4A==\" alt=\"\"></p><p>Done.</p>");

    // The same text read as plain RTF keeps the attachment, without contents.
    const auto plain = RtfReader::readFile(folder + "/TXT.rtf");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->string(), text->string());
    EXPECT_FALSE(plain->attributesAt(5).attachment->contents);
}

TEST_F(RtfPackage, AttachmentNamesCannotReachOutsideThePackage)
{
    TestFiles::write(m_dir.filePath("secret.png"), "secret");
    const QString folder = package(R"({\rtf1 {{\NeXTGraphic ../secret.png \width1}}{{\NeXTGraphic link.png}}{{\NeXTGraphic missing.png}}})");
    QFile::link(m_dir.filePath("secret.png"), folder + "/link.png");
    const auto text = RtfReader::readPackage(folder);
    ASSERT_TRUE(text);
    ASSERT_EQ(text->length(), 3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(text->attributesAt(i).attachment);
        EXPECT_FALSE(text->attributesAt(i).attachment->contents) << i;
    }
}

TEST_F(RtfPackage, WhatIsNotRtfIsUnreadable)
{
    EXPECT_FALSE(RtfReader::read("Just some plain text."));
    EXPECT_FALSE(RtfReader::read(""));
    EXPECT_FALSE(RtfReader::read("{\\rtx1 no}"));
    EXPECT_TRUE(RtfReader::read("\xEF\xBB\xBF \n{\\rtf1 leading bom and space}"));
    EXPECT_FALSE(RtfReader::readFile(m_dir.filePath("missing.rtf")));
    EXPECT_FALSE(RtfReader::readFile(m_dir.path()));
    EXPECT_FALSE(RtfReader::readPackage(m_dir.filePath("missing.rtfd")));
    TestFiles::write(m_dir.filePath("flat.rtfd"), "{\\rtf1 a file, not a package}");
    EXPECT_FALSE(RtfReader::readPackage(m_dir.filePath("flat.rtfd")));
    QDir(m_dir.path()).mkdir("Empty.rtfd");
    EXPECT_FALSE(RtfReader::readPackage(m_dir.filePath("Empty.rtfd")));
}

}  // namespace
