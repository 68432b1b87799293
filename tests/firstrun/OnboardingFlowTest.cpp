/*
 * Walks the first-run flow through its steps (permission, privacy, writer type, primary use,
 * success) and checks what holds Continue back, which answers survive going back, and what
 * finishing writes to the defaults. Flows made within one test share the fixture's state, defaults
 * and folder panel, so a second flow stands for a later run. The answer to a notification request
 * arrives through the event loop, so the tests call processEvents() between turning the switch on
 * and checking the outcome.
 */
#include "Clock.h"
#include "DailyReminder.h"
#include "CannedNetwork.h"
#include "FakeNotificationCenter.h"
#include "FolderPanel.h"
#include "LibraryRoot.h"
#include "OnboardingFlow.h"
#include "OnboardingState.h"
#include "ScopedEnvironment.h"
#include "SurveySubmission.h"
#include "TestFiles.h"
#include "UserDefaults.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Replaces the folder dialog with a preset reply. An empty `answer` means no folder was chosen,
// and `asked` lets a test prove that the dialog was not opened at all.
class FakeFolderPanel final : public FolderPanel {
public:
    std::optional<QString> answer;
    int asked = 0;

    std::optional<QString> chooseFolder(const Request&) override
    {
        ++asked;
        return answer;
    }
};

using Step = OnboardingFlow::Step;

class OnboardingFlowTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the two process-wide pointers refer to
    // finished objects. The survey mark is process-wide too and allows one submission per session,
    // so it is cleared here in case an earlier test used it.
    OnboardingFlowTest()
    {
        UserDefaults::setStandard(&defaults);
        NotificationCenter::setCurrent(&center);
        SurveySubmission::resetForTesting();
    }
    // This body runs before the members are destroyed. The resets come first, while the defaults
    // and center are still installed, and the pointers are cleared before the objects behind them
    // go away.
    ~OnboardingFlowTest() override
    {
        SurveySubmission::resetForTesting();
        DailyReminder::resetForTesting();
        NotificationCenter::setCurrent(nullptr);
        UserDefaults::setStandard(nullptr);
    }

    std::unique_ptr<OnboardingFlow> makeFlow()
    {
        // Both callbacks write into fixture members, so a flow must not outlive its test.
        // `granted` and `finished` add up over all flows of one test unless the test clears them.
        return std::make_unique<OnboardingFlow>(
            state, panel, [this](const QString& folder) { granted.append(folder); }, [this] { ++finished; });
    }
    // Lies inside the temporary HOME set below; the default library root is the Tarnwicket folder
    // in it.
    QString documents() const { return temporary.filePath("home/Documents"); }
    // Documents cannot hold the library: a file stands where the folder must be.
    void spoilDocuments() const { TestFiles::write(documents(), "not a folder"); }
    // Walks to the closing summary with the given answers.
    void answer(OnboardingFlow& flow, const QString& writer, const QStringList& uses)
    {
        // Access has to come first, because goForward() does nothing while the current step cannot
        // continue. The next two calls then lead through privacy to the writer question.
        flow.requestFolderAccess();
        flow.goForward();
        flow.goForward();
        flow.chooseWriterType(writer);
        flow.goForward();
        // toggleUse() flips a use, so one listed twice in `uses` would end up unselected.
        for (const QString& use : uses)
            flow.toggleUse(use);
        flow.goForward();
    }

    // Must stay the first member: the initializers below take their paths from it, and being
    // destroyed last it keeps the folder alive until they are gone.
    QTemporaryDir temporary;
    // The three variables keep the flow away from the real home, configuration and data folders.
    // They are set before the members that may look at them are built.
    ScopedEnvironment homeFolder{"HOME", temporary.filePath("home")};
    ScopedEnvironment configHome{"XDG_CONFIG_HOME", temporary.filePath("home/.config")};
    ScopedEnvironment dataHome{"XDG_DATA_HOME", temporary.filePath("home/.local/share")};
    UserDefaults defaults{temporary.filePath("defaults.json")};
    FakeNotificationCenter center;
    CannedNetwork network;
    // Built before the constructor body installs `defaults`, so nothing a test stores there can
    // affect how this object starts.
    OnboardingState state{network};
    FakeFolderPanel panel;
    QStringList granted;
    int finished = 0;
};

}  // namespace

TEST_F(OnboardingFlowTest, FolderAccessIsGrantedOnceAndTheRootObtainedIsNamed)
{
    // Has to happen before the first request. With the default root impossible to create, the flow
    // must turn to the panel, which has no answer yet and so leads to the denied hint.
    spoilDocuments();
    auto flow = makeFlow();
    EXPECT_EQ(flow->step(), Step::permission);
    EXPECT_FALSE(flow->canContinue());
    EXPECT_EQ(flow->libraryRoot(), documents() + "/Tarnwicket") << "the default while none is known";

    flow->requestFolderAccess();
    EXPECT_TRUE(flow->showAccessDeniedHint());
    EXPECT_FALSE(flow->accessGranted());
    EXPECT_TRUE(granted.isEmpty());

    panel.answer = temporary.filePath("Elsewhere");
    QDir().mkpath(*panel.answer);
    // The default still fails, so the panel is asked a second time and its folder becomes the root
    // passed to the callback.
    flow->requestFolderAccess();
    EXPECT_FALSE(flow->showAccessDeniedHint());
    EXPECT_TRUE(flow->canContinue());
    EXPECT_EQ(granted, QStringList{*panel.answer});
    EXPECT_EQ(flow->libraryRoot(), *panel.answer);

    // A later run remembers it: granted at once, nothing called.
    granted.clear();
    auto later = makeFlow();
    EXPECT_TRUE(later->accessGranted());
    EXPECT_EQ(later->libraryRoot(), *panel.answer);
    EXPECT_TRUE(granted.isEmpty());
    // Two requests on the first flow made two questions; the later flow added none.
    EXPECT_EQ(panel.asked, 2);
}

TEST_F(OnboardingFlowTest, QuestionsHoldContinueUntilAnswered)
{
    auto flow = makeFlow();
    flow->requestFolderAccess();
    EXPECT_EQ(granted, QStringList{documents() + "/Tarnwicket"}) << "the default folder, without asking";
    EXPECT_FALSE(flow->canGoBack());
    flow->goForward();
    EXPECT_EQ(flow->step(), Step::privacy);
    // Once access is granted there is no way back from privacy to the permission step.
    EXPECT_FALSE(flow->canGoBack());
    flow->goForward();
    EXPECT_EQ(flow->step(), Step::writerType);
    EXPECT_FALSE(flow->canContinue());
    flow->chooseWriterType("other");
    // Space, tab and no-break space together still count as no answer, while the line break below
    // is accepted.
    flow->setWriterTypeOther(QStringLiteral(" \t\u00A0"));
    EXPECT_FALSE(flow->canContinue());
    flow->setWriterTypeOther("\n");
    EXPECT_TRUE(flow->canContinue()) << "a line break counts as an answer";
    flow->goForward();
    // The call before this one reaches primaryUse. This one must be ignored, since no use is
    // selected yet.
    flow->goForward();
    EXPECT_EQ(flow->step(), Step::primaryUse) << "no step while Continue is off";
    flow->toggleUse("sync");
    EXPECT_TRUE(flow->canContinue());
    // A second toggle takes the use away again, and with none left Continue goes off.
    flow->toggleUse("sync");
    EXPECT_FALSE(flow->canContinue());
    // Selecting "other" is not enough on its own; it needs its text as well.
    flow->toggleUse("other");
    EXPECT_FALSE(flow->canContinue());
    flow->setPrimaryUseOther("letters");
    flow->goForward();
    EXPECT_EQ(flow->step(), Step::success);
    flow->goBack();
    EXPECT_EQ(flow->step(), Step::primaryUse);
    EXPECT_EQ(flow->primaryUseOther(), "letters") << "answers are kept";
}

TEST_F(OnboardingFlowTest, FinishStoresTrimmedAnswersInOrder)
{
    auto flow = makeFlow();
    flow->requestFolderAccess();
    flow->goForward();
    flow->goForward();
    flow->chooseWriterType("other");
    flow->setWriterTypeOther(" poet ");
    // Changing the choice after typing leaves a text that no longer belongs to the answer, and
    // finishing must not store it.
    flow->chooseWriterType("student");
    flow->goForward();
    // Picked in the reverse of the expected order: habit then focus is stored as focus, habit, so
    // the order of clicks does not matter.
    flow->toggleUse("habit");
    flow->toggleUse("focus");
    flow->goForward();
    // The call before this one reaches the success step; going forward from there finishes the
    // flow.
    flow->goForward();
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(state.isCompleted());
    EXPECT_EQ(defaults.stringValue("onboarding_writer_type"), QStringLiteral("student"));
    EXPECT_FALSE(defaults.contains("onboarding_writer_type_other")) << "dropped once student is chosen";
    EXPECT_EQ(defaults.arrayValue("onboarding_primary_uses"), QVariantList({"focus", "habit"}));
    EXPECT_FALSE(defaults.contains(DailyReminder::enabledKey)) << "the switch was off";

    // Without this the survey from the second finish would be ignored as a repeat within the
    // session.
    SurveySubmission::resetForTesting();
    auto other = makeFlow();
    // The text is set only after the walk and finish() is called directly, so it must take the
    // answers as they stand at that moment and turn " poet " into "poet".
    answer(*other, "other", {"focus"});
    other->setWriterTypeOther(" poet ");
    other->finish();
    EXPECT_EQ(defaults.stringValue("onboarding_writer_type_other"), QStringLiteral("poet"));
}

TEST_F(OnboardingFlowTest, ReminderOnlyWithTheSwitchAndHabit)
{
    auto flow = makeFlow();
    answer(*flow, "journal", {"habit"});
    EXPECT_TRUE(flow->showsReminder());
    flow->setRemindDaily(true);
    // Delivers the permission answer, which is a yes here, so the switch stays on.
    QCoreApplication::processEvents();
    EXPECT_TRUE(flow->remindDaily());
    flow->setReminderTime(QDateTime(QDate(2025, 3, 7), QTime(6, 30)));
    // Returns to the uses with the switch still on. Focus replaces habit because the step needs at
    // least one use to continue; without habit the reminder must not be stored despite the switch.
    flow->goBack();
    flow->toggleUse("habit");
    flow->toggleUse("focus");
    flow->goForward();
    EXPECT_FALSE(flow->showsReminder());
    flow->finish();
    EXPECT_FALSE(defaults.contains(DailyReminder::enabledKey)) << "habit was dropped";

    // The counterpart: same switch and time, but habit is kept. Of the date and time only 6 and 30
    // are checked in the defaults.
    auto kept = makeFlow();
    answer(*kept, "journal", {"habit"});
    kept->setRemindDaily(true);
    QCoreApplication::processEvents();
    kept->setReminderTime(QDateTime(QDate(2025, 3, 7), QTime(6, 30)));
    kept->finish();
    EXPECT_EQ(defaults.boolValue(DailyReminder::enabledKey), true);
    EXPECT_EQ(defaults.integerValue(DailyReminder::hourKey), 6);
    EXPECT_EQ(defaults.integerValue(DailyReminder::minuteKey), 30);
}

TEST_F(OnboardingFlowTest, RefusedNotificationsTurnTheSwitchOff)
{
    center.authorized = false;
    auto flow = makeFlow();
    answer(*flow, "journal", {"habit"});
    flow->setRemindDaily(true);
    // The switch moves at once and falls back only when the refusal is processed.
    EXPECT_TRUE(flow->remindDaily()) << "on before the answer";
    QCoreApplication::processEvents();
    EXPECT_FALSE(flow->remindDaily());
    EXPECT_TRUE(flow->reminderDenied());
    flow->setRemindDaily(true);
    EXPECT_FALSE(flow->reminderDenied()) << "asking again hides the note";
    QCoreApplication::processEvents();
    flow->finish();
    EXPECT_FALSE(defaults.contains(DailyReminder::enabledKey));
}

TEST_F(OnboardingFlowTest, SuccessStepContents)
{
    // Highlights follow the option order, not the click order: other, habit, focus gives focus,
    // habit. "other" has no highlight of its own, and when it is the only use, focus is shown
    // instead. The reminder depends on habit alone, the Scrivener suggestion on the writer type.
    const struct {
        QString writer;
        QStringList uses;
        QString title;
        QStringList highlights;
        bool scrivener;
        bool reminder;
    } cases[] = {
        {"journal", {"other", "habit", "focus"}, "Your private journal is ready", {"focus", "habit"}, false, true},
        {"other", {"other"}, "You're all set", {"focus"}, false, false},
        {"creative", {"sync"}, "Time to write your story", {"sync"}, true, false},
        {"student", {"organization"}, "Set up for your best work", {"organization"}, true, false},
        {"blogger", {"focus", "sync"}, "Tarnwicket is ready for your next post", {"focus", "sync"}, false, false},
    };
    for (const auto& example : cases) {
        // No step is taken here: the contents follow from the answers alone, even while the flow
        // is still at its first step.
        auto flow = makeFlow();
        flow->chooseWriterType(example.writer);
        for (const QString& use : example.uses)
            flow->toggleUse(use);
        EXPECT_EQ(flow->successTitle(), example.title);
        QStringList shown;
        for (const OnboardingFlow::Highlight& highlight : flow->highlights())
            shown.append(highlight.id);
        EXPECT_EQ(shown, example.highlights) << example.writer.toStdString();
        EXPECT_EQ(flow->showsScrivenerSuggestion(), example.scrivener) << example.writer.toStdString();
        EXPECT_EQ(flow->showsReminder(), example.reminder) << example.writer.toStdString();
    }
}
