/*
 * Checks what a window does when it starts: which project and sheet it opens, when it shows what
 * is new, that backups start once, and when it donates a tip or asks for a review. Most tests fill
 * the library and then call launch, which makes a view, starts it and lets its queued work run.
 * The workspace and defaults outlast the view, so a second launch behaves like a restart over the
 * same library.
 */
#include "ContentViewFixture.h"

#include <chrono>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

class LaunchTest : public ContentViewFixture {
protected:
    ProjectPtr guideWithWelcome()
    {
        ProjectPtr guide = addProject(u"Getting Started"_qs);
        guide->setIsReadOnlyGuide(true);
        addSheet(guide, u"Welcome to Tarnwicket"_qs);
        addSheet(guide, u"The Binder"_qs);
        addSheet(guide, u"Index Cards"_qs);
        return guide;
    }
    void launch()
    {
        makeView().start();
        settle();
    }
    SheetPtr selectedSheet() const
    {
        // Null when the editor has no single sheet, so a test that reads a title from it relies on
        // one being open.
        const auto selected = view->editorSheet();
        return selected ? selected->sheet : nullptr;
    }
};

TEST_F(LaunchTest, TheGuideOpensOnItsWelcomeSheetWithoutAReviewPrompt)
{
    ProjectPtr guide = guideWithWelcome();
    launch();

    EXPECT_EQ(view->sidebarSelection(), SidebarSelection::project(guide->id()));
    EXPECT_EQ(selectedSheet()->title(), u"Welcome to Tarnwicket"_qs);
    EXPECT_FALSE(view->launchSelectionPending());
    // The guide has three sheets, as many as the project that does lead to review questions
    // further down, so its size isn't what holds the prompt back.
    EXPECT_FALSE(guidance.calls.contains(u"canPromptForReview"_qs));
    EXPECT_EQ(guidance.calls.count(u"reminderUpkeep"_qs), 1);
}

TEST_F(LaunchTest, TheFirstProjectWithAWelcomeSheetWins)
{
    ProjectPtr first = addProject(u"First"_qs);
    addSheet(first, u"Opening"_qs);
    ProjectPtr second = addProject(u"Second"_qs);
    addSheet(second, u"Notes"_qs);
    // Lower case, in mid-title and second in its project: the match ignores case and position, and
    // it outranks the first project's place in the order.
    addSheet(second, u"a welcome note"_qs);
    launch();
    EXPECT_EQ(view->sidebarSelection(), SidebarSelection::project(second->id()));
    EXPECT_EQ(selectedSheet()->title(), u"a welcome note"_qs);
}

TEST_F(LaunchTest, WithoutAWelcomeSheetTheFirstUnarchivedProjectOpens)
{
    // Comes first and has a welcome sheet, yet is passed over on both counts because it is
    // archived.
    ProjectPtr archived = addProject(u"Archived"_qs);
    archived->setIsArchived(true);
    addSheet(archived, u"Welcome back"_qs);
    ProjectPtr open = addProject(u"Open"_qs);
    addSheet(open, u"Chapter"_qs);
    launch();
    EXPECT_EQ(view->sidebarSelection(), SidebarSelection::project(open->id()));
    EXPECT_EQ(selectedSheet()->title(), u"Chapter"_qs);
}

TEST_F(LaunchTest, AllArchivedSelectsNothingAndAnEmptyProjectOpensAlone)
{
    ProjectPtr archived = addProject(u"Archived"_qs);
    archived->setIsArchived(true);
    launch();
    EXPECT_FALSE(view->sidebarSelection());

    archived->setIsArchived(false);
    // The same project, now unarchived but still without sheets, is selected in the sidebar with
    // no sheet chosen.
    launch();
    EXPECT_EQ(view->sidebarSelection(), SidebarSelection::project(archived->id()));
    EXPECT_TRUE(view->selectedSheetIDs().isEmpty());
}

TEST_F(LaunchTest, WhatsNewShowsASecondLaterOnceForThisRelease)
{
    guideWithWelcome();
    launch();
    // Stops just short of the delay; the next 100 ms complete the full second.
    scheduler.advance(900ms);
    EXPECT_FALSE(view->showWhatsNew());
    scheduler.advance(100ms);
    EXPECT_TRUE(view->showWhatsNew());
    EXPECT_EQ(defaults.stringValue(u"whats_new_version"_qs), u"1.0.4"_qs);

    // A new view over the same defaults finds this release already stored, so even two seconds
    // bring nothing.
    launch();
    scheduler.advance(2s);
    EXPECT_FALSE(view->showWhatsNew());
}

TEST_F(LaunchTest, BackupsStartOnceWithTheEditorFlush)
{
    int started = 0;
    ContentView::Services services;
    services.startBackups = [&](FlushPendingEdit flush) {
        EXPECT_TRUE(bool(flush));
        ++started;
    };
    ContentView& content = makeView(std::move(services));
    content.start();
    content.start();
    EXPECT_EQ(started, 1);
}

TEST_F(LaunchTest, OneSheetInABigProjectDonatesTheTipAndAsksTheReviewRulesInOrder)
{
    ProjectPtr novel = addProject(u"Novel"_qs);
    const SheetPtr one = addSheet(novel, u"One"_qs);
    const SheetPtr two = addSheet(novel, u"Two"_qs);
    ProjectPtr small = addProject(u"Small"_qs);
    const SheetPtr lone = addSheet(small, u"Lone"_qs);
    addSheet(novel, u"Three"_qs);
    ContentView& content = makeView();

    // The questions form a chain that ends at the first refusal, and requestReview comes only
    // after three yeses. The tip follows in each case, whatever the answers.
    const struct {
        QStringList refusing;
        QStringList asked;
    } cases[] = {
        {{}, {u"canPromptForReview"_qs, u"shouldRequestReview"_qs, u"claimReviewPrompt"_qs, u"requestReview"_qs}},
        {{u"canPromptForReview"_qs}, {u"canPromptForReview"_qs}},
        {{u"shouldRequestReview"_qs}, {u"canPromptForReview"_qs, u"shouldRequestReview"_qs}},
        {{u"claimReviewPrompt"_qs}, {u"canPromptForReview"_qs, u"shouldRequestReview"_qs, u"claimReviewPrompt"_qs}},
    };
    bool onFirst = true;
    for (const auto& test : cases) {
        guidance.calls.clear();
        guidance.refusing = test.refusing;
        // Alternates between two sheets so that each round really changes the selection.
        content.setSelectedSheetIDs({onFirst ? one->id() : two->id()});
        onFirst = !onFirst;
        settle();
        EXPECT_EQ(guidance.calls, test.asked + QStringList{u"tip:projectWithSheetsOpened"_qs});
    }
    guidance.calls.clear();
    guidance.refusing = {u"canPromptForReview"_qs};
    // Small has one sheet against Novel's three: the review question is still asked, but no tip is
    // donated.
    content.setSelectedSheetIDs({lone->id()});
    settle();
    EXPECT_EQ(guidance.calls, QStringList{u"canPromptForReview"_qs});
}

}  // namespace
