/*
 * Checks what the progress view shows of a project: goal, deadline, status bar, section order and
 * share text, plus the watcher that announces changes. The fixture builds a library under a fixed
 * clock, and model() computes a project's view afresh from its sheets, settings and activity log.
 * The layout tests need no project and pass in status counts directly. The watcher's signal
 * arrives through the event loop, so its test processes events after each step before it counts.
 */
#include "ProgressFixture.h"
#include "ProgressWatcher.h"
#include "ProjectProgressModel.h"
#include "StatusBreakdownLayout.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Section = ProjectProgressModel::Section;
using Fill = StatusBreakdownLayout::Segment::Fill;

QString utf8(const char* text)
{
    return QString::fromUtf8(text);
}

// Has no name of its own; the shown name follows from the id, as "Done" does from "done".
StatusDef builtIn(const char* id)
{
    return {QString::fromLatin1(id), std::nullopt};
}

class ProjectProgressModelTest : public ::testing::Test, public ProgressFixture {
protected:
    // The result is a snapshot, so a test that changes the project or its log has to call this
    // again.
    ProjectProgressModel model(const ProjectPtr& project) const
    {
        return ProjectProgressModel::make(*project, clock.now());
    }
};

TEST_F(ProjectProgressModelTest, GoalBlock)
{
    struct Case {
        qint64 goal;
        qint64 words;
        double ring;
        bool reached;
        const char* percent;
        const char* already;
    };
    // Any progress above zero shows at least 0.04 of the ring: 100 of 50,000 would be 0.002.
    // Percentages are cut, not rounded, so 99.9 stays at 99% and 100% means reached. The text
    // stops at 999%, while the ring value goes on to 12.345.
    const Case cases[] = {
        {50'000, 0, 0.0, false, "0%", "Already 0 words of about 50,000."},
        {50'000, 100, 0.04, false, "0%", "Already 100 words of about 50,000."},
        {1'000, 999, 0.999, false, "99%", "Already 999 words of about 1,000."},
        {1'000, 1'000, 1.0, true, "100%", "Already 1,000 words of about 1,000."},
        {1'000, 12'345, 12.345, true, "999%", "Already 12,345 words of about 1,000."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        const ProjectPtr project = addProject(QStringLiteral("Novel"), c.goal);
        addSheet(project, c.words);
        const ProjectProgressModel shown = model(project);
        ASSERT_TRUE(shown.goal);
        EXPECT_DOUBLE_EQ(shown.goal->ringProgress, c.ring);
        EXPECT_EQ(shown.goal->reached, c.reached);
        EXPECT_EQ(shown.goal->percentText, QString::fromLatin1(c.percent));
        EXPECT_EQ(shown.goal->alreadyText, QString::fromLatin1(c.already));
        EXPECT_FALSE(shown.goal->deadline);
    }
    const ProjectPtr boasting = addProject(QStringLiteral("Boast"), 1'000);
    addSheet(boasting, 12'345);
    // The share text has no such limit: 1,234.5% is cut to 1234%.
    EXPECT_TRUE(model(boasting).shareText.contains(QStringLiteral("(1234% of my goal)")));
}

TEST_F(ProjectProgressModelTest, NoGoalMeansNoGoalAndNoDeadlineBlock)
{
    // No goal, a goal of zero and a negative goal must look the same. The deadline, ten days
    // ahead, is set to show that it stays hidden without a goal.
    for (const std::optional<qint64> goal : {std::optional<qint64>(), std::optional<qint64>(0), std::optional<qint64>(-5)}) {
        const ProjectPtr project = addProject(QStringLiteral("Loose"), goal);
        project->setDeadline(daysAgo(-10));
        addSheet(project, 300);
        const ProjectProgressModel shown = model(project);
        EXPECT_FALSE(shown.goal);
        EXPECT_TRUE(shown.shareText.isEmpty());
        EXPECT_TRUE(shown.entries(BookLength{300, 1500}) == QList<ProjectProgressModel::Entry>({{Section::length, false}}));
        // Without a computed length there is no length section either, which leaves nothing to
        // show.
        EXPECT_TRUE(shown.entries(std::nullopt).isEmpty());
    }
}

TEST_F(ProjectProgressModelTest, DeadlineBlock)
{
    // 10,000 words to go over 10 days, today (Wednesday) included.
    const ProjectPtr project = addProject(QStringLiteral("Novel"), 20'000);
    addSheet(project, 10'000);
    project->setDeadline(QDateTime(QDate(2025, 3, 14), QTime(18, 0), Qt::UTC));
    // The 10,000 words on the sheet already include today's 250. The day's target is taken from
    // where the day began: 10,250 words still to go over 10 days make 1,025, so it does not shrink
    // while writing.
    writeActivity(project->folderURL(), {{daysAgo(0, 8), 250}});

    ProjectProgressModel shown = model(project);
    ASSERT_TRUE(shown.goal && shown.goal->deadline);
    EXPECT_EQ(shown.goal->deadline->deadlineText, utf8("Deadline: Mar 14, 2025 (9 days left)"));
    EXPECT_EQ(shown.goal->deadline->paceText, QStringLiteral("About 1,025 words a day to finish on time."));
    EXPECT_EQ(shown.goal->deadline->todayText, QStringLiteral("Today: 250 of 1,025"));
    EXPECT_FALSE(shown.goal->deadline->todayReached);
    EXPECT_TRUE(shown.goal->deadline->dayOffText.isEmpty());

    // With 2,000 words today the target becomes (10,000 + 2,000) / 10 = 1,200, which today's words
    // exceed.
    writeActivity(project->folderURL(), {{daysAgo(0, 8), 2'000}});
    EXPECT_TRUE(model(project).goal->deadline->todayReached);

    // Writing on Mondays only: today is a day off.
    project->setWritingDays(QSet<int>{2});
    // Day 2 is Monday, so days count from Sunday as 1. QDate::dayOfWeek() counts differently:
    // there 2 is Tuesday.
    shown = model(project);
    EXPECT_TRUE(shown.goal->deadline->paceText.endsWith(QStringLiteral("words a day on your writing days to finish on time.")));
    EXPECT_TRUE(shown.goal->deadline->todayText.isEmpty());
    EXPECT_EQ(shown.goal->deadline->dayOffText, QStringLiteral("A day off today. Next writing day: Monday."));

    // A passed deadline has no pace: the deadline text alone.
    project->setDeadline(daysAgo(3));
    shown = model(project);
    EXPECT_TRUE(shown.goal->deadline->deadlineText.startsWith(QStringLiteral("Deadline passed")));
    EXPECT_TRUE(shown.goal->deadline->paceText.isEmpty());
    EXPECT_TRUE(shown.goal->deadline->todayText.isEmpty());
    EXPECT_TRUE(shown.goal->deadline->dayOffText.isEmpty());
}

TEST_F(ProjectProgressModelTest, SectionsAndDividers)
{
    const ProjectPtr project = addProject(QStringLiteral("Novel"));
    project->setStatuses({builtIn("to-do"), builtIn("done")});
    addSheet(project, 100);
    const BookLength length{100, 600};
    const BookLength empty{0, 0};
    using E = ProjectProgressModel::Entry;

    // Defined statuses alone show nothing; the status section waits for a sheet that has one. The
    // flag in each entry asks for a divider above it, which the first section does not get.
    EXPECT_TRUE(model(project).entries(length) == QList<E>({{Section::length, false}}));

    addSheet(project, 100, QStringLiteral("done"));
    // One sheet with a status brings both the status section and the share text. The share section
    // comes last and has no divider, whatever stands before it.
    EXPECT_TRUE(model(project).entries(length)
                == QList<E>({{Section::status, false}, {Section::length, true}, {Section::share, false}}));
    // A length of zero words drops its section, as one not yet computed does.
    EXPECT_TRUE(model(project).entries(empty) == QList<E>({{Section::status, false}, {Section::share, false}}));

    project->setWordCountGoal(1'000);
    EXPECT_TRUE(model(project).entries(length)
                == QList<E>({{Section::goal, false}, {Section::status, true}, {Section::length, true}, {Section::share, false}}));
}

TEST_F(ProjectProgressModelTest, ReferenceAndTrashedSheetsCountNowhere)
{
    const ProjectPtr project = addProject(QStringLiteral("Winter Tale"), 80'000);
    project->setStatuses({builtIn("to-do"), builtIn("done")});
    addSheet(project, 12'000, QStringLiteral("done"));
    addSheet(project, 345);
    addSheet(project, 5'000, QStringLiteral("done"))->setIsReference(true);
    const SheetPtr cut = SheetRef::create({.id = QUuid::createUuid(), .wordCount = 9'000, .status = QStringLiteral("done")});
    project->setTrash({cut});

    const ProjectProgressModel shown = model(project);
    // 12,000 + 345 = 12,345 words, which is 15.4% of the goal and is cut to 15%. The reference
    // sheet and the trashed one are both "done" and would raise the words and the finished count
    // if they were let in.
    EXPECT_EQ(shown.words, 12'345);
    ASSERT_TRUE(shown.status);
    EXPECT_EQ(shown.status->rows.last().count, 1);
    EXPECT_EQ(shown.shareText, utf8("I've written 12,345 words (15% of my goal) on my project “Winter Tale” using "
                                    "Tarnwicket! 1 of 2 sheets are “Done”."));
}

TEST_F(ProjectProgressModelTest, CustomStatusNamesInTheShareText)
{
    const ProjectPtr project = addProject(QStringLiteral("Poems"));
    const StatusDef polished{QUuid::createUuid().toString(QUuid::WithoutBraces), QStringLiteral("Polished")};
    // The last status in the list is the one that counts as finished, here the custom one.
    project->setStatuses({builtIn("to-do"), polished});
    addSheet(project, 10, polished.id);
    addSheet(project, 10, QStringLiteral("to-do"));
    // Without a goal the text leaves out words and percentage and speaks of the sheets only.
    EXPECT_EQ(model(project).shareText, utf8("1 of 2 sheets of my project “Poems” are “Polished” in Tarnwicket!"));
}

TEST(StatusBreakdownLayoutTest, HeadlineSegmentsAndLegend)
{
    // The 3 after the rows is the number of sheets without a status, so the total is 5 + 0 + 2 + 3
    // = 10. The empty row in the middle gets neither a legend entry nor a segment.
    const StatusProgress progress{{{{QStringLiteral("to-do"), std::nullopt}, 5},
                                   {{QStringLiteral("in-progress"), std::nullopt}, 0},
                                   {{QStringLiteral("done"), std::nullopt}, 2}},
                                  3};
    const StatusBreakdownLayout layout = StatusBreakdownLayout::make(progress, QLocale(QLocale::English));
    EXPECT_EQ(layout.total, 10);
    EXPECT_EQ(layout.headline, QString::fromUtf8("2 of 10 sheets are “Done”"));
    ASSERT_EQ(layout.legend.size(), 3);
    EXPECT_EQ(layout.legend[0].name, QStringLiteral("To Do"));
    EXPECT_EQ(layout.legend[0].countText, QStringLiteral("5"));
    EXPECT_EQ(layout.legend[1].name, QStringLiteral("Done"));
    EXPECT_FALSE(layout.legend[2].status);
    EXPECT_EQ(layout.legend[2].name, QStringLiteral("No Status"));
    EXPECT_EQ(layout.legend[2].countText, QStringLiteral("3"));

    const QList<StatusBreakdownLayout::Segment> segments = StatusBreakdownLayout::segments(progress, 240);
    ASSERT_EQ(segments.size(), 3);
    EXPECT_EQ(segments[0].fill, Fill::shade);
    EXPECT_DOUBLE_EQ(segments[0].opacity, 0.5 / 3 + 0.12);
    // Each segment gets its share of the 240 less 1: 5 of 10 sheets make 120 - 1 = 119, 2 make 48
    // - 1 = 47, and 3 make 72 - 1 = 71.
    EXPECT_DOUBLE_EQ(segments[0].width, 119);
    EXPECT_EQ(segments[1].fill, Fill::finished);
    EXPECT_DOUBLE_EQ(segments[1].width, 47);
    EXPECT_EQ(segments[2].fill, Fill::noStatus);
    EXPECT_DOUBLE_EQ(segments[2].opacity, 0.07);
    EXPECT_DOUBLE_EQ(segments[2].width, 71);
}

TEST(StatusBreakdownLayoutTest, EdgeCases)
{
    // The last status empty: nothing green, the headline counts 0.
    const StatusProgress lastEmpty{{{{QStringLiteral("to-do"), std::nullopt}, 4}, {{QStringLiteral("done"), std::nullopt}, 0}}, 0};
    EXPECT_EQ(StatusBreakdownLayout::make(lastEmpty).headline, QString::fromUtf8("0 of 4 sheets are “Done”"));
    for (const StatusBreakdownLayout::Segment& segment : StatusBreakdownLayout::segments(lastEmpty, 200))
        EXPECT_NE(segment.fill, Fill::finished);

    // A tiny share still gets 2 points; a custom status with an empty name shows its id.
    const StatusProgress tiny{{{{QStringLiteral("abc"), QString()}, 1}, {{QStringLiteral("done"), std::nullopt}, 9'999}}, 0};
    // 1 of 10,000 sheets over a width of 200 is 0.02, and less 1 that would be negative; the
    // minimum applies after the subtraction.
    EXPECT_DOUBLE_EQ(StatusBreakdownLayout::segments(tiny, 200).first().width, 2);
    EXPECT_EQ(StatusBreakdownLayout::make(tiny).legend.first().name, QStringLiteral("abc"));
    EXPECT_EQ(StatusBreakdownLayout::make(tiny, QLocale(QLocale::German)).legend.last().countText, QStringLiteral("9.999"));
}

TEST(ProgressWatcherTest, AnnouncesOnceATurnAndFollowsNewSheets)
{
    // Declared before the watcher, so the library outlives it.
    ProgressFixture library;
    const ProjectPtr project = library.addProject(QStringLiteral("Novel"), 1'000);
    const SheetPtr first = ProgressFixture::addSheet(project, 10);
    ProgressWatcher watcher;
    watcher.watch(*library.workspace);
    QSignalSpy changes(&watcher, &ProgressWatcher::changed);

    // Three changes to two objects within one turn of the event loop are gathered into a single
    // signal.
    first->setWordCount(20);
    project->setWordCountGoal(2'000);
    first->setStatus(QStringLiteral("done"));
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), 1);

    const SheetPtr second = ProgressFixture::addSheet(project, 5);
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), 2);
    // The sheet was added after watch(), so this signal shows that the watcher connected to it on
    // its own.
    second->setIsReference(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), 3);

    // A project added to the library is watched too; one that left is not.
    const ProjectPtr later = library.addProject(QStringLiteral("Later"));
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), 4);
    // The first project leaves the library, but the test still holds it and its sheet, so the
    // change to that sheet below really happens and must go unannounced.
    library.workspace->setProjects({later});
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), 5);
    first->setWordCount(30);
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), 5);
    // Three days ahead, as the count of days ago is negative. The project joined after watch(), so
    // the signal shows that it is followed too.
    later->setDeadline(library.daysAgo(-3));
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), 6);
}

}  // namespace
