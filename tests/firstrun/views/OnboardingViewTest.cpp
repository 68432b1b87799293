/*
 * Takes the first run through its steps: folder access, privacy, writer type, primary use and
 * success. Around each test, init and cleanup put the home folder, the stored defaults and the
 * notification centre under the test's control and let go of them again. The view is built by
 * open(), with callbacks that note granted folders and count finishes, and the tests compare these
 * with the flow's step and what is on screen. Some tests work the widgets by mouse or key, while
 * others move the flow directly to reach a later step.
 */
#include "DailyReminder.h"
#include "CannedNetwork.h"
#include "FakeNotificationCenter.h"
#include "FolderPanel.h"
#include "OnboardingFlow.h"
#include "OnboardingState.h"
#include "OnboardingView.h"
#include "OptionCard.h"
#include "ScopedEnvironment.h"
#include "SurveySubmission.h"
#include "TestFiles.h"
#include "UserDefaults.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Answers at once without opening a dialog.
class FakeFolderPanel final : public FolderPanel {
public:
    // Empty means the writer cancelled; a path is the folder chosen.
    std::optional<QString> answer;
    std::optional<QString> chooseFolder(const Request&) override { return answer; }
};

// The whole text of a label must match. Visibility is judged relative to root, so labels on hidden
// steps do not count, whether or not the window itself is on screen.
bool shows(QWidget* root, const QString& text)
{
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (label->text() == text && label->isVisibleTo(root))
            return true;
    }
    return false;
}

}  // namespace

// Qt Test runs each private slot as a test, with init before it and cleanup after it. The helpers
// further down are plain private methods so that they are not run as tests.
class OnboardingViewTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        // The home and configuration folders move into the temporary folder before the state and
        // view are built, so a library made in the default place stays out of the real home.
        m_home = std::make_unique<ScopedEnvironment>("HOME", m_folder->filePath("home"));
        m_config = std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME", m_folder->filePath("home/.config"));
        m_defaults = std::make_unique<UserDefaults>(m_folder->filePath("defaults.json"));
        // The state built below is given only the network, so the standard store has to be in
        // place first.
        UserDefaults::setStandard(m_defaults.get());
        NotificationCenter::setCurrent(&m_center);
        // The fake centre lives through all the tests, and one of them turns permission off, so it
        // is turned on again here.
        m_center.authorized = true;
        SurveySubmission::resetForTesting();
        m_state = std::make_unique<OnboardingState>(m_network);
        // One object runs all the tests, so the records of the previous one are emptied by hand.
        m_granted.clear();
        m_finished = 0;
    }
    void cleanup()
    {
        // The view was built on the state, so it goes first.
        m_view.reset();
        m_state.reset();
        // Reset while the fake centre and the defaults are still installed; the pointers to both
        // are cleared next, before the defaults are destroyed.
        DailyReminder::resetForTesting();
        NotificationCenter::setCurrent(nullptr);
        UserDefaults::setStandard(nullptr);
        m_defaults.reset();
        m_config.reset();
        m_home.reset();
    }

    void permissionHintAndGrantedState()
    {
        // Documents cannot hold the library: the writer is asked and cancels.
        TestFiles::write(m_folder->filePath("home/Documents"), "not a folder");
        open();
        QPushButton* allow = findButton("Allow Access…");
        QVERIFY(allow && allow->isVisibleTo(m_view.get()));
        QVERIFY(!m_view->backButton()->isVisibleTo(m_view.get()));
        QVERIFY(!m_view->continueButton()->isEnabled());
        // The panel has no answer yet, so this click ends as a cancel: the hint appears and
        // Continue stays off.
        allow->click();
        const QString hint = "Tarnwicket needs access to a folder to continue. Tap “Allow Access…” and confirm the "
                             "folder to grant permission.";
        QVERIFY(shows(m_view.get(), hint));
        // From here the panel returns a folder that exists, so the same button now succeeds.
        m_panel.answer = m_folder->filePath("Writing");
        QDir().mkpath(*m_panel.answer);
        allow->click();
        QVERIFY(!shows(m_view.get(), hint));
        QVERIFY(shows(m_view.get(), "Access granted to “Writing”."));
        QVERIFY(shows(m_view.get(),
                      "Everything is saved to “Writing” as ordinary files you can open, back up, or move anytime."));
        // A single entry: the cancelled try reported no folder.
        QCOMPARE(m_granted, QStringList{*m_panel.answer});
        QVERIFY(m_view->continueButton()->isEnabled());
        grab("permission-granted-elsewhere");
    }

    void theFirstRunIsFinishedWithKeysOnly()
    {
        open();
        m_view->activateWindow();
        // Without an active window the application has no focus widget, and the keys would go to
        // the wrong place.
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        OnboardingFlow& flow = m_view->flow();

        // Tab goes to "Allow Access…", and Return presses it.
        QVERIFY(tabTo([this] { return qobject_cast<QPushButton*>(QApplication::focusWidget()) == findButton("Allow Access…"); }));
        press(Qt::Key_Return);
        // With a usable home no other folder is needed, so the one granted is the flow's own
        // library folder.
        QCOMPARE(m_granted, QStringList{m_view->flow().libraryRoot()});
        // Return is sent again without a Tab, so Continue must have taken over the keyboard after
        // access was granted.
        press(Qt::Key_Return);
        QCOMPARE(flow.step(), OnboardingFlow::Step::privacy);
        press(Qt::Key_Return);
        QCOMPARE(flow.step(), OnboardingFlow::Step::writerType);
        // An answer is chosen with Space, and Return goes on.
        QVERIFY(tabTo([] { return qobject_cast<OptionCard*>(QApplication::focusWidget()) != nullptr; }));
        press(Qt::Key_Space);
        QVERIFY(flow.writerType().has_value());
        press(Qt::Key_Return);
        QCOMPARE(flow.step(), OnboardingFlow::Step::primaryUse);
        QVERIFY(tabTo([] { return qobject_cast<OptionCard*>(QApplication::focusWidget()) != nullptr; }));
        press(Qt::Key_Space);
        QVERIFY(!flow.primaryUses().isEmpty());
        press(Qt::Key_Return);
        QCOMPARE(flow.step(), OnboardingFlow::Step::success);
        press(Qt::Key_Return);
        QCOMPARE(m_finished, 1);
    }

    // Each step shows with its primary control holding the keyboard, so that
    // Return and Space answer at once, without a Tab first.
    void eachStepShowsWithItsPrimaryControlHoldingTheKeys()
    {
        open();
        m_view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        OnboardingFlow& flow = m_view->flow();
        // What holds the keyboard, by its text.
        const auto holder = [] {
            // The cast gives null when nothing, or something other than a button, has the focus,
            // and the text then says so in the failure message.
            auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
            return button ? button->text() : QStringLiteral("no button");
        };

        QCOMPARE(holder(), QStringLiteral("Allow Access…"));
        press(Qt::Key_Space);
        QCOMPARE(m_granted, QStringList{flow.libraryRoot()});
        // The pressed button has done its work, so the keyboard must have moved on to Continue.
        QCOMPARE(holder(), QStringLiteral("Continue"));
        press(Qt::Key_Space);
        QCOMPARE(flow.step(), OnboardingFlow::Step::privacy);
        QCOMPARE(holder(), QStringLiteral("Continue"));
        press(Qt::Key_Return);
        QCOMPARE(flow.step(), OnboardingFlow::Step::writerType);
        // Nothing to continue with yet: the first answer holds the keys.
        QCOMPARE(QApplication::focusWidget(), shownCards().value(0));
        press(Qt::Key_Space);
        QVERIFY(flow.writerType().has_value());
        press(Qt::Key_Return);
        QCOMPARE(flow.step(), OnboardingFlow::Step::primaryUse);
        QCOMPARE(QApplication::focusWidget(), shownCards().value(0));
        press(Qt::Key_Space);
        QVERIFY(!flow.primaryUses().isEmpty());
        press(Qt::Key_Return);
        QCOMPARE(flow.step(), OnboardingFlow::Step::success);
        QCOMPARE(holder(), QStringLiteral("Start writing"));
        // Back, and the answered question's Continue holds them.
        m_view->backButton()->click();
        QCOMPARE(flow.step(), OnboardingFlow::Step::primaryUse);
        QCOMPARE(holder(), QStringLiteral("Continue"));
        press(Qt::Key_Return);
        QCOMPARE(flow.step(), OnboardingFlow::Step::success);
        press(Qt::Key_Space);
        QCOMPARE(m_finished, 1);
    }

    void questionsAndTheirOtherFields()
    {
        open();
        OnboardingFlow& flow = m_view->flow();
        // Asks the flow directly, as this test is about the questions and not the access button.
        flow.requestFolderAccess();
        m_view->continueButton()->click();
        // The privacy step has no way back; the first question, one click later, does.
        QVERIFY(!m_view->backButton()->isVisibleTo(m_view.get()));
        m_view->continueButton()->click();
        QCOMPARE(flow.step(), OnboardingFlow::Step::writerType);
        QVERIFY(m_view->backButton()->isVisibleTo(m_view.get()));
        QVERIFY(shows(m_view.get(), "Your answers stay on this computer."));

        const QList<OptionCard*> cards = shownCards();
        QCOMPARE(cards.size(), 6);
        OptionCard* other = cards.at(5);
        QCOMPARE(other->text(), QStringLiteral("Other"));
        // The text field is there from the start but shows only while "Other" is chosen.
        auto* field = m_view->findChild<QPlainTextEdit*>("writerTypeOther");
        QVERIFY(!field->isVisibleTo(m_view.get()));
        other->click();
        QVERIFY(other->isSelected());
        QVERIFY(field->isVisibleTo(m_view.get()));
        // Spaces and tabs are no answer, so Continue stays off until a real word is typed.
        field->setPlainText(" \t");
        QVERIFY(!m_view->continueButton()->isEnabled());
        field->setPlainText("poet");
        QVERIFY(m_view->continueButton()->isEnabled());
        // This question takes one answer: choosing the fourth card clears "Other" and hides its
        // field, and Continue works without any text.
        cards.at(3)->click();
        QVERIFY(!other->isSelected() && cards.at(3)->isSelected());
        QVERIFY(!field->isVisibleTo(m_view.get()));
        m_view->continueButton()->click();

        // The cards are collected anew because the step has changed.
        OptionCard* habit = shownCards().at(2);
        QCOMPARE(habit->text(), QStringLiteral("Daily Writing Habit"));
        habit->click();
        QVERIFY(habit->isSelected());
        // On this question a second click takes the answer back, and with none left Continue is
        // off. The third click chooses it again so the test can go on.
        habit->click();
        QVERIFY(!habit->isSelected());
        QVERIFY(!m_view->continueButton()->isEnabled());
        habit->click();
        grab("primary-use");
        m_view->continueButton()->click();
        QCOMPARE(m_view->continueButton()->text(), QStringLiteral("Start writing"));
    }

    // A question of one answer marks its answers with radio buttons, one of
    // several answers with check boxes; the mark follows the clicks.
    void answerMarksShowWhetherOneOrSeveralMayBeChosen()
    {
        open();
        OnboardingFlow& flow = m_view->flow();
        flow.requestFolderAccess();
        flow.goForward();
        flow.goForward();
        QCOMPARE(flow.step(), OnboardingFlow::Step::writerType);
        // Gives one entry for each card shown, in card order, so an index here is also a card's
        // index. The entry is null unless the card holds exactly one button, of the named Qt class
        // and visible in the card.
        const auto marks = [this](const char* kind) {
            QList<QAbstractButton*> found;
            for (OptionCard* card : shownCards()) {
                const QList<QAbstractButton*> inside = card->findChildren<QAbstractButton*>();
                found.append(inside.size() == 1 && inside[0]->inherits(kind) && inside[0]->isVisibleTo(card)
                                 ? inside[0]
                                 : nullptr);
            }
            return found;
        };
        // Lists the indexes of the marks that are checked, so {0, 2} means the first and third
        // cards.
        const auto checked = [](const QList<QAbstractButton*>& marks) {
            QList<int> on;
            for (int i = 0; i < marks.size(); ++i) {
                if (marks[i] && marks[i]->isChecked())
                    on.append(i);
            }
            return on;
        };

        // Collected before the clicks and read after them, so the marks themselves must change.
        QList<QAbstractButton*> radios = marks("QRadioButton");
        QCOMPARE(radios.size(), 6);
        QVERIFY(!radios.contains(nullptr));
        QTest::mouseClick(shownCards().at(1), Qt::LeftButton);
        QTest::mouseClick(shownCards().at(3), Qt::LeftButton);
        // Card 1 was clicked first and lost its mark to card 3.
        QCOMPARE(checked(radios), QList<int>{3});
        grab("writer-type-marks");
        m_view->continueButton()->click();

        QList<QAbstractButton*> boxes = marks("QCheckBox");
        // Cards 0 and 2 are clicked below, so at least three are needed.
        QVERIFY(boxes.size() > 2);
        QVERIFY(!boxes.contains(nullptr));
        QTest::mouseClick(shownCards().at(0), Qt::LeftButton);
        QTest::mouseClick(shownCards().at(2), Qt::LeftButton);
        // The extra brackets keep the comma in the list from splitting the macro's arguments.
        QCOMPARE(checked(boxes), (QList<int>{0, 2}));
        QTest::mouseClick(shownCards().at(0), Qt::LeftButton);
        QCOMPARE(checked(boxes), QList<int>{2});
        grab("primary-use-marks");
    }

    // "Open folder" is a button like the others of the card.
    void openFolderLooksLikeTheCardsOtherButtons()
    {
        open();
        OnboardingFlow& flow = m_view->flow();
        flow.requestFolderAccess();
        flow.goForward();
        QCOMPARE(flow.step(), OnboardingFlow::Step::privacy);
        QPushButton* openFolder = findButton("Open folder");
        QVERIFY(openFolder && openFolder->isVisible());
        grab("privacy");
        // "Back" (hidden on this step) is the card's plain button.
        QPushButton* back = m_view->backButton();
        // The same meta-object means the same class; the lines below compare the properties that
        // shape its look.
        QCOMPARE(openFolder->metaObject(), back->metaObject());
        QCOMPARE(openFolder->font(), back->font());
        QCOMPARE(openFolder->minimumSize(), back->minimumSize());
        QCOMPARE(openFolder->sizePolicy(), back->sizePolicy());
        QCOMPARE(openFolder->styleSheet(), back->styleSheet());
        QCOMPARE(openFolder->isFlat(), back->isFlat());
        // Height is compared with Continue, which is laid out on this step, while Back is hidden.
        QCOMPARE(openFolder->height(), m_view->continueButton()->height());
    }

    void successReminderFallsBackWhenRefused()
    {
        open();
        OnboardingFlow& flow = m_view->flow();
        flow.requestFolderAccess();
        flow.goForward();
        flow.goForward();
        // These answers decide what the last step says: the journal gives the headline, the habit
        // gives its own entry, and the entry for people moving from another program stays away.
        flow.chooseWriterType("journal");
        flow.goForward();
        flow.toggleUse("habit");
        flow.toggleUse("focus");
        flow.goForward();
        QVERIFY(shows(m_view.get(), "Your private journal is ready"));
        QVERIFY(shows(m_view.get(), "Build the habit"));
        QVERIFY(!shows(m_view.get(), "Coming from Scrivener?"));
        auto* remind = findLabelled<QCheckBox>("Remind me to write every day");
        QVERIFY(remind && remind->isVisibleTo(m_view.get()));
        QVERIFY(!shows(m_view.get(), "Remind me at"));
        remind->click();
        QVERIFY(shows(m_view.get(), "Remind me at"));
        grab("success-reminder");

        // Permission was there for the first click. It is withdrawn now, and the box is switched
        // off and on again so that it asks once more.
        m_center.authorized = false;
        remind->click();
        remind->click();
        // The refusal comes by way of the event loop: the box is still checked right after the
        // click and is cleared once events have run.
        QVERIFY(remind->isChecked());
        QCoreApplication::processEvents();
        QVERIFY(!remind->isChecked());
        QVERIFY(!shows(m_view.get(), "Remind me at"));
        QVERIFY(shows(m_view.get(), "Notifications are off for Tarnwicket. Allow them in your desktop's notification "
                                    "settings, then turn the reminder on in Settings ▸ Goals."));
        grab("success-denied");
        // A refused reminder must not hold up the first run, and the store must end with no entry
        // for the reminder at all, not even one saying it is off.
        m_view->continueButton()->click();
        QCOMPARE(m_finished, 1);
        QVERIFY(m_state->isCompleted());
        QVERIFY(!m_defaults->contains(DailyReminder::enabledKey));
    }

private:
    // A key to whatever holds the keyboard in the first run.
    void press(Qt::Key key)
    {
        // If nothing has the focus, the key goes to the view itself.
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : m_view.get(), key);
    }
    // Presses Tab until `reached` holds, at most once round every widget.
    bool tabTo(const std::function<bool()>& reached)
    {
        // Looks before pressing, so a widget that already has the focus needs no Tab. The number
        // of child widgets bounds the loop, so a search that cannot succeed ends with false.
        for (int presses = 0; presses <= m_view->findChildren<QWidget*>().size(); ++presses) {
            if (reached())
                return true;
            press(Qt::Key_Tab);
        }
        return false;
    }
    void open()
    {
        // The view works with the test's state and panel, so both must outlive it. The callbacks
        // only take notes for the checks.
        m_view = std::make_unique<OnboardingView>(
            *m_state, m_panel, [this](const QString& folder) { m_granted.append(folder); }, [this] { ++m_finished; });
        m_view->resize(800, 720);
        // Showing does not wait for the window to become active; tests that depend on the keyboard
        // do that themselves.
        m_view->show();
    }
    // The answer cards of the step shown, in their order.
    QList<OptionCard*> shownCards() const
    {
        QList<OptionCard*> cards = m_view->findChildren<OptionCard*>();
        // Cards of other steps may still be children of the view, so the hidden ones are dropped.
        cards.removeIf([this](OptionCard* card) { return !card->isVisibleTo(m_view.get()); });
        // Reading order: by row, then from left to right. Cards at (0, 0), (200, 0) and (0, 80)
        // keep that order, since y is compared first. Positions are relative to the parent, so
        // this holds for cards that share one.
        std::sort(cards.begin(), cards.end(), [](OptionCard* a, OptionCard* b) {
            return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
        });
        return cards;
    }
    // Returns the first button with exactly this text, hidden or not, or null if there is none, so
    // callers check both the pointer and its visibility.
    template <typename Button>
    Button* findLabelled(const QString& text) const
    {
        for (Button* button : m_view->findChildren<Button*>()) {
            if (button->text() == text)
                return button;
        }
        return nullptr;
    }
    QPushButton* findButton(const QString& text) const { return findLabelled<QPushButton>(text); }
    void grab(const QString& name)
    {
        const QString folder = qEnvironmentVariable("TW_GRAB_DIR");
        if (folder.isEmpty())
            return;
        // Events run for a quarter of a second so the view can settle. Ordinary runs have returned
        // above and lose no time here.
        QTest::qWait(250);
        m_view->grab().save(QStringLiteral("%1/onboarding-%2.png").arg(folder, name));
    }

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<ScopedEnvironment> m_home;
    std::unique_ptr<ScopedEnvironment> m_config;
    std::unique_ptr<UserDefaults> m_defaults;
    FakeNotificationCenter m_center;
    CannedNetwork m_network;
    FakeFolderPanel m_panel;
    std::unique_ptr<OnboardingState> m_state;
    std::unique_ptr<OnboardingView> m_view;
    QStringList m_granted;
    int m_finished = 0;
};

// Provides main with an application object, runs the slots and returns the number of failures. The
// include after it is needed because the class with Q_OBJECT is defined in a source file, not a
// header.
QTEST_MAIN(OnboardingViewTest)
#include "OnboardingViewTest.moc"
