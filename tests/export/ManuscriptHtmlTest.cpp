/*
 * Compares the HTML page written for a finished manuscript document with exact strings. One test
 * builds small lists of blocks and looks only at what lands inside the article element; the others
 * check the markup of runs, the start and end of the whole page, and the stylesheet. The
 * stylesheet is held against golden files, which the same test rewrites first when an environment
 * variable is set.
 */
#include "ManuscriptHtml.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Kind = ManuscriptBlock::Kind;

ManuscriptRuns plain(const QString& text)
{
    return {ManuscriptRun::plain(text)};
}

// The body the page writes for these blocks.
QString bodyOf(const QList<ManuscriptBlock>& blocks, const ManuscriptSettings& settings = {})
{
    ManuscriptDocument document;
    document.blocks = blocks;
    document.settings = settings;
    const QString page = manuscriptHTML(document, PaperSize::letter);
    const QString open = u"<article class=\"tw-manuscript\">"_s;
    // The body starts right after the opening tag, so the search text has to match that tag to the
    // letter, class included.
    const qsizetype start = page.indexOf(open) + open.size();
    return page.mid(start, page.indexOf(u"</article>"_s) - start);
}

TEST(ManuscriptHtmlTest, Blocks)
{
    // A page break writes no element of its own. It becomes a style on the next paragraph, is
    // absorbed by a section, which has its own div, and vanishes when nothing follows it.
    const QList<std::pair<QList<ManuscriptBlock>, QString>> cases{
        {{ManuscriptBlock::of(Kind::pageBreak), ManuscriptBlock::heading(plain(u"One"_s))},
         u"<p class=\"c h\" style=\"page-break-before: always\">One</p>"_s},
        {{ManuscriptBlock::of(Kind::pageBreak), ManuscriptBlock::of(Kind::section)}, u"<div class=\"section\"></div>"_s},
        {{ManuscriptBlock::paragraph(plain(u"p"_s), false, false)}, u"<p>p</p>"_s},
        {{ManuscriptBlock::paragraph(plain(u"p"_s), true, true)}, u"<p class=\"c keep\">p</p>"_s},
        {{ManuscriptBlock::titleLine(u"Ann"_s, u"about 100 words"_s, true, true, true)},
         u"<p class=\"tl double c keep row\"><span>Ann</span><span>about 100 words</span></p>"_s},
        {{ManuscriptBlock::titleLine(u"Ann"_s, {}, false, false, false)}, u"<p class=\"tl\">Ann</p>"_s},
        {{ManuscriptBlock::of(Kind::blank)}, u"<p class=\"ni\">&nbsp;</p>"_s},
        {{ManuscriptBlock::of(Kind::pageBreak), ManuscriptBlock::of(Kind::scene)},
         u"<p class=\"c\" style=\"page-break-before: always\">#</p>"_s},
        {{ManuscriptBlock::paragraph(plain(u"a < b\nc"_s), false, false)}, u"<p>a &lt; b<br>c</p>"_s},
        {{ManuscriptBlock::paragraph(plain(u"x"_s), false, false), ManuscriptBlock::of(Kind::pageBreak)}, u"<p>x</p>"_s},
    };
    for (const auto& [blocks, html] : cases)
        EXPECT_EQ(bodyOf(blocks), html);
}

TEST(ManuscriptHtmlTest, RunsAndTitle)
{
    // The order of nesting is fixed: strong outside, then em, u and s. With underlined italics on,
    // italic turns into u, and a run that is underlined as well still gets a single u.
    ManuscriptRun all = ManuscriptRun::plain(u"x"_s);
    all.bold = all.italic = all.underline = true;
    EXPECT_EQ(manuscriptRunsHTML({all}, {}), u"<strong><em><u>x</u></em></strong>"_s);
    ManuscriptSettings underline;
    underline.underlineItalics = true;
    EXPECT_EQ(manuscriptRunsHTML({all}, underline), u"<strong><u>x</u></strong>"_s);
    ManuscriptRun struck = ManuscriptRun::plain(u"s"_s);
    struck.strike = struck.italic = true;
    EXPECT_EQ(manuscriptRunsHTML({struck, ManuscriptRun::plain(u"&"_s)}, {}), u"<em><s>s</s></em>&amp;"_s);

    ManuscriptDocument document;
    document.title = u"Fish & Chips"_s;
    const QString page = manuscriptHTML(document, PaperSize::a4);
    EXPECT_TRUE(page.startsWith(u"<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"UTF-8\"/><title>Fish &amp; Chips"
                                "</title>\n<style>@page { size: A4; margin: 1in; }"_s));
    EXPECT_TRUE(page.endsWith(u"</style></head>\n<body><article class=\"tw-manuscript\"></article></body></html>"_s));
}

TEST(ManuscriptHtmlTest, GoldenStylesheets)
{
    ManuscriptSettings times;
    times.font = ManuscriptSettings::Font::times;
    const QList<std::tuple<QString, ManuscriptSettings, PaperSize>> cases{
        {u"letter-courier.css"_s, ManuscriptSettings(), PaperSize::letter},
        {u"a4-times.css"_s, times, PaperSize::a4},
    };
    for (const auto& [file, settings, paper] : cases) {
        const QString golden = TestFiles::sourcePath(u"export/golden/manuscript_stylesheet/"_s + file);
        const QString css = manuscriptStylesheet(settings, paper);
        // The golden is rewritten before it is read back, so with the variable set the comparison
        // below holds by itself; inspect the changed file instead.
        if (qEnvironmentVariableIsSet("TW_UPDATE_GOLDEN"))
            TestFiles::write(golden, css.toUtf8());
        EXPECT_EQ(css, QString::fromUtf8(TestFiles::read(golden))) << file.toStdString();
        // This count stands apart from the goldens: a stylesheet that gains or loses a line needs
        // a new number here too.
        EXPECT_EQ(css.count(u'\n'), 13);
    }
}

}  // namespace
