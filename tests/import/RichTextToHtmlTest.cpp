/*
 * Checks how attributed text becomes HTML: headings judged by font size, lists rebuilt from each
 * paragraph's attributes, nested inline formatting, escaping and embedded images. Most tests put
 * text together with Builder, or wrap one string in attributes, and compare the full result of
 * html. Others call a single step, such as the body size or one run, to pin its rule apart from
 * the rest. The list constants are shared but never changed, so the tests do not depend on one
 * another.
 */
#include "RichTextToHtml.h"

#include <gtest/gtest.h>

namespace {

using DocumentImporter::html;

// Attributes with a font and nothing else, so a test adds only the property it is about.
TextAttributes sized(double points, bool bold = false, bool italic = false)
{
    TextAttributes attributes;
    attributes.font = TextFont{QStringLiteral("Helvetica"), points, bold, italic};
    return attributes;
}

// The lists run from outermost to innermost, so their number is the paragraph's depth and the last
// one is the list it sits in directly.
TextAttributes inList(QList<TextList> lists)
{
    TextAttributes attributes = sized(12);
    attributes.textLists = std::move(lists);
    return attributes;
}

// The marker format decides the kind of list: the disc and circle formats give bulleted lists, the
// decimal one a numbered list.
const TextList bullet{QStringLiteral("{disc}")};
const TextList circle{QStringLiteral("{circle}")};
const TextList decimal{QStringLiteral("{decimal}.")};

// Builds text paragraph by paragraph, each with its own attributes.
class Builder {
public:
    // Starts a new paragraph by first ending the one before, so no newline follows the last
    // paragraph.
    Builder& paragraph(const QString& text, const TextAttributes& attributes = sized(12))
    {
        // The newline takes the attributes of the text before it, because it belongs to the
        // paragraph it ends. While nothing has been added there is nothing to end, so an empty
        // first paragraph leaves no trace.
        if (!m_text.isEmpty())
            m_text.append(u"\n", m_last);
        m_text.append(text, attributes);
        m_last = attributes;
        return *this;
    }
    // Adds no newline, so successive runs with different attributes share one paragraph.
    Builder& run(const QString& text, const TextAttributes& attributes)
    {
        m_text.append(text, attributes);
        m_last = attributes;
        return *this;
    }
    // Refers into the builder. A temporary builder therefore serves only within the expression
    // that creates it.
    const AttributedText& text() const { return m_text; }

private:
    AttributedText m_text;
    TextAttributes m_last;
};

// No bytes at all means an attachment whose contents are missing, which is not the same as one
// with empty contents.
std::shared_ptr<const TextAttachment> attachment(std::optional<QByteArray> bytes, const QString& name)
{
    return std::make_shared<const TextAttachment>(TextAttachment{std::move(bytes), name});
}

TEST(RichTextToHtml, BodySizeIsTheSizeCoveringMostText)
{
    // Text without any font falls back to 12.
    EXPECT_EQ(DocumentImporter::bodyFontSize(AttributedText(QStringLiteral("no fonts at all"))), 12.0);

    Builder text;
    // The size 30 is used by two paragraphs but covers only ten letters, against 29 characters at
    // size 11. Characters are weighed, not paragraphs.
    text.paragraph("Title", sized(30)).paragraph("A long paragraph of body text", sized(11))
        .paragraph("Short", sized(30));
    EXPECT_EQ(DocumentImporter::bodyFontSize(text.text()), 11.0);

    // A tie goes to the size met first.
    EXPECT_EQ(DocumentImporter::bodyFontSize(Builder().run("abc", sized(14)).run("xyz", sized(10)).text()), 14.0);
}

TEST(RichTextToHtml, HeadingsAreFoundByTheirSizeAgainstTheBody)
{
    // The first paragraph is long so that 12 becomes the body size. The others are then judged by
    // ratio: 24/12 = 2 gives level 1, 18/12 = 1.5 level 2, 14/12 = 1.17 level 3, and 13/12 = 1.08
    // is too close to the body to be a heading.
    Builder text;
    text.paragraph("Body text that sets the body size for the whole text, being long.", sized(12))
        .paragraph("Twenty-four", sized(24))
        .paragraph("Eighteen", sized(18))
        .paragraph("Fourteen", sized(14))
        .paragraph("Thirteen", sized(13));
    EXPECT_EQ(html(text.text()),
        "<p>Body text that sets the body size for the whole text, being long.</p>"
        "<h1>Twenty-four</h1><h2>Eighteen</h2><h3>Fourteen</h3><p>Thirteen</p>");
}

TEST(RichTextToHtml, LongLargeParagraphIsNoHeadingCountingCharactersNotUnits)
{
    const double body = 12;
    // 200 characters, each a letter with a combining accent: 400 UTF-16 units.
    const QString accented = QString(QStringLiteral("e\u0301")).repeated(200);
    // Exactly 200 characters is still a heading and one more is not. Counting units would already
    // refuse this text at 400.
    EXPECT_EQ(DocumentImporter::headingLevel(AttributedText(accented, sized(24)), body), 1);
    EXPECT_EQ(DocumentImporter::headingLevel(AttributedText(accented + "x", sized(24)), body), 0);

    Builder text;
    text.paragraph(QString(201, u'a'), sized(24)).paragraph("body", sized(12)).paragraph("more body text", sized(12));
    EXPECT_TRUE(html(text.text()).startsWith("<p>aaa"));

    // With no font there is no size to compare, so the level is 0, which stands for no heading.
    EXPECT_EQ(DocumentImporter::headingLevel(AttributedText(QStringLiteral("no font")), body), 0);
    // A body size of 1 or less makes the point size itself the ratio.
    EXPECT_EQ(DocumentImporter::headingLevel(AttributedText(QStringLiteral("x"), sized(1.2)), 0.5), 3);
}

TEST(RichTextToHtml, BulletDepthsGiveNestedListsInsideTheirItems)
{
    Builder text;
    text.paragraph("one", inList({bullet}))
        .paragraph("two", inList({bullet}))
        .paragraph("two-a", inList({bullet, circle}))
        .paragraph("three", inList({bullet}));
    // The inner list stands inside the item of "two", so that item can be closed only once the
    // next paragraph's depth is known. Returning to depth 1 ends the inner list and carries on the
    // outer one.
    EXPECT_EQ(html(text.text()),
        "<ul><li><p>one</p></li><li><p>two</p>"
        "<ul><li><p>two-a</p></li></ul></li>"
        "<li><p>three</p></li></ul>");
}

TEST(RichTextToHtml, ListKindComesFromTheInnermostMarker)
{
    Builder text;
    text.paragraph("first", inList({decimal}))
        .paragraph("inner", inList({decimal, bullet}))
        .paragraph("roman", inList({{QStringLiteral("{lower-roman})")}}));
    // The roman marker differs from the decimal one, yet both are numbered, so the last paragraph
    // continues the list already open instead of starting another.
    EXPECT_EQ(html(text.text()),
        "<ol><li><p>first</p><ul><li><p>inner</p></li></ul></li><li><p>roman</p></li></ol>");

    // Every list opened at once takes the innermost kind.
    EXPECT_EQ(html(AttributedText(QStringLiteral("deep"), inList({bullet, decimal}))),
        "<ol><li><ol><li><p>deep</p></li></ol></li></ol>");
}

TEST(RichTextToHtml, EmptyParagraphBetweenListsClosesTheFirst)
{
    Builder text;
    // The empty paragraph is in no list. It writes nothing itself, but without it the two items
    // would join in one list.
    text.paragraph("a", inList({bullet})).paragraph("", sized(12)).paragraph("b", inList({bullet}));
    EXPECT_EQ(html(text.text()), "<ul><li><p>a</p></li></ul><ul><li><p>b</p></li></ul>");
}

TEST(RichTextToHtml, OnlyTheMarkerAReaderInsertedIsRemoved)
{
    // The listMarker flag alone marks a run for removal; what its text looks like plays no part.
    TextAttributes marker = inList({bullet});
    marker.listMarker = true;
    Builder inserted;
    inserted.run("\t\u2022\t", marker).run("Rope", inList({bullet}));
    EXPECT_EQ(html(inserted.text()), "<ul><li><p>Rope</p></li></ul>");

    TextAttributes numberMarker = inList({decimal});
    numberMarker.listMarker = true;
    Builder numbered;
    // The space that separated the marker from the text goes as well.
    numbered.run("1.", numberMarker).run(" Yes. Fine", inList({decimal}));
    EXPECT_EQ(html(numbered.text()), "<ol><li><p>Yes. Fine</p></li></ol>");

    // Words that merely look like markers are the writer's text.
    Builder typed;
    typed.paragraph("Yes. Fine", inList({decimal})).paragraph("- 5 degrees", inList({bullet}));
    // Both paragraphs are at depth 1, but the kind changes from numbered to bulleted, so the first
    // list closes and a second one opens.
    EXPECT_EQ(html(typed.text()), "<ol><li><p>Yes. Fine</p></li></ol><ul><li><p>- 5 degrees</p></li></ul>");
}

TEST(RichTextToHtml, InlineFormattingNestsInTheOrderOfTheRules)
{
    struct Case {
        const char* name;
        TextAttributes attributes;
        QString expected;
    };
    // A link is not underlined a second time: the expected HTML has no underline element although
    // the style is set.
    TextAttributes underlinedLink = sized(12);
    underlinedLink.underlineStyle = 1;
    underlinedLink.link = "https://example.org/?a=1&b=\"2\"";
    TextAttributes struckUnderlined = sized(12);
    struckUnderlined.underlineStyle = 1;
    struckUnderlined.strikethroughStyle = 2;
    TextAttributes commentedNote = sized(12, true);
    commentedNote.twComment = true;
    commentedNote.twAnnotation = "say \"why\" & <how>";
    TextAttributes emptyNote = sized(12);
    // An annotation that is set but empty still writes its attribute, while the rows that leave it
    // unset get no annotation span.
    emptyNote.twAnnotation = QString();

    const Case cases[] = {
        {"bold italic", sized(12, true, true), "<em><strong>x</strong></em>"},
        {"underlined link", underlinedLink,
            "<a href=\"https://example.org/?a=1&amp;b=&quot;2&quot;\">x</a>"},
        {"struck and underlined", struckUnderlined, "<s><u>x</u></s>"},
        {"comment with annotation", commentedNote,
            "<span data-comment><span data-annotation=\"say &quot;why&quot; &amp; &lt;how&gt;\">"
            "<strong>x</strong></span></span>"},
        {"empty annotation", emptyNote, "<span data-annotation=\"\">x</span>"},
    };
    for (const Case& c : cases) {
        const AttributedText text(QStringLiteral("x"), c.attributes);
        // Calls the run step directly, so the expected strings have no paragraph around them. From
        // the outside in, the order is comment, annotation, then the formatting, with italic
        // around bold and strikethrough around underline.
        EXPECT_EQ(DocumentImporter::runHTML(c.attributes, {0, 1}, text), c.expected) << c.name;
    }
}

TEST(RichTextToHtml, RunTextIsEscapedAndLineSeparatorsBreak)
{
    // A tab is written as a space, while the line separator U+2028 breaks the line without ending
    // the paragraph.
    EXPECT_EQ(html(AttributedText(QStringLiteral("a < b & c > d\tend\u2028next line"), sized(12))),
        "<p>a &lt; b &amp; c &gt; d end<br>next line</p>");
    // Blank paragraphs outside lists write nothing.
    EXPECT_EQ(html(AttributedText(QStringLiteral("one\n \t \n\ntwo"), sized(12))), "<p>one</p><p>two</p>");
}

TEST(RichTextToHtml, AttachmentsBecomeDataUrlImagesTypedByTheirName)
{
    struct Case {
        std::optional<QByteArray> bytes;
        QString name;
        QString expected;
    };
    // Three bytes encode to "/9j/" and the fourth to "4A==". The same bytes serve every row that
    // has contents, so only the name can change the type: its extension is matched in any case,
    // and a missing or unlisted one falls back to PNG.
    const QByteArray bytes("\xFF\xD8\xFF\xE0", 4);
    const Case cases[] = {
        {bytes, "photo.JPG", "<img src=\"data:image/jpeg;base64,/9j/4A==\" alt=\"\">"},
        {bytes, "scan.tiff", "<img src=\"data:image/tiff;base64,/9j/4A==\" alt=\"\">"},
        {bytes, "", "<img src=\"data:image/png;base64,/9j/4A==\" alt=\"\">"},
        {bytes, "diagram.svg", "<img src=\"data:image/png;base64,/9j/4A==\" alt=\"\">"},
        {std::nullopt, "photo.jpg", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DocumentImporter::imageHTML(TextAttachment{c.bytes, c.name}), c.expected) << c.name.toStdString();
}

TEST(RichTextToHtml, ParagraphHoldingOnlyAnImageIsWritten)
{
    // An image in the text is a single attachment character whose attributes carry the data. That
    // character must not count as blank, or the paragraph would be dropped.
    TextAttributes picture = sized(12);
    picture.attachment = attachment(QByteArray("png"), "a.png");
    Builder text;
    text.paragraph("Before").paragraph(QString(AttributedText::attachmentCharacter), picture).paragraph("After");
    EXPECT_EQ(html(text.text()),
        "<p>Before</p><p><img src=\"data:image/png;base64,cG5n\" alt=\"\"></p><p>After</p>");

    // An attachment without contents writes nothing, and its paragraph stays empty.
    picture.attachment = attachment(std::nullopt, "a.png");
    // The element is still written here, unlike a paragraph of mere white space, which writes
    // nothing.
    EXPECT_EQ(html(AttributedText(QString(AttributedText::attachmentCharacter), picture)), "<p></p>");
}

}  // namespace
