/*
 * Checks how the files of one project item become HTML, notes, a synopsis and a footnote count.
 * The byte-string helpers build the inline markup, links and comments file as raw RTF or XML, and
 * load() in the fixture writes a set of named files below a temporary project folder before it
 * hands item and project to ScrivenerText::load. htmlOf() narrows that to the HTML of a single
 * body. Tests that need the older layout or two projects write their files themselves, and the
 * last test calls the static helpers directly.
 */
#include "ScrivenerFixture.h"
#include "ScrivenerText.h"
#include "TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

using ScrivenerFixture::rtf;

namespace {

// A line break inside RTF text, as the Cocoa text system writes it.
const QByteArray lineBreak = "\\\n";

// The braces and backslashes are escaped for RTF as well as for C++. The bytes \{\\Scrv_fn= are
// read by an RTF parser as the plain characters {\Scrv_fn=, so the markers arrive as document text
// and not as a group. The text goes in raw and may hold control words of its own.
QByteArray footnote(const QByteArray& text)
{
    return "\\{\\\\Scrv_fn=" + text + "\\\\end_Scrv_fn\\}";
}

QByteArray annotation(const QByteArray& text)
{
    // Only the outer braces are escaped. The pair around the colour is a real RTF group, so those
    // two braces are absent from the parsed text while the colour itself stays in it, ahead of the
    // note's words.
    return "\\{\\\\Scrv_annot \\\\color={\\\\Scrv_color=0.5, 0.5, 0.5}\\\\text=" + text + "\\\\end_Scrv_annot\\}";
}

QByteArray hyperlink(const QByteArray& url, const QByteArray& anchor)
{
    // An RTF field keeps its target in fldinst and what the reader sees in fldrslt. The anchor is
    // inserted raw, so it can carry formatting.
    return "{\\field{\\*\\fldinst{HYPERLINK \"" + url + "\"}}{\\fldrslt " + anchor + "}}";
}

QByteArray commentsFile(const QList<std::tuple<QByteArray, QByteArray, QByteArray>>& entries)
{
    // Each entry is id, attributes and body. The attributes are pasted in as written and need
    // their own quotes; the body sits in CDATA, so & and < need no escaping, but it must not
    // contain the sequence that ends a CDATA section.
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Comments Version=\"1.0\">";
    for (const auto& [id, attributes, body] : entries)
        xml += "<Comment ID=\"" + id + "\" " + attributes + "><![CDATA[" + body + "]]></Comment>";
    return xml + "</Comments>";
}

// A Scrivener 3 project whose item "A" has the given files.
class ScrivenerTextTest : public ::testing::Test {
protected:
    ScrivenerTextTest()
    {
        project.folder = temporary.filePath(QStringLiteral("Novel.scriv"));
        project.layout = ScrivenerProject::Layout::scrivener3;
        item.id = QStringLiteral("A");
    }

    // Keys are file names inside the item's own folder: "content.rtf" is written to
    // Files/Data/A/content.rtf. That matches only the layout and id set in the constructor.
    ScrivenerText load(const QMap<QString, QByteArray>& files)
    {
        // A test may load several times. Without this, a content.rtf from an earlier call would
        // still be found by a later one that expects it to be missing.
        QDir(project.folder).removeRecursively();
        QMap<QString, QByteArray> placed;
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            placed.insert(QStringLiteral("Files/Data/A/") + it.key(), it.value());
        ScrivenerFixture::writeFiles(project.folder, placed);
        return ScrivenerText::load(item, project);
    }

    QString htmlOf(const QByteArray& body, const QByteArray& comments = {})
    {
        // With empty comments no content.comments is written at all, which differs from writing an
        // empty one.
        QMap<QString, QByteArray> files{{"content.rtf", rtf(body)}};
        if (!comments.isEmpty())
            files.insert("content.comments", comments);
        return load(files).html;
    }

    QTemporaryDir temporary;
    ScrivenerProject project;
    ScrivenerProject::Item item;
};

TEST_F(ScrivenerTextTest, InlineFootnotesBecomeCommentSpans)
{
    // Blanks around the note are trimmed and its inner line break becomes one space, so "  a", a
    // break and "  note  " give "a note". The separating space before "Footnote:" lies inside the
    // span.
    const ScrivenerText text = load({{"content.rtf", rtf("word" + footnote("  a" + lineBreak + "  note  ") + " after")}});
    EXPECT_EQ(text.html, "<p>word<span data-comment> Footnote: a note</span> after</p>");
    EXPECT_EQ(text.footnotes, 1);
    EXPECT_TRUE(text.found);

    struct Case {
        QByteArray body;
        QString html;
    };
    // The rows fix when that separating space appears. It is left out at the start of a paragraph,
    // after a blank, and between two letters, as in "C" and "haracter", where it would split a
    // word. After "end." or at the end of the text it is there.
    const Case cases[] = {
        {"word " + footnote("n"), "<p>word <span data-comment>Footnote: n</span></p>"},
        {"word" + lineBreak + footnote("n"), "<p>word</p><p><span data-comment>Footnote: n</span></p>"},
        {footnote("n") + " word", "<p><span data-comment>Footnote: n</span> word</p>"},
        {"word" + footnote(""), "<p>word<span data-comment> Footnote: </span></p>"},
        {"a" + footnote("1") + "b" + footnote("2"),
         "<p>a<span data-comment>Footnote: 1</span>b<span data-comment> Footnote: 2</span></p>"},
        {"The C" + footnote("n") + "haracter, " + footnote("m") + "then.",
         "<p>The C<span data-comment>Footnote: n</span>haracter, <span data-comment>Footnote: m</span>then.</p>"},
        {"end." + footnote("n") + "Next", "<p>end.<span data-comment> Footnote: n</span>Next</p>"},
        // Before punctuation the space goes with the note, so that an
        // export reads "ended." and not "ended .".
        {"ended" + footnote("n") + ". Then", "<p>ended<span data-comment> Footnote: n</span>. Then</p>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(htmlOf(c.body), c.html) << c.body.toStdString();
    // An empty footnote still produces a span, so it is counted too.
    EXPECT_EQ(load({{"content.rtf", rtf("word" + footnote(""))}}).footnotes, 1);
}

TEST_F(ScrivenerTextTest, InlineAnnotationsHoldTheirOwnText)
{
    // A change of formatting inside the annotation gives one span per run, with the strong element
    // nested in its span.
    EXPECT_EQ(htmlOf("see " + annotation("check {\\b this}") + " now"),
              "<p>see <span data-comment>check </span><span data-comment><strong>this</strong></span> now</p>");
    // An annotation of nothing but blanks disappears together with its markers, unlike an empty
    // footnote.
    EXPECT_EQ(htmlOf("gone" + annotation("  " + lineBreak + " ") + "!"), "<p>gone!</p>");
    EXPECT_EQ(load({{"content.rtf", rtf("x" + annotation("note"))}}).footnotes, 0);
    // Unterminated markup stays text.
    EXPECT_EQ(htmlOf("open \\{\\\\Scrv_fn=never closed"), "<p>open {\\Scrv_fn=never closed</p>");
}

TEST_F(ScrivenerTextTest, CommentLinksBecomeAnnotationsAndFootnotes)
{
    // C1 is an ordinary comment, F1 is flagged as a footnote and E1 has no text once its RTF is
    // read.
    const QByteArray comments = commentsFile({
        {"C1", "Color=\"1 0 0\"", "{\\rtf1 Is & <this> \"right\"?}"},
        {"F1", "Footnote=\"YES\"", "{\\rtf1 A linked\\\n   note.}"},
        {"E1", "", "{\\rtf1 }"},
    });
    // The link says c1 and the file C1, so ids match regardless of case. The comment ends up in an
    // attribute, which is why its quotes must be escaped along with &, < and >.
    EXPECT_EQ(htmlOf("A " + hyperlink("scrivcmt://c1", "word") + ".", comments),
              "<p>A <span data-annotation=\"Is &amp; &lt;this&gt; &quot;right&quot;?\">word</span>.</p>");

    // A flagged comment becomes a note behind the anchor instead of an attribute on it. The note
    // takes over the anchor's italics, and the break with its indentation collapses to one space.
    const ScrivenerText withFootnote = load({{"content.rtf", rtf("See {\\i " + hyperlink("scrivcmt://F1", "this") + "} end")},
                                             {"content.comments", comments}});
    EXPECT_EQ(withFootnote.html, "<p>See <em>this</em><span data-comment><em> Footnote: A linked note.</em></span> end</p>");
    EXPECT_EQ(withFootnote.footnotes, 1);

    // An unknown id, a comment without text and a scrivlnk address in either case all lose the
    // link and keep the anchor's words.
    for (const QByteArray& url : {QByteArray("scrivcmt://UNKNOWN"), QByteArray("scrivcmt://E1"),
                                  QByteArray("scrivlnk://1234"), QByteArray("SCRIVLNK://1234")})
        EXPECT_EQ(htmlOf("A " + hyperlink(url, "plain") + ".", comments), "<p>A plain.</p>") << url.toStdString();
    // A malformed comments file yields no comments, but the body is still converted.
    EXPECT_EQ(htmlOf("A " + hyperlink("scrivcmt://C1", "plain") + ".", "<Comments><broken"), "<p>A plain.</p>");
}

TEST_F(ScrivenerTextTest, CommentsFile)
{
    const QString path = temporary.filePath("x.comments");
    // Ids are stored in upper case, so "a1" and "A1" collide and the later entry wins, footnote
    // flag included. A body that is not RTF is taken as plain text, and an XML comment after the
    // root element does no harm.
    TestFiles::write(path, commentsFile({
                               {"a1", "Footnote=\"yes\"", "{\\rtf1 one\\\n\\\n   two\\\n three}"},
                               {"B2", "", "not rtf at all"},
                               {"A1", "", "{\\rtf1 later}"},
                           }) + "<!-- tail -->");
    using Comment = ScrivenerText::Comment;
    EXPECT_EQ(ScrivenerText::readComments(path),
              (ScrivenerText::Comments{{"A1", Comment{"later", false}}, {"B2", Comment{"not rtf at all", false}}}));
    // The same entry without its rival shows the flag being read from "Yes", and several breaks
    // with indentation shrinking to single spaces.
    TestFiles::write(path, commentsFile({{"a1", "Footnote=\"Yes\"", "{\\rtf1 one\\\n\\\n   two\\\n three}"}}));
    EXPECT_EQ(ScrivenerText::readComments(path), (ScrivenerText::Comments{{"A1", Comment{"one two three", true}}}));
    // XML that is cut off gives an empty result, not the entries read so far; a missing file gives
    // the same.
    TestFiles::write(path, "<Comments><Comment ID=\"x\">");
    EXPECT_TRUE(ScrivenerText::readComments(path).isEmpty());
    EXPECT_TRUE(ScrivenerText::readComments(temporary.filePath("missing")).isEmpty());
}

TEST_F(ScrivenerTextTest, PlaceholdersVanishFromTextAndNotes)
{
    // The Ps and Cs forms with a number are removed, both with and without the exclamation mark.
    // <$Scr_x::y> does not fit that pattern and must survive as escaped text. The notes pass
    // through the same removal.
    const ScrivenerText text = load({{"content.rtf", rtf("Chapter <$Scr_Ps::0>one<!$Scr_Cs::1> and <$Scr_x::y>")},
                                     {"notes.rtf", rtf("Note <$Scr_Ps::12>here")}});
    EXPECT_EQ(text.html, "<p>Chapter one and &lt;$Scr_x::y&gt;</p>");
    EXPECT_EQ(text.notes, "Note here");
}

TEST_F(ScrivenerTextTest, StyleMarkersGoAndTheTextBetweenThemStaysWithItsFormatting)
{
    const QByteArray opening = "\\{\\\\Scrv_ps=";
    const QByteArray closing = "\\\\end_Scrv_ps\\}";
    // Ends the paragraph and switches bold off, so a closing marker placed after it stands at the
    // start of a new, plain paragraph.
    const QByteArray nextParagraph = lineBreak + "\\pard\\tx560\\pardirnatural\\partightenfactor0\n\n\\b0 \\cf0 ";
    struct Case {
        QByteArray body;
        QString html;
    };
    // A marker that has a paragraph to itself must not leave an empty one behind. Between markers,
    // "0x7fa1c3 Block Quote" is dropped as an identifier, but the same words followed by a second
    // line are text and stay. In the "Quoted" row nothing ends the italics, so they run on past
    // the closing marker into "After.".
    const Case cases[] = {
        {opening + "Part III" + closing, "<p>Part III</p>"},
        {opening + "\n\\b Status Settings" + nextParagraph + closing + "The settings follow.",
         "<p><strong>Status Settings</strong></p><p>The settings follow.</p>"},
        {opening + "\n\\b Labels" + nextParagraph + closing + lineBreak + "Next.",
         "<p><strong>Labels</strong></p><p>Next.</p>"},
        {"Before." + lineBreak + opening + lineBreak + "\\i Quoted" + lineBreak + closing + lineBreak + "After.",
         "<p>Before.</p><p><em>Quoted</em></p><p><em>After.</em></p>"},
        {opening + "0x7fa1c3 Block Quote" + closing + "Quoted, " + opening + "0x7fa1c4" + closing + "plain.",
         "<p>Quoted, plain.</p>"},
        {opening + "0x7fa1c3 Block Quote" + lineBreak + "more" + closing, "<p>0x7fa1c3 Block Quote</p><p>more</p>"},
        // A styled line of the writer's own that begins like an identifier.
        {"Before." + lineBreak + opening + "0x1F ends a unit, said Ann." + closing + lineBreak + "After.",
         "<p>Before.</p><p>0x1F ends a unit, said Ann.</p><p>After.</p>"},
        {opening + "0xCAFE is the answer" + closing, "<p>0xCAFE is the answer</p>"},
        {"Open " + opening + "never closed", "<p>Open {\\Scrv_ps=never closed</p>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(htmlOf(c.body), c.html) << c.body.toStdString();
}

TEST_F(ScrivenerTextTest, FallbacksSynopsisAndNotes)
{
    // Without a content.rtf the plain text is used: each line that is not blank becomes a trimmed,
    // escaped paragraph. The synopsis is trimmed as well.
    const ScrivenerText plain = load({{"content.txt", "a & b\n\n  <c>  "}, {"synopsis.txt", "  The gist.\n\n"}});
    EXPECT_EQ(plain.html, "<p>a &amp; b</p><p>&lt;c&gt;</p>");
    EXPECT_TRUE(plain.found);
    EXPECT_EQ(plain.footnotes, 0);
    EXPECT_EQ(plain.synopsis, "The gist.");

    // A content.rtf that cannot be read falls back to content.txt. Markers mean nothing there, so
    // the footnote's bytes come out literally and none is counted.
    const ScrivenerText unreadable = load({{"content.rtf", "not rtf"}, {"content.txt", "kept " + footnote("x")}});
    EXPECT_EQ(unreadable.html, "<p>kept \\{\\\\Scrv_fn=x\\\\end_Scrv_fn\\}</p>");
    EXPECT_EQ(unreadable.footnotes, 0);

    const ScrivenerText none = load({});
    EXPECT_EQ(none.html, "");
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.notes, "");
    EXPECT_EQ(none.synopsis, "");

    // Four breaks in a row shrink to two, leaving one blank line. Notes are plain text, so the
    // footnote is spelled out without a span, and found stays false because it depends on the
    // content and not on the notes.
    const ScrivenerText notes = load({{"notes.rtf", rtf("x\\\r\n\\\r\n\\\r\n\\\r\ny" + footnote("f"))}});
    EXPECT_EQ(notes.notes, "x\n\ny Footnote: f");
    EXPECT_FALSE(notes.found);
}

TEST_F(ScrivenerTextTest, RtfdDocumentsKeepTheirImages)
{
    project.layout = ScrivenerProject::Layout::scrivener2;
    item.id = "7";
    // Written directly, since load() would place the files in the other layout. The \xac byte
    // after the graphic group is the character that stands for the attachment; it must not show up
    // in the HTML.
    ScrivenerFixture::writeFiles(project.folder,
        {{"Files/Docs/7.rtfd/TXT.rtf", "{\\rtf1 Look:{{\\NeXTGraphic pic.png \\width40 \\height30}\xac}}"},
         {"Files/Docs/7.rtfd/pic.png", "\x89PNG"}});
    // The four bytes 89 50 4E 47 encode to iVBORw==. The picture is embedded, so the HTML no
    // longer depends on the package, and the width and height given in the RTF are not carried
    // over.
    EXPECT_EQ(ScrivenerText::load(item, project).html, "<p>Look:<img src=\"data:image/png;base64,iVBORw==\" alt=\"\"></p>");
}

TEST_F(ScrivenerTextTest, ScriptLinksOnlyKeepTheirText)
{
    // Only the address with the javascript scheme is dropped; its anchor stays as text, while the
    // https link is kept whole.
    EXPECT_EQ(htmlOf("A " + hyperlink("javascript:alert(1)", "bad") + " and " + hyperlink("https://example.invalid/", "good")),
              "<p>A bad and <a href=\"https://example.invalid/\">good</a></p>");
}

TEST_F(ScrivenerTextTest, BothLayoutsGiveTheSameResult)
{
    const QByteArray content = rtf("Text " + hyperlink("scrivcmt://K", "here") + footnote("f"));
    const QByteArray comments = commentsFile({{"K", "", "{\\rtf1 a comment}"}});

    // One project keeps a folder per item with fixed file names, the other puts the item's number
    // at the front of each name. The content bytes are identical, so a difference in the results
    // can only come from finding the files.
    ScrivenerFixture::writeFiles(temporary.filePath("v3.scriv"),
        {{"Files/Data/U/content.rtf", content}, {"Files/Data/U/synopsis.txt", "syn"},
         {"Files/Data/U/notes.rtf", rtf("notes")}, {"Files/Data/U/content.comments", comments}});
    ScrivenerFixture::writeFiles(temporary.filePath("v2.scriv"),
        {{"Files/Docs/4.rtf", content}, {"Files/Docs/4_synopsis.txt", "syn"},
         {"Files/Docs/4_notes.rtf", rtf("notes")}, {"Files/Docs/4.comments", comments}});

    // The layout is left unset here, so this relies on the default being the Scrivener 3 one.
    ScrivenerProject v3;
    v3.folder = temporary.filePath("v3.scriv");
    ScrivenerProject v2;
    v2.folder = temporary.filePath("v2.scriv");
    v2.layout = ScrivenerProject::Layout::scrivener2;
    ScrivenerProject::Item three;
    three.id = "U";
    ScrivenerProject::Item two;
    two.id = "4";
    const ScrivenerText a = ScrivenerText::load(three, v3);
    const ScrivenerText b = ScrivenerText::load(two, v2);
    EXPECT_EQ(a.html, "<p>Text <span data-annotation=\"a comment\">here</span><span data-comment> Footnote: f</span></p>");
    EXPECT_EQ(a.html, b.html);
    EXPECT_EQ(a.footnotes, 1);
    EXPECT_EQ(b.footnotes, 1);
    EXPECT_EQ(a.notes, "notes");
    EXPECT_EQ(b.notes, "notes");
    EXPECT_EQ(a.synopsis, "syn");
    EXPECT_EQ(b.synopsis, "syn");
}

TEST_F(ScrivenerTextTest, ManyUnclosedNotesChangeNothing)
{
    // With 2000 openings and no closing marker, each opening has to come back as ordinary text and
    // none may count as a footnote.
    QByteArray body;
    for (int i = 0; i < 2000; ++i)
        body += "\\{\\\\Scrv_fn=x ";
    const ScrivenerText text = load({{"content.rtf", rtf(body)}});
    EXPECT_TRUE(text.html.startsWith("<p>{\\Scrv_fn=x {\\Scrv_fn=x"));
    EXPECT_EQ(text.footnotes, 0);
}

TEST(ScrivenerTextHelpers, TrimAndCollapse)
{
    // U+2028, a line separator, is trimmed like a space, tab or newline. The blank between a and b
    // is not at an end and stays.
    AttributedText text(QStringLiteral(" \n\u2028 a b \t\n"));
    ScrivenerText::trimWhitespace(text);
    EXPECT_EQ(text.string(), "a b");
    AttributedText blank(QStringLiteral(" \n "));
    ScrivenerText::trimWhitespace(blank);
    EXPECT_TRUE(blank.isEmpty());
    // \r\n, \n and a lone \r all count as breaks, and a break with the blanks around it becomes
    // one space.
    EXPECT_EQ(ScrivenerText::collapseLines(" one \r\n\n\ttwo\rthree  "), "one two three");
    // The unclosed bracket makes the expression invalid, which must give no ranges.
    EXPECT_TRUE(ScrivenerText::matchRanges(QRegularExpression("("), AttributedText("abc")).isEmpty());
}

}  // namespace
