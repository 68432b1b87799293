/*
 * Tests the functions that turn counts, goals and outlines into the rows the inspector shows, and
 * the stored choices of tab and notes scope. Most of them take plain values and return rows, so
 * the cases are tables of input and exact expected text. The locale is passed in where figures are
 * formatted, which lets English and German be compared in one run. Only the last test touches a
 * file, through temporary user defaults.
 */
#include "DurationText.h"
#include "GoalRows.h"
#include "InspectorChoices.h"
#include "OutlineRows.h"
#include "SelectionSummary.h"
#include "StatisticsRows.h"
#include "UserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale german(QLocale::German, QLocale::Germany);

// Takes the first row with this label. A missing row gives a text that no case expects, so the
// failure says what went wrong.
QString valueOf(const QList<InspectorRow>& rows, const QString& label)
{
    for (const InspectorRow& row : rows) {
        if (row.label == label)
            return row.value;
    }
    return u"(no row)"_s;
}

// Fields that are not named here keep the defaults of DocumentStats.
DocumentStats statsOf(qint64 words, qint64 characters = 0, qint64 sentences = 0)
{
    DocumentStats stats;
    stats.words = words;
    stats.characters = characters;
    stats.sentences = sentences;
    return stats;
}

TEST(InspectorStatisticsTest, EmptyTextShowsZerosAndDashes)
{
    const auto rows = InspectorStatistics::statisticsRows(DocumentStats(), english);
    QStringList labels;
    for (const InspectorRow& row : rows)
        labels.append(row.label);
    EXPECT_EQ(labels, QStringList({u"Words"_s, u"Characters"_s, u"Without spaces"_s, u"Sentences"_s,
                                   u"Words per sentence"_s, u"Paragraphs"_s, u"Pages"_s}));
    // With no sentences the average is shown as 0.0, not as the result of dividing by zero.
    for (const InspectorRow& row : rows)
        EXPECT_EQ(row.value, row.label == u"Words per sentence"_s ? u"0.0"_s : u"0"_s) << row.label.toStdString();
    // Pages is the last row, as the list of labels above has just confirmed.
    EXPECT_EQ(rows.last().tooltip, u"Estimated at 1,500 characters per page"_s);

    const auto time = InspectorStatistics::timeRows(DocumentStats(), english);
    ASSERT_EQ(time.size(), 2);
    EXPECT_EQ(time[0], (InspectorRow{u"Reading"_s, u"\u2014"_s, u"At 200 words per minute"_s}));
    EXPECT_EQ(time[1], (InspectorRow{u"Speaking"_s, u"\u2014"_s, u"Reading aloud at 100 words per minute"_s}));
}

TEST(InspectorStatisticsTest, FiguresFollowTheirRules)
{
    struct Case {
        DocumentStats stats;
        QString label;
        QString value;
    };
    // Pages round up at 1500 characters each: 1500 fill one page and 1501 need a second. Averages
    // keep one decimal, so 10 / 3 becomes 3.3.
    const QList<Case> cases{
        {statsOf(0, 1500), u"Pages"_s, u"1"_s},
        {statsOf(0, 1501), u"Pages"_s, u"2"_s},
        {statsOf(10, 0, 4), u"Words per sentence"_s, u"2.5"_s},
        {statsOf(10, 0, 3), u"Words per sentence"_s, u"3.3"_s},
        {statsOf(12345), u"Words"_s, u"12,345"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(valueOf(InspectorStatistics::statisticsRows(c.stats, english), c.label), c.value)
            << c.label.toStdString() << " " << c.value.toStdString();
    // The same figures in German swap the marks: a point groups the thousands and a comma starts
    // the decimals.
    EXPECT_EQ(valueOf(InspectorStatistics::statisticsRows(statsOf(12345), german), u"Words"_s), u"12.345"_s);
    EXPECT_EQ(valueOf(InspectorStatistics::statisticsRows(statsOf(10, 0, 4), german), u"Words per sentence"_s),
              u"2,5"_s);
}

TEST(InspectorStatisticsTest, ReadingAndSpeakingTimes)
{
    struct Case {
        qint64 words;
        QString reading;
        QString speaking;
    };
    // Reading takes 60 / 200 = 0.3 s a word and speaking 0.6 s. For 13000 words that is 3900 s, or
    // 1 hr 5 min, and 7800 s, or 2 hr 10 min.
    const QList<Case> cases{
        // 0.3 s rounds to nothing; 0.6 s to a second.
        {1, u"\u2014"_s, u"1 sec"_s},
        // 1.5 s rounds up.
        {5, u"2 sec"_s, u"3 sec"_s},
        {200, u"1 min"_s, u"2 min"_s},
        {13000, u"1 hr, 5 min"_s, u"2 hr, 10 min"_s},
    };
    for (const Case& c : cases) {
        const auto rows = InspectorStatistics::timeRows(statsOf(c.words), english);
        EXPECT_EQ(rows[0].value, c.reading) << c.words;
        EXPECT_EQ(rows[1].value, c.speaking) << c.words;
    }
}

TEST(InspectorStatisticsTest, DurationsShowTwoNeighbouringUnitsAtMost)
{
    EXPECT_EQ(durationText(0, english), u"\u2014"_s);
    EXPECT_EQ(durationText(59, english), u"59 sec"_s);
    EXPECT_EQ(durationText(61, english), u"1 min, 1 sec"_s);
    EXPECT_EQ(durationText(3600, english), u"1 hr"_s);
    // Seconds are two units below hours: they are not shown.
    EXPECT_EQ(durationText(3601, english), u"1 hr"_s);
    // 3661 = 3600 + 60 + 1: hours and minutes are shown and the last second is dropped.
    EXPECT_EQ(durationText(3661, english), u"1 hr, 1 min"_s);
    EXPECT_EQ(durationText(2 * 3600 + 10 * 60, german), u"2 Std., 10 Min."_s);
}

TEST(InspectorGoalRowsTest, BarsAndFigures)
{
    struct Case {
        qint64 written;
        qint64 goal;
        GoalRow row;
    };
    // A row holds the title, the figures, the bar's value, its maximum and whether the goal is
    // reached. Beyond the goal the figures go on counting while the bar stops: 800 of 500 reads
    // "800 / 500" but fills 500 out of 500.
    const QList<Case> cases{
        {500, 500, {u"Today"_s, u"500 / 500"_s, 500, 500, true}},
        {499, 500, {u"Today"_s, u"499 / 500"_s, 499, 500, false}},
        {800, 500, {u"Today"_s, u"800 / 500"_s, 500, 500, true}},
        // No goal: an empty bar out of one, reached.
        {0, 0, {u"Today"_s, u"0 / 0"_s, 0, 1, true}},
        {12345, 20000, {u"Today"_s, u"12,345 / 20,000"_s, 12345, 20000, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InspectorGoalRows::row(u"Today"_s, c.written, c.goal, english), c.row) << c.written << "/" << c.goal;
}

TEST(InspectorGoalRowsTest, ProjectRowOnlyForAGoalOfAtLeastOne)
{
    // No project goal at all, and further down a goal of 0, both leave out the third row.
    InspectorGoals goals{500, 3000, 120, 900, 4000, std::nullopt};
    auto rows = InspectorGoalRows::rows(goals, english);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].title, u"Today"_s);
    EXPECT_EQ(rows[1], (GoalRow{u"This week"_s, u"900 / 3,000"_s, 900, 3000, false}));
    goals.projectGoal = 0;
    EXPECT_EQ(InspectorGoalRows::rows(goals, english).size(), 2);
    goals.projectGoal = 50000;
    rows = InspectorGoalRows::rows(goals, english);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[2], (GoalRow{u"Project"_s, u"4,000 / 50,000"_s, 4000, 50000, false}));
}

TEST(InspectorOutlineTest, HeadingsAreIndentedFromTheTopLevelShown)
{
    DocumentOutline outline;
    // Each heading has a level, a text and a position. The one without text is dropped. The indent
    // is 14 for each level below the highest one shown: level 3 under level 2 gives 14, and level
    // 4 gives 28.
    outline.headings = {{2, u"Part"_s, 1}, {3, u""_s, 5}, {3, u"Chapter"_s, 9}, {4, u"Scene"_s, 20}};
    const QList<HeadingRow> rows = InspectorOutline::headingRows(outline);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], (HeadingRow{u"Part"_s, 1, 0, true, false}));
    EXPECT_EQ(rows[1], (HeadingRow{u"Chapter"_s, 9, 14, false, false}));
    EXPECT_EQ(rows[2], (HeadingRow{u"Scene"_s, 20, 28, false, true}));

    // Only empty headings: nothing to list, whatever their levels.
    outline.headings = {{1, u""_s, 1}, {2, u""_s, 4}};
    EXPECT_TRUE(InspectorOutline::headingRows(outline).isEmpty());
    EXPECT_EQ(InspectorOutline::noHeadingsTitle(), u"No Headings"_s);
    EXPECT_EQ(InspectorOutline::noHeadingsDescription(),
              u"Headings in this sheet show up here. Click one to jump to it."_s);
}

TEST(InspectorOutlineTest, AnnotationsAreNumberedInOrder)
{
    DocumentOutline outline;
    // Each has a note, the text it is attached to, and a start and end. The third has no note: it
    // keeps its number and shows "No note" in its place.
    outline.annotations = {{u"Check"_s, u"the door"_s, 3, 11}, {u"x"_s, u"y"_s, 20, 21}, {u""_s, u"a cat"_s, 30, 35}};
    const QList<AnnotationRow> rows = InspectorOutline::annotationRows(outline);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], (AnnotationRow{u"the door"_s, u"#1"_s, u"Check"_s, 3, 11}));
    EXPECT_EQ(rows[2], (AnnotationRow{u"a cat"_s, u"#3"_s, u"No note"_s, 30, 35}));
    EXPECT_EQ(InspectorOutline::noAnnotationsTitle(), u"No Annotations"_s);
    EXPECT_EQ(InspectorOutline::noAnnotationsDescription(),
              u"Select text and choose Insert \u25B8 Annotation\u2026 (Ctrl+Shift+K) to attach a note."_s);
}

TEST(SelectionSummaryTest, CountWithoutGroupingWordsWithGrouping)
{
    EXPECT_EQ(SelectionSummary::title(2), u"2 Sheets Selected"_s);
    // The title takes no locale, so its count stays ungrouped, unlike the word total below.
    EXPECT_EQ(SelectionSummary::title(1000), u"1000 Sheets Selected"_s);
    EXPECT_EQ(SelectionSummary::description(1234, english),
              u"1,234 words in total.\nRight-click the selection to merge, export, duplicate or move the sheets to "
              u"the Trash."_s);
}

TEST(InspectorChoicesTest, StoredChoicesFallBackToTheirDefaults)
{
    QTemporaryDir folder;
    // The folder is declared first and so outlives the defaults that keep their file in it.
    UserDefaults defaults(folder.filePath(u"defaults.json"_s));
    UserDefaults::setStandard(&defaults);

    EXPECT_EQ(InspectorTabs::stored(), InspectorTab::info);
    EXPECT_EQ(NotesScopes::stored(), NotesScope::sheet);
    InspectorTabs::store(InspectorTab::annotations);
    NotesScopes::store(NotesScope::project);
    // These keys and names are what is stored. If one is changed, choices saved earlier no longer
    // match and fall back to the default.
    EXPECT_EQ(defaults.stringValue(u"inspector_tab"_s), u"annotations"_s);
    EXPECT_EQ(defaults.stringValue(u"notes_scope"_s), u"project"_s);
    EXPECT_EQ(InspectorTabs::stored(), InspectorTab::annotations);
    EXPECT_EQ(NotesScopes::stored(), NotesScope::project);

    // Neither word names a known tab or scope, so reading gives the default and not an error.
    defaults.setValue(u"inspector_tab"_s, u"statistics"_s);
    defaults.setValue(u"notes_scope"_s, u"library"_s);
    EXPECT_EQ(InspectorTabs::stored(), InspectorTab::info);
    EXPECT_EQ(NotesScopes::stored(), NotesScope::sheet);
    // A value of another type names no tab either.
    defaults.setValue(u"inspector_tab"_s, 2);
    EXPECT_EQ(InspectorTabs::stored(), InspectorTab::info);

    // `defaults` is a local object, so it must stop being the standard before it goes out of
    // scope.
    UserDefaults::setStandard(nullptr);
}

}  // namespace
