/*
 * Checks how export options are read from and written to UserDefaults, and pins the fixed tables
 * behind formats, styles, paper sizes and Word presets. Loading accepts a stored value only when
 * its kind and spelling match exactly; otherwise it falls back to a default, which for paper
 * depends on the locale's region. The raw values pinned in the vocabulary tests are the same
 * strings that the option tests store, so changing one would make choices already saved read as
 * defaults.
 */
#include "ExportFormat.h"
#include "ExportOptions.h"

#include "ScopedLocale.h"
#include "UserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The folder comes first because defaults takes its path from it. A new folder for each test means
// that nothing is stored at the start.
class ExportOptionsTest : public testing::Test {
protected:
    QTemporaryDir folder;
    UserDefaults defaults{folder.filePath("defaults.json")};
};

TEST_F(ExportOptionsTest, NothingStoredGivesTheDefaults)
{
    // Pins the region, since the default paper follows it: on a machine set to the United States
    // the last check would see letter.
    ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    const ExportOptions options = ExportOptions::load(defaults);
    EXPECT_EQ(options.style, ExportStyle::swissKnife);
    EXPECT_EQ(options.epubTheme, EpubTheme::serif);
    EXPECT_TRUE(options.sheetPageBreaks);
    EXPECT_EQ(options.manuscript, ManuscriptSettings());
    EXPECT_FALSE(options.manuscriptTitle);
    EXPECT_EQ(options.paper, PaperSize::a4);
}

TEST_F(ExportOptionsTest, PaperFollowsTheRegionUnlessStoredExactly)
{
    // An exact "Letter" or "A4" wins over the region; anything else leaves the choice to it. The
    // lower-case "letter" shows this under the German locale, where the result is A4; under the
    // American one the region gives letter anyway.
    const struct {
        QLocale locale;
        QVariant stored;
        PaperSize expected;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), {}, PaperSize::letter},
        {QLocale(QLocale::German, QLocale::Germany), {}, PaperSize::a4},
        {QLocale::c(), {}, PaperSize::a4},
        {QLocale(QLocale::English, QLocale::UnitedStates), QString("letter"), PaperSize::letter},
        {QLocale(QLocale::German, QLocale::Germany), QString("letter"), PaperSize::a4},
        {QLocale(QLocale::German, QLocale::Germany), QString("Letter"), PaperSize::letter},
        {QLocale(QLocale::English, QLocale::UnitedStates), QString("A4"), PaperSize::a4},
        {QLocale(QLocale::English, QLocale::UnitedStates), qint64(1), PaperSize::letter},
    };
    for (const auto& c : cases) {
        ScopedLocale locale(c.locale);
        // An invalid QVariant stands for nothing stored. The rows share one defaults object, so
        // the key has to be removed, or a value from an earlier row would decide this one.
        if (c.stored.isValid())
            defaults.setValue("export_paper_size", c.stored);
        else
            defaults.remove("export_paper_size");
        EXPECT_EQ(ExportOptions::load(defaults).paper, c.expected)
            << c.locale.name().toStdString() << " " << c.stored.toString().toStdString();
    }
}

TEST_F(ExportOptionsTest, StoredValuesOfTheWrongKindReadAsDefaults)
{
    // This is the title of the style, not its raw value "swiss_knife", so it is not recognised and
    // the default applies.
    defaults.setValue("selected_export_style", "Swiss Knife");
    EXPECT_EQ(ExportOptions::load(defaults).style, ExportStyle::swissKnife);
    defaults.setValue("selected_export_style", "novel");
    EXPECT_EQ(ExportOptions::load(defaults).style, ExportStyle::novel);
    // Stored after a valid "novel", so the check also shows that loading returns to the default
    // instead of keeping the last good style.
    defaults.setValue("selected_export_style", true);
    EXPECT_EQ(ExportOptions::load(defaults).style, ExportStyle::swissKnife);

    defaults.setValue("export_epub_theme", "Sans");
    EXPECT_EQ(ExportOptions::load(defaults).epubTheme, EpubTheme::serif);
    defaults.setValue("export_epub_theme", "compact");
    EXPECT_EQ(ExportOptions::load(defaults).epubTheme, EpubTheme::compact);

    // The text "false" is not converted to a boolean, so page breaks keep their default of true;
    // only a real false turns them off.
    defaults.setValue("export_sheet_page_breaks", "false");
    EXPECT_TRUE(ExportOptions::load(defaults).sheetPageBreaks);
    defaults.setValue("export_sheet_page_breaks", false);
    EXPECT_FALSE(ExportOptions::load(defaults).sheetPageBreaks);
}

TEST_F(ExportOptionsTest, SaveWritesTheFourKeysAndLoadsBackWithoutTheManuscript)
{
    // Style, theme and page breaks differ from their defaults, so a key that was not saved would
    // show after loading. Paper is stored as an exact value, which makes the result independent of
    // the region.
    ExportOptions options;
    options.style = ExportStyle::business;
    options.paper = PaperSize::letter;
    options.epubTheme = EpubTheme::sans;
    options.sheetPageBreaks = false;
    options.manuscript.endMark = "THE END";
    options.manuscriptTitle = "Other";
    options.save(defaults);

    // A second object on the same path, so the checks do not rest on what the first one holds in
    // memory.
    UserDefaults reread(defaults.filePath());
    EXPECT_EQ(reread.stringValue("selected_export_style"), "business");
    EXPECT_EQ(reread.stringValue("export_paper_size"), "Letter");
    EXPECT_EQ(reread.stringValue("export_epub_theme"), "sans");
    EXPECT_EQ(reread.boolValue("export_sheet_page_breaks"), false);

    // The manuscript settings and title are not among the saved keys, so they come back as
    // defaults: the end mark "THE END" is gone and the title is unset.
    ExportOptions expected = options;
    expected.manuscript = ManuscriptSettings();
    expected.manuscriptTitle.reset();
    EXPECT_EQ(ExportOptions::load(reread), expected);
}

TEST(ExportVocabulary, FormatsAsTheyAreOffered)
{
    QStringList raw, extensions;
    for (ExportFormat format : ExportFormats::all()) {
        raw << ExportFormats::rawValue(format);
        extensions << ExportFormats::fileExtension(format);
        EXPECT_EQ(ExportFormats::fromRawValue(ExportFormats::rawValue(format)), format);
        EXPECT_EQ(ExportFormats::title(format), ExportFormats::rawValue(format));
    }
    // Lists compare in order, so this pins the order of ExportFormats::all() as well as the names.
    EXPECT_EQ(raw, (QStringList{"PDF", "Word (DOCX)", "EPUB", "Markdown", "HTML"}));
    EXPECT_EQ(extensions, (QStringList{"pdf", "docx", "epub", "md", "html"}));
    // The lookup takes the raw value "PDF" with its exact case; "pdf" is the file extension and
    // finds nothing.
    EXPECT_FALSE(ExportFormats::fromRawValue("pdf"));
}

TEST(ExportVocabulary, StylesTitlesSummariesAndMargins)
{
    QStringList raw, titles, summaries, margins;
    for (ExportStyle style : ExportStyles::all()) {
        raw << ExportStyles::rawValue(style);
        titles << ExportStyles::title(style);
        summaries << ExportStyles::summary(style);
        margins << ExportStyles::cssMargins(style);
    }
    // The golden pages carry these raw values in their file names too, as in
    // page-swiss_knife.html, so a renamed value needs a renamed file.
    EXPECT_EQ(raw, (QStringList{"swiss_knife", "academica", "business", "manuscript", "novel"}));
    EXPECT_EQ(titles, (QStringList{"Swiss Knife", "Academica", "Business", "Manuscript", "Novel"}));
    EXPECT_EQ(summaries, (QStringList{"Clean sans-serif, justified, airy line spacing.",
                                      "Optima, compact spacing for papers and essays.",
                                      "Baskerville text with bold Helvetica headings.",
                                      "Standard manuscript format: title page, running header, double-spaced.",
                                      "Book-like Times, indented paragraphs, chapter breaks."}));
    EXPECT_EQ(margins, (QStringList{"2.5cm 2.5cm 3cm 2.5cm", "2.4cm", "2.4cm", "3cm", "2.54cm"}));
    EXPECT_EQ(PaperSizes::rawValue(PaperSize::a4), "A4");
    EXPECT_EQ(PaperSizes::rawValue(PaperSize::letter), "Letter");
    EXPECT_EQ(EpubThemes::title(EpubTheme::compact), "Compact");
}

TEST(ExportVocabulary, WordPresetsAreTheTable)
{
    using M = WordPreset::Margins;
    // Rows follow the order of ExportStyles::all(). The margins in the last column agree with
    // cssMargins at 1440 to 2.54 cm, in the CSS order top, right, bottom, left: 2.5 cm gives 1417,
    // 2.4 cm gives 1361 and 3 cm gives 1701.
    const WordPreset expected[] = {
        {"Avenir Next", "Avenir Next", 24, 480, true, 0, 144, {64, 48, 36, 30, 24, 24}, true, false, false, false,
         M{1417, 1417, 1701, 1417}},
        {"Optima", "Optima", 24, 360, false, 0, 144, {60, 48, 40, 32, 28, 20}, true, false, false, false,
         M{1361, 1361, 1361, 1361}},
        {"Baskerville", "Helvetica Neue", 24, 360, false, 0, 144, {90, 60, 40, 32, 28, 20}, true, false, false, false,
         M{1361, 1361, 1361, 1361}},
        {"Courier New", "Courier New", 24, 480, false, 480, 0, {24, 24, 24, 24, 24, 24}, true, true, true, false,
         M{1701, 1701, 1701, 1701}},
        {"Times New Roman", "Times New Roman", 24, 461, false, 480, 0, {56, 48, 40, 28, 28, 28}, false, true, false,
         true, M{1440, 1440, 1440, 1440}},
    };
    // Row i is compared with style i, so a new or moved style needs its row at the same place, and
    // a new one a higher limit here.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ExportStyles::wordPreset(ExportStyles::all()[i]), expected[i]) << i;
}

}  // namespace
