/*
 * Checks when the app may ask for a review: once per application version, after a sheet milestone
 * or enough writing. canPromptForReview() only looks, while claimReviewPrompt() and a reached
 * milestone use up the version's request by storing the version in the defaults. The version is
 * process-wide and the written words are read from an activity file in the project folder, so the
 * tests control both directly. A fixed clock, 15:00 UTC on 18 June 2025, keeps the day counts
 * stable.
 */
#include "ActivityCodec.h"
#include "ActivityLog.h"
#include "Clock.h"
#include "ProjectDoc.h"
#include "ReviewRules.h"
#include "ScopedTimeZone.h"
#include "TestFiles.h"
#include "UserDefaults.h"
#include "Workspace.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ReviewRulesTest : public ::testing::Test {
protected:
    ReviewRulesTest()
    {
        UserDefaults::setStandard(&defaults);
        QCoreApplication::setApplicationVersion(u"1.2"_s);
        workspace->setProjects({project});
    }
    // The version belongs to the whole process, so it is emptied again to keep it from reaching
    // other tests.
    ~ReviewRulesTest() override
    {
        UserDefaults::setStandard(nullptr);
        QCoreApplication::setApplicationVersion(QString());
    }

    // Words written `daysAgo` days before now.
    void logWords(QList<std::pair<int, qint64>> entries)
    {
        // Entries are stamped at the clock's time of day, 15:00, on the day counted back. Each
        // call replaces the earlier file, so the cases of a table do not add up.
        QList<GoalsManager::Activity> activity;
        for (const auto& [daysAgo, words] : entries)
            activity.append({clock.now().addDays(-daysAgo), words});
        TestFiles::write(GoalsManager::activityFilePath(project->folderURL()),
                         GoalsManager::encodeActivity(activity).value());
    }

    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(u"defaults.json"_s)};
    ScopedTimeZone zone{"UTC0"};
    ManualClock clock{QDateTime(QDate(2025, 6, 18), QTime(15, 0), Qt::UTC)};
    ScopedClock scopedClock{clock};
    WorkspacePtr workspace = Workspace::create(dir.filePath(u"Library"_s));
    ProjectPtr project = ProjectDoc::create(
        {.id = QUuid::createUuid(), .folderURL = dir.filePath(u"Library/Novel"_s), .title = u"Novel"_s});
};

TEST_F(ReviewRulesTest, OneRequestPerVersion)
{
    EXPECT_TRUE(ReviewRules::canPromptForReview());
    // A number where a version string belongs does not count as an earlier request.
    defaults.setValue(u"rating_prompt_version"_s, 12);
    EXPECT_TRUE(ReviewRules::canPromptForReview());
    // A request made under 1.1 does not block 1.2. The claim then overwrites it, which is why the
    // second claim fails.
    defaults.setValue(u"rating_prompt_version"_s, u"1.1"_s);
    EXPECT_TRUE(ReviewRules::claimReviewPrompt());
    EXPECT_EQ(defaults.stringValue(u"rating_prompt_version"_s), u"1.2"_s);
    EXPECT_FALSE(ReviewRules::canPromptForReview());
    EXPECT_FALSE(ReviewRules::claimReviewPrompt());

    QCoreApplication::setApplicationVersion(u"1.3"_s);
    EXPECT_TRUE(ReviewRules::canPromptForReview());
}

TEST_F(ReviewRulesTest, AMissingVersionCountsAsZero)
{
    // The empty version is stored as "0", so the once-per-version rule has something to compare
    // with.
    QCoreApplication::setApplicationVersion(QString());
    EXPECT_EQ(ReviewRules::appShortVersion(), u"0"_s);
    EXPECT_TRUE(ReviewRules::claimReviewPrompt());
    EXPECT_EQ(defaults.stringValue(u"rating_prompt_version"_s), u"0"_s);
}

TEST_F(ReviewRulesTest, SheetMilestonesAtFiveAndTen)
{
    // Below the first milestone the call must leave no trace, neither a milestone nor a used
    // version.
    EXPECT_FALSE(ReviewRules::reviewMilestoneReached(4));
    EXPECT_FALSE(defaults.contains(u"rating_sheet_milestone"_s));
    EXPECT_FALSE(defaults.contains(u"rating_prompt_version"_s));

    // Reaching 5 records the milestone and also claims the request for version 1.2.
    EXPECT_TRUE(ReviewRules::reviewMilestoneReached(5));
    EXPECT_EQ(defaults.integerValue(u"rating_sheet_milestone"_s), 5);
    for (const qint64 count : {6, 7, 8, 9})
        EXPECT_FALSE(ReviewRules::reviewMilestoneReached(count)) << count;

    // The version's request is used: 10 passes by and 5 stays.
    EXPECT_FALSE(ReviewRules::reviewMilestoneReached(10));
    EXPECT_EQ(defaults.integerValue(u"rating_sheet_milestone"_s), 5);

    // A new version frees it once.
    QCoreApplication::setApplicationVersion(u"1.3"_s);
    // The count need not hit the milestone exactly: 11 is past 10, the stored value is 5, so it
    // asks and records 10 rather than 11.
    EXPECT_TRUE(ReviewRules::reviewMilestoneReached(11));
    EXPECT_EQ(defaults.integerValue(u"rating_sheet_milestone"_s), 10);
    QCoreApplication::setApplicationVersion(u"1.4"_s);
    // The version is new, but 12 reaches no milestone beyond the stored 10.
    EXPECT_FALSE(ReviewRules::reviewMilestoneReached(12));
}

TEST_F(ReviewRulesTest, WithTheVersionUsedNeitherTriggerAsks)
{
    defaults.setValue(u"rating_prompt_version"_s, u"1.2"_s);
    logWords({{0, 600}});
    EXPECT_FALSE(ReviewRules::canPromptForReview());
    EXPECT_FALSE(ReviewRules::reviewMilestoneReached(5));
    // A milestone that could not ask is not recorded, so it remains open for a later version.
    EXPECT_FALSE(defaults.contains(u"rating_sheet_milestone"_s));
}

TEST_F(ReviewRulesTest, TodaysGoalOrSteadyWritingCallsForAReview)
{
    struct Case {
        const char* name;
        QList<std::pair<int, qint64>> words;
        qint64 dailyGoal;
        bool expected;
    };
    // Two ways lead to yes. Either today's words reach a goal above zero, or the last 30 days hold
    // at least 350 words on at least two days: 200 + 150 = 350 passes, 100 + 100 + 149 = 349 does
    // not. An entry 29 days back still counts; one 30 days back does not, which leaves 200 words
    // on one day. A goal of 0 is never met by today's words.
    const QList<Case> cases{
        {"goal met today", {{0, 500}}, 500, true},
        {"goal missed by one", {{0, 499}}, 500, false},
        {"349 words over 3 days", {{0, 100}, {3, 100}, {20, 149}}, 0, false},
        {"350 words over 2 days", {{1, 200}, {29, 150}}, 0, true},
        {"1,000 words on one day", {{2, 1000}}, 0, false},
        {"1,000 words today, goal met", {{0, 1000}}, 800, true},
        {"older than 30 days", {{1, 200}, {30, 500}}, 0, false},
        {"nothing logged", {}, 0, false},
    };
    for (const Case& test : cases) {
        logWords(test.words);
        EXPECT_EQ(ReviewRules::shouldRequestReview(*workspace, test.dailyGoal), test.expected) << test.name;
    }
}

TEST_F(ReviewRulesTest, TheReviewAddressNeedsAnHttpsPage)
{
    EXPECT_EQ(ReviewRules::writeReviewURL(QUrl(u"https://tarnwicket.example/app"_s)),
              QUrl(u"https://tarnwicket.example/app?action=write-review"_s));
    // An action already in the address is replaced, while other query items stay.
    EXPECT_EQ(ReviewRules::writeReviewURL(QUrl(u"https://tarnwicket.example/app?ref=menu&action=x"_s)),
              QUrl(u"https://tarnwicket.example/app?ref=menu&action=write-review"_s));
    // Plain http and an empty address both give an empty result.
    EXPECT_TRUE(ReviewRules::writeReviewURL(QUrl(u"http://tarnwicket.example/app"_s)).isEmpty());
    EXPECT_TRUE(ReviewRules::writeReviewURL(QUrl()).isEmpty());
    // This build names no page.
    EXPECT_TRUE(ReviewRules::writeReviewURL().isEmpty());
}

}  // namespace
