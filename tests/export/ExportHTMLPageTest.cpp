/*
 * Checks the text that exportHTMLDocument and exportStylesheet produce: whole pages against golden
 * files, and short fragments where exact lines matter. Each test gets an assets folder of its own
 * that holds index.html alone until addMathStylesheet is called, so the math style block appears
 * only after that call.
 */
#include "ExportHTMLPage.h"
#include "ExportOptions.h"

#include "ScopedEnvironment.h"
#include "TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Points the editor's assets at a folder of the test's own, with or without
// the math stylesheet.
class ExportPageTest : public testing::Test {
protected:
    // Declared before assetsFolder, whose initialiser reads this path; members are built in the
    // order they are declared.
    QTemporaryDir assets;
    ScopedEnvironment assetsFolder{"TARNWICKET_TIPTAP_ASSETS", assets.path()};

    void SetUp() override { TestFiles::write(assets.filePath("index.html"), "<html></html>"); }
    void addMathStylesheet() { TestFiles::write(assets.filePath("katex.min.css"), ".katex{font:1em}"); }
};

ExportOptions optionsFor(ExportStyle style, PaperSize paper = PaperSize::a4, bool pageBreaks = true)
{
    ExportOptions options;
    options.style = style;
    options.paper = paper;
    options.sheetPageBreaks = pageBreaks;
    return options;
}

TEST_F(ExportPageTest, GoldenPageOfEveryStyle)
{
    const QString body = "<h1>Part &amp; One</h1><section class=\"tw-sheet\"><p>First <em>sheet</em>"
                         "<span data-comment>private</span></p></section><section class=\"tw-sheet\"><p>Second</p>"
                         "</section>";
    for (ExportStyle style : ExportStyles::all()) {
        const QString name = "export/golden/page-" + ExportStyles::rawValue(style) + ".html";
        const QString page = exportHTMLDocument("My <Book>", body, optionsFor(style));
        // With the variable set, the page overwrites its golden file first, so the comparison
        // below reads back what was just written. Judge such a run by the changed files, not by
        // the test result.
        if (qEnvironmentVariableIsSet("TW_UPDATE_GOLDEN"))
            TestFiles::write(TestFiles::sourcePath(name), page.toUtf8());
        EXPECT_EQ(page, QString::fromUtf8(TestFiles::read(TestFiles::sourcePath(name)))) << name.toStdString();
    }
}

TEST_F(ExportPageTest, TitleLineAndMathStylesheet)
{
    const ExportOptions options;
    // Only an empty title becomes Untitled; a single space is kept. The empty line after the title
    // is the place of the math stylesheet, left blank while katex.min.css is absent.
    EXPECT_TRUE(exportHTMLDocument("", "", options).contains("<title>Untitled</title>\n\n<style>@page"));
    EXPECT_TRUE(exportHTMLDocument("A&B", "", options).contains("<title>A&amp;B</title>"));
    EXPECT_TRUE(exportHTMLDocument(" ", "", options).contains("<title> </title>"));

    // The calls above ran without the file, so the export must look for it again on a later call.
    addMathStylesheet();
    EXPECT_TRUE(exportHTMLDocument("T", "", options)
                    .contains("<title>T</title>\n<style>.katex{font:1em}</style>\n<style>@page"));
    EXPECT_FALSE(exportHTMLDocument("T", "", options).endsWith('\n'));
}

TEST_F(ExportPageTest, PageRuleAndPageBreaks)
{
    EXPECT_TRUE(exportStylesheet(optionsFor(ExportStyle::business, PaperSize::letter))
                    .startsWith("@page { size: letter; margin: 2.4cm; }\n"));
    EXPECT_TRUE(exportStylesheet(optionsFor(ExportStyle::swissKnife))
                    .startsWith("@page { size: A4; margin: 2.5cm 2.5cm 3cm 2.5cm; }\n"));

    const QString screenRule = "padding: 0 1.5em; } }\n";
    EXPECT_TRUE(exportStylesheet(optionsFor(ExportStyle::novel, PaperSize::a4, true))
                    .contains(screenRule + ".tw-sheet + .tw-sheet { page-break-before: always; }\nstrong, b"));
    // Without page breaks the rule's line stays in the stylesheet, but empty.
    EXPECT_TRUE(exportStylesheet(optionsFor(ExportStyle::novel, PaperSize::a4, false)).contains(screenRule + "\nstrong, b"));
    EXPECT_FALSE(exportStylesheet(optionsFor(ExportStyle::novel)).endsWith('\n'));
}

}  // namespace
