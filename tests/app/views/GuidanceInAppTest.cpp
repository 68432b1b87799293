// Tips, what's new and the feedback form in the running program.
#include "ContentView.h"
#include "DetailModePicker.h"
#include "DetailColumn.h"
#include "EditorSettings.h"
#include "EditorView.h"
#include "EditorWebRuntime.h"
#include "EventLoopWait.h"
#include "FeedbackSheet.h"
#include "MainWindow.h"
#include "PrivateHome.h"
#include "TarnwicketApp.h"
#include "TipCentre.h"
#include "TipFrame.h"
#include "UserDefaults.h"
#include "WhatsNewSheet.h"
#include "WorkspaceCommands.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The folder is made on the first call, which initMain makes, and the static keeps it until the
// process ends, so every test of this program shares one home. QTemporaryDir then removes it with
// its contents.
QTemporaryDir& home()
{
    static QTemporaryDir folder;
    return folder;
}

// Saves a picture of the widget as name.png, but only when TW_GRAB_FOLDER is set; an ordinary run
// draws nothing. The folder has to exist beforehand, since saving creates no directories.
void grab(QWidget& widget, const QString& name)
{
    if (const QByteArray folder = qgetenv("TW_GRAB_FOLDER"); !folder.isEmpty())
        widget.grab().save(QFile::decodeName(folder) + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Looks through the direct items of each menu on the bar and returns the first whose text equals
// the title exactly, so the "…" character counts too. Submenus are not entered. Null means no such
// item, which the feedback test uses to show that one is absent.
QAction* menuItem(MainWindow& window, const QString& title)
{
    for (QAction* menu : window.menuBar()->actions()) {
        for (QAction* item : menu->menu()->actions()) {
            if (item->text() == title)
                return item;
        }
    }
    return nullptr;
}

}  // namespace

// Each test writes the stored defaults first and only then builds its own TarnwicketApp, so the
// program starts from the state the test is about.
class GuidanceInAppTest : public QObject {
    Q_OBJECT
public:
    // QTEST_MAIN calls this before it constructs the application object, so the private home is in
    // place before any test touches the defaults.
    static void initMain()
    {
        usePrivateHome(home().path());
        EditorWebRuntime::prepareProcess();
    }

private slots:
    // Qt Test runs this before every test function. The tests share one home, so tips retired,
    // counts kept or a version recorded by one would otherwise decide what the next one sees.
    void init()
    {
        UserDefaults& defaults = UserDefaults::standard();
        defaults.setValue(QStringLiteral("onboarding_completed"), true);
        for (const QString& key : {TipCentre::countsKey, TipCentre::retiredKey, TipCentre::firstShownKey,
                                   QStringLiteral("whats_new_version"), QStringLiteral("is_typewriter_mode")})
            defaults.remove(key);
    }

    void whatsNewComesOnceASecondAfterTheWindowAndFromTheHelpMenu()
    {
        TarnwicketApp app;
        app.start();
        MainWindow* window = app.mainWindow();
        QVERIFY(window);
        // Checked straight after the start, before the event loop is waited on: the sheet must
        // come later, not along with the window.
        QVERIFY(!window->findChild<WhatsNewSheet*>());
        QVERIFY(EventLoopWait::until([&] { return window->findChild<WhatsNewSheet*>() != nullptr; }, 5000));
        auto* sheet = window->findChild<WhatsNewSheet*>();
        // The version is already recorded while the sheet is still open, so it does not depend on
        // Continue being clicked.
        QCOMPARE(UserDefaults::standard().stringValue(QStringLiteral("whats_new_version")), QStringLiteral("1.0.4"));
        QTRY_VERIFY(sheet->isVisible());
        grab(*sheet, QStringLiteral("app-whats-new"));
        QTest::mouseClick(sheet->continueButton(), Qt::LeftButton);
        QTRY_VERIFY(!window->findChild<WhatsNewSheet*>());
        QVERIFY(!window->content().showWhatsNew());

        // The version is recorded by now, yet the menu must still bring the sheet up.
        menuItem(*window, QStringLiteral("What's New in Tarnwicket"))->trigger();
        QTRY_VERIFY(window->findChild<WhatsNewSheet*>());
        // Closed this time without the Continue button; the content's flag has to clear this way
        // as well.
        window->findChild<WhatsNewSheet*>()->reject();
        QTRY_VERIFY(!window->content().showWhatsNew());
    }

    void sendFeedbackOpensAnEmptyFormEachTime()
    {
        // The version the what's new test finds recorded, stored ahead so that its sheet does not
        // come up over this test.
        UserDefaults::standard().setValue(QStringLiteral("whats_new_version"), QStringLiteral("1.0.4"));
        TarnwicketApp app;
        app.start();
        MainWindow* window = app.mainWindow();
        QAction* feedback = menuItem(*window, QStringLiteral("Send Feedback…"));
        QVERIFY(feedback);
        QVERIFY(!menuItem(*window, QStringLiteral("Rate Tarnwicket…")));
        feedback->trigger();
        // Looked up without waiting, so the menu item has to create the form before trigger
        // returns.
        auto* sheet = window->findChild<FeedbackSheet*>();
        QVERIFY(sheet);
        QVERIFY(app.showFeedback());
        // This build names no feedback address.
        QTRY_VERIFY(sheet->noAddressLabel()->isVisible());
        // Text alone must not enable sending while there is no address to send to.
        sheet->whatField()->setPlainText(QStringLiteral("Hello"));
        QVERIFY(!sheet->sendButton()->isEnabled());
        grab(*sheet, QStringLiteral("app-feedback"));
        QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!window->findChild<FeedbackSheet*>());
        QVERIFY(!app.showFeedback());
        // The second form must not bring back the "Hello" typed into the first.
        feedback->trigger();
        QTRY_VERIFY(window->findChild<FeedbackSheet*>());
        QVERIFY(window->findChild<FeedbackSheet*>()->whatField()->toPlainText().isEmpty());
    }

    void theTypewriterTipLiesOverTheEditorUntilTheModeGoesOn()
    {
        UserDefaults::standard().setValue(QStringLiteral("whats_new_version"), QStringLiteral("1.0.4"));
        UserDefaults::standard().setValue(TipCentre::countsKey, QVariantMap{{QStringLiteral("sheetCreated"), 3}});
        TarnwicketApp app;
        app.start();
        MainWindow* window = app.mainWindow();
        QVERIFY(EventLoopWait::until([&] { return window->detail().editorView() != nullptr; }, 10000));
        TipFrame* tip = nullptr;
        QVERIFY(EventLoopWait::until(
            [&] {
                // Searched again on each poll, because the tip may be created after the editor.
                // Starting from the editor view also proves that the tip lies inside it.
                tip = window->detail().editorView()->findChild<TipFrame*>(QStringLiteral("tip-typewriter"));
                return tip && tip->isVisible();
            },
            5000));
        EditorView* editor = window->detail().editorView();
        QVERIFY(tip->width() <= 460);
        // The point just under the tip's bottom edge, in the editor's coordinates. In an editor
        // 700 px high it must be at 644, which leaves 56 px below.
        const QPoint foot = tip->mapTo(editor, QPoint(0, tip->height()));
        QCOMPARE(editor->height() - foot.y(), 56);
        // The result is not checked: this wait only lets the word count appear for the picture,
        // and the test goes on without it.
        EventLoopWait::until([&] { return editor->wordCountLabelText().contains(QStringLiteral("Word")); }, 20000);
        grab(*window, QStringLiteral("app-typewriter-tip"));

        QTest::mouseClick(tip->actionButton(), Qt::LeftButton);
        QVERIFY(app.settings().typewriter());
        QTRY_VERIFY(!tip->isVisible());
        QVERIFY(UserDefaults::standard().arrayValue(TipCentre::retiredKey)->contains(QStringLiteral("typewriter")));
        // The click switched the mode on through the settings, so it is switched off again before
        // the program closes.
        app.settings().setTypewriter(false);
    }

    void theEditorOnlyTipHangsFromItsButtonAndAppliesTheLayout()
    {
        UserDefaults::standard().setValue(QStringLiteral("whats_new_version"), QStringLiteral("1.0.4"));
        UserDefaults::standard().setValue(TipCentre::countsKey, QVariantMap{{QStringLiteral("sheetCreated"), 1}});
        TarnwicketApp app;
        app.start();
        MainWindow* window = app.mainWindow();
        QVERIFY(EventLoopWait::until([&] { return window->detail().editorView() != nullptr; }, 10000));
        // The editor toolbar's button the tip explains.
        QWidget* button = nullptr;
        QVERIFY(EventLoopWait::until(
            [&] {
                button = window->findChild<QWidget*>(QStringLiteral("editorOnlyButton"));
                return button && button->isVisible();
            },
            5000));
        TipFrame* tip = nullptr;
        QVERIFY(EventLoopWait::until(
            [&] {
                tip = window->findChild<TipFrame*>(QStringLiteral("tip-editorOnly"));
                return tip && tip->isVisible();
            },
            5000));
        // Both points are mapped to the window so they can be compared. One pixel is allowed for
        // whole-number centres: a button 24 px wide has its QRect centre at 11, not 12.
        QVERIFY(std::abs(tip->mapTo(window, tip->arrowTip()).x() - button->mapTo(window, button->rect().center()).x()) <= 1);
        // The tip must not take the keyboard when it appears.
        QVERIFY(!tip->hasFocus());
        grab(*window, QStringLiteral("app-editor-only-tip"));

        QTest::mouseClick(tip->actionButton(), Qt::LeftButton);
        QCOMPARE(window->content().currentLayout(), ColumnLayout::editorOnly);
        QVERIFY(UserDefaults::standard().arrayValue(TipCentre::retiredKey)->contains(QStringLiteral("editorOnly")));
        // The tip must be gone from the window's children, not merely hidden.
        QTRY_VERIFY(!window->findChild<TipFrame*>(QStringLiteral("tip-editorOnly")));
        // init resets no column layout, so the test puts it back itself.
        window->content().applyColumnLayout(ColumnLayout::all);
    }

    void theIndexCardsTipHangsFromTheModePickerAndShowsTheCards()
    {
        UserDefaults::standard().setValue(QStringLiteral("whats_new_version"), QStringLiteral("1.0.4"));
        UserDefaults::standard().setValue(TipCentre::countsKey,
                                          QVariantMap{{QStringLiteral("projectWithSheetsOpened"), 1}});
        TarnwicketApp app;
        app.start();
        MainWindow* window = app.mainWindow();
        QVERIFY(EventLoopWait::until([&] { return window->detail().editorView() != nullptr; }, 10000));
        // The editor toolbar's editor/cards picker.
        DetailModePicker* picker = nullptr;
        QVERIFY(EventLoopWait::until(
            [&] {
                // The window may hold several pickers, and findChild could return a hidden one, so
                // the visible one is chosen.
                for (DetailModePicker* shown : window->findChildren<DetailModePicker*>()) {
                    if (shown->isVisible())
                        picker = shown;
                }
                return picker != nullptr;
            },
            5000));
        TipFrame* tip = nullptr;
        QVERIFY(EventLoopWait::until(
            [&] {
                tip = window->findChild<TipFrame*>(QStringLiteral("tip-indexCards"));
                return tip && tip->isVisible();
            },
            5000));
        QVERIFY(std::abs(tip->mapTo(window, tip->arrowTip()).x() - picker->mapTo(window, picker->rect().center()).x()) <= 1);
        grab(*window, QStringLiteral("app-index-cards-tip"));
        QTest::mouseClick(tip->actionButton(), Qt::LeftButton);
        // The action itself must switch the view to the cards, as well as retire the tip.
        QCOMPARE(window->content().effectiveDetailMode(), DetailMode::cards);
        QVERIFY(UserDefaults::standard().arrayValue(TipCentre::retiredKey)->contains(QStringLiteral("indexCards")));
        QTRY_VERIFY(!window->findChild<TipFrame*>(QStringLiteral("tip-indexCards")));
    }
};

QTEST_MAIN(GuidanceInAppTest)
#include "GuidanceInAppTest.moc"
