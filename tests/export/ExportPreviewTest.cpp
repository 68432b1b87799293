/*
 * Checks the export preview in two layers: the functions that turn a body into preview text, and
 * ExportPreviewModel, which picks one of them by format and style. The model's static build()
 * gives its result directly, and the later tests use it as the reference for what update()
 * delivers through the event loop. A manuscript takes one more step: parseBody() reports the
 * parsed body by signal, and the caller passes it back in the inputs.
 */
#include "ExportPreviewModel.h"
#include "ExportPreviewPages.h"

#include "EpubTheme.h"
#include "EventLoopWait.h"
#include "ExportHTMLPage.h"
#include "MarkdownWriter.h"
#include "SheetPageRules.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using namespace ExportPreviewPages;

TEST(ExportPreviewPages, PageWidthsAndZoom)
{
    // 793.3333 is what 595 points come to at 96 pixels to 72 points, and 816 is the same for 612
    // points. Working from the 210 mm of A4 would give about 793.70 and fail the tolerance.
    EXPECT_NEAR(paperPageWidth(PaperSize::a4), 793.3333, 0.0001);
    EXPECT_EQ(paperPageWidth(PaperSize::letter), 816);

    // The zoom is view width over page width, held between 0.3 and 1.5: 2000 / 793.33 is about
    // 2.52 and becomes 1.5, 100 / 793.33 is about 0.13 and becomes 0.3. A view of width 0 has no
    // zoom at all.
    const struct {
        double view;
        double page;
        std::optional<double> zoom;
    } cases[] = {
        {396.66667, 793.33333, 0.5}, {2000, 793.33333, 1.5}, {100, 793.33333, 0.3},
        {260, 520, 0.5},             {0, 793.33333, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<double> zoom = ExportPreviewPages::zoom(c.view, c.page);
        // Has to stop the test on a mismatch, because the check below reads the expected zoom
        // without asking whether there is one.
        ASSERT_EQ(zoom.has_value(), c.zoom.has_value()) << c.view;
        if (zoom) {
            EXPECT_NEAR(*zoom, *c.zoom, 0.0001) << c.view;
        }
    }
}

TEST(ExportPreviewPages, TheEbookPageIsTheThemeOverTheCleanedBody)
{
    // Cleaned of active content too, as the paged page is: the page's
    // settings are not all that stands between a sheet and its scripts.
    const QString body = R"html(<p onclick="x()">A<span data-type="comment">note</span> b</p><script>alert(1)</script>)html"
                         R"html(<a href="javascript:alert(2)">c</a><iframe src="https://e.org"></iframe>)html";
    // The comment goes together with its text, while the link keeps its text and loses only its
    // address. The body rule stands last in the style block so that its margin and padding win
    // over equally specific rules before it.
    EXPECT_EQ(ebookPage(body, EpubTheme::sans),
              "<!DOCTYPE html><html><head><meta charset=\"UTF-8\"/>\n<style>" + EpubThemes::stylesheet(EpubTheme::sans)
                  + "\n" + SheetPageRules::css() + "\nbody { margin: 0; padding: 2em 1.6em; background: #fff; color: #111; }</style>\n</head><body>"
                  + "<p>A b</p><a>c</a></body></html>");
}

TEST(ExportPreviewPages, ThePagedPageInsetsTheBodyAndPartsSheetsWithARule)
{
    const QString body = R"(<section class="tw-sheet"><p>a</p></section><section class="tw-sheet"><p>b</p></section>)";
    // Manuscript has no row here, since its preview comes from manuscriptPage. The insets equal
    // the page margins of each style; a screen does not apply @page margins, so they are repeated
    // as body padding.
    const struct {
        ExportStyle style;
        QString inset;
    } cases[] = {
        {ExportStyle::swissKnife, "2.5cm 2.5cm 3cm 2.5cm"},
        {ExportStyle::academica, "2.4cm"},
        {ExportStyle::business, "2.4cm"},
        {ExportStyle::novel, "2.54cm"},
    };
    for (const auto& c : cases) {
        ExportOptions options;
        options.style = c.style;
        const QString plain = exportHTMLDocument("T", body, options);
        const QString page = pagedPage("T", body, options);
        const QString rules = "@media screen { body { max-width: none; margin: 0; padding: " + c.inset
                              + "; } }\n.tw-sheet + .tw-sheet { border-top: 1px dashed #bbb; margin-top: 2em; "
                                "padding-top: 2em; }\n</style>";
        // The preview must be the exported page with these rules put in before each closing style
        // tag, and nothing else changed.
        EXPECT_EQ(page, QString(plain).replace("</style>", rules)) << c.inset.toStdString();
        EXPECT_EQ(page.count(rules), plain.count("</style>"));
        // Without this, the count above would also match for a page with no style block, 0 against
        // 0.
        EXPECT_GE(page.count(rules), 1);
    }
}

TEST(ExportPreviewPages, TheManuscriptPageMarksWherePagesBegin)
{
    const ManuscriptLayout::Body body = ManuscriptLayout::parse("<h1>One</h1><p>Call me Ishmael.</p>");
    const QString page = manuscriptPage(body, "Moby", {"Herman Melville", "", "", ""}, {}, PaperSize::letter);
    // The selector covers both ways a page can start: the section class and an inline style that
    // asks for a page break.
    EXPECT_TRUE(page.contains(".section, [style*=\"page-break-before\"] { border-top: 1px dashed #bbb; }\n</style>"));
    EXPECT_FALSE(page.contains("}</style>"));
    EXPECT_TRUE(page.contains("Herman Melville"));
    EXPECT_TRUE(page.contains("Ishmael"));
}

TEST(ExportPreviewPages, TheMarkdownExcerptIsCutAtTwentyThousandCharacters)
{
    QString body;
    for (int i = 0; i < 3000; ++i)
        body += QStringLiteral("<p>Paragraph number %1 of the story.</p>").arg(i);
    const QString whole = markdownDocument(body);
    // Makes sure that the text really is longer than the limit; otherwise the comparison below
    // would hold without any cut. The text is plain ASCII, so left(), which counts UTF-16 units,
    // cuts at the same place as a count of characters.
    ASSERT_GT(whole.size(), markdownExcerptLength);
    EXPECT_EQ(markdownExcerpt(body), whole.left(markdownExcerptLength));
    EXPECT_EQ(markdownExcerpt("<p>short</p>"), markdownDocument("<p>short</p>"));
}

TEST(ExportPreviewPages, CharactersAreCountedAsTheWriterSeesThem)
{
    const QString emoji = QString::fromUtf8("\U0001F600");
    const QString accented = QString::fromUtf8("e\u0301");  // e + combining acute
    const QString flag = QString::fromUtf8("\U0001F1E9\U0001F1EA");
    // What a reader sees as one character can take several UTF-16 units: the emoji and the
    // accented e take two each, the flag four. Cutting "ab", emoji, "c" after three units would
    // split the emoji, while three characters keep it whole. A count beyond the end gives the
    // whole text.
    const struct {
        QString text;
        qsizetype count;
        QString expected;
    } cases[] = {
        {"ab" + emoji + "c", 3, "ab" + emoji},
        {"ab" + emoji + "c", 2, "ab"},
        {"a" + accented + "z", 2, "a" + accented},
        {flag + flag, 1, flag},
        {"abc", 5, "abc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(firstCharacters(c.text, c.count), c.expected) << c.text.toStdString();
}

class ExportPreviewModelTest : public testing::Test {
protected:
    static ExportPreviewInputs inputs(ExportFormat format, ExportStyle style = ExportStyle::swissKnife)
    {
        ExportPreviewInputs inputs;
        inputs.format = format;
        inputs.options.style = style;
        return inputs;
    }

    // Runs the event loop until the model is idle and has content. On a timeout the test is marked
    // as failed but goes on with empty content, so callers need no check of their own.
    static ExportPreviewContent waitFor(ExportPreviewModel& model)
    {
        EXPECT_TRUE(EventLoopWait::until([&] { return !model.isBuilding() && model.content(); }, 5000));
        return model.content().value_or(ExportPreviewContent());
    }

    const QString title = "My Book";
    const QString body = "<h1>Part</h1><p>Some <em>text</em>.</p>";
};

TEST_F(ExportPreviewModelTest, EachFormatGetsItsPage)
{
    using Kind = ExportPreviewContent::Kind;
    ExportPreviewInputs letter = inputs(ExportFormat::docx);
    letter.options.paper = PaperSize::letter;
    // PDF and Word share the paged page, and the paper size sets its width. Markdown has no page,
    // hence the width 0.
    const struct {
        ExportPreviewInputs inputs;
        Kind kind;
        QString text;
        double width;
    } cases[] = {
        {inputs(ExportFormat::markdown), Kind::markdown, markdownExcerpt(body), 0},
        {inputs(ExportFormat::epub), Kind::html, ebookPage(body, EpubTheme::serif), 520},
        {inputs(ExportFormat::pdf), Kind::html, pagedPage(title, body, {}), paperPageWidth(PaperSize::a4)},
        {letter, Kind::html, pagedPage(title, body, letter.options), 816},
        // A manuscript before the body is parsed: a blank page.
        {inputs(ExportFormat::html, ExportStyle::manuscript), Kind::html, "", paperPageWidth(PaperSize::a4)},
        // EPUB and Markdown take no style.
        {inputs(ExportFormat::epub, ExportStyle::manuscript), Kind::html, ebookPage(body, EpubTheme::serif), 520},
    };
    for (const auto& c : cases) {
        const ExportPreviewContent content = ExportPreviewModel::build(title, body, c.inputs);
        EXPECT_EQ(content.kind, c.kind);
        EXPECT_EQ(content.text, c.text);
        EXPECT_NEAR(content.pageWidth, c.width, 0.001);
    }
}

TEST_F(ExportPreviewModelTest, TheManuscriptFollowsTheParsedBodyTitleAndContact)
{
    ExportPreviewModel model(title, body);
    // The spy has to be connected before parseBody(), or it could miss the signal.
    QSignalSpy parsed(&model, &ExportPreviewModel::bodyParsed);
    model.parseBody();
    // Stops the test on a timeout, because the next line takes the first recorded signal.
    ASSERT_TRUE(EventLoopWait::until([&] { return parsed.size() == 1; }, 5000));
    const auto parsedBody = parsed.first().first().value<std::shared_ptr<const ManuscriptLayout::Body>>();
    ASSERT_TRUE(parsedBody);
    EXPECT_EQ(parsedBody->words, ManuscriptLayout::parse(body).words);
    EXPECT_EQ(parsedBody->blocks.size(), 2);

    ExportPreviewInputs manuscript = inputs(ExportFormat::pdf, ExportStyle::manuscript);
    // The model is not left to use its own parse result: without a body in the inputs, a
    // manuscript preview is blank.
    manuscript.manuscriptBody = parsedBody;
    manuscript.contact = {"Ann Lee", "", "", ""};
    model.update(manuscript);
    const QString first = waitFor(model).text;
    EXPECT_TRUE(first.contains("Ann Lee"));
    EXPECT_TRUE(first.contains("My Book"));

    // Only the contact and the title change; the body parsed before is used again. The title in
    // the options replaces the one given to the model, so "My Book" must be gone.
    manuscript.contact.legalName = "Bo Park";
    manuscript.options.manuscriptTitle = "Other Title";
    model.update(manuscript);
    // Waits for a different text, since the first page may still be the content while the new one
    // is built. The condition reads the content unchecked, so the model must not clear it in the
    // meantime.
    ASSERT_TRUE(EventLoopWait::until([&] { return model.content()->text != first; }, 5000));
    EXPECT_TRUE(model.content()->text.contains("Bo Park"));
    EXPECT_TRUE(model.content()->text.contains("Other Title"));
    EXPECT_FALSE(model.content()->text.contains("My Book"));
}

TEST_F(ExportPreviewModelTest, OnlyTheNewestChoiceIsShownAndKeptPagesComeAtOnce)
{
    ExportPreviewModel model(title, body);
    QSignalSpy changes(&model, &ExportPreviewModel::contentChanged);
    // The updates follow one another without the event loop running in between. Academica comes
    // first and last, so the final page must match the newest choice even though the same style
    // was asked for before.
    const QList<ExportStyle> styles{ExportStyle::academica, ExportStyle::business, ExportStyle::novel,
                                    ExportStyle::swissKnife, ExportStyle::academica};
    for (ExportStyle style : styles)
        model.update(inputs(ExportFormat::pdf, style));
    const ExportPreviewContent last = waitFor(model);
    EXPECT_EQ(last, ExportPreviewModel::build(title, body, inputs(ExportFormat::pdf, ExportStyle::academica)));
    // Fewer signals than updates means that outdated choices were dropped. The exact number is
    // left open because it depends on timing.
    EXPECT_LT(changes.size(), styles.size());

    // Built once, the Markdown text and an e-book page are shown without
    // waiting the second time.
    for (ExportFormat format : {ExportFormat::markdown, ExportFormat::epub}) {
        model.update(inputs(format));
        waitFor(model);
        // Moves the preview to another page, so the check after the repeated update cannot pass on
        // content that was simply left in place.
        model.update(inputs(ExportFormat::pdf));
        waitFor(model);
        model.update(inputs(format));
        // Checked straight after update(), with no wait, so a page that had to be built again
        // would fail here.
        EXPECT_FALSE(model.isBuilding());
        EXPECT_EQ(*model.content(), ExportPreviewModel::build(title, body, inputs(format)));
    }
}

}  // namespace
