// Where the writer's keys go while a command waits for the editor's page,
// and what a quit does with them: the real program and its real page, the
// keys as key events. A page that is busy runs a script that keeps it so; a
// page that never answers is one whose renderer is stopped (SIGSTOP).
#include "LastWordsRunning.h"

#include "BackupsFolder.h"
#include "EbookPreviewView.h"
#include "EditorPageProbe.h"
#include "QuitCoordinator.h"
#include "ReaderWebView.h"
#include "WritersWalk.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWebEnginePage>

#include <csignal>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace LastWords;

namespace {

QString pageText(const RunningApp& running)
{
    return editorTextOf(running.editor()->webView()->page());
}

// Keys to the widget that has the keyboard now, as the desktop sends them.
void typeWhereTheKeyboardIs(const QString& text)
{
    QTest::keyClicks(QApplication::focusWidget(), text);
}

// The renderer of the editor's page stopped, as a hung page is; it goes on
// again when this goes, so that the program can end.
class StoppedRenderer {
public:
    explicit StoppedRenderer(const RunningApp& running)
        : m_pid(running.editor()->webView()->page()->renderProcessPid())
    {
        if (m_pid > 0)
            ::kill(pid_t(m_pid), SIGSTOP);
    }
    ~StoppedRenderer() { resume(); }
    bool stopped() const { return m_pid > 0; }
    void resume()
    {
        if (m_pid > 0)
            ::kill(pid_t(std::exchange(m_pid, 0)), SIGCONT);
    }

private:
    qint64 m_pid;
};

// The cases share one library, and a case's word may stay in either sheet:
// each case types a word no case before it typed.
QString freshWord(const QString& stem)
{
    static int cases = 0;
    return stem + u'x' + QString::number(++cases);
}

SheetPtr otherSheet(const RunningApp& running)
{
    for (const SheetPtr& sheet : running.project->allSheets())
        if (sheet != running.shownSheet())
            return sheet;
    return nullptr;
}

QMessageBox* stillSavingNotice()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()
                                                         && box->text() == u"Saving your last change…"_s)
            return box;
    return nullptr;
}

}  // namespace

class HeldInputTest : public QObject {
    Q_OBJECT
public:
    static void initMain() { LastWords::prepareProcess(); }

private slots:
    void initTestCase() { LastWords::setDefaults(); }

    void init() { QDir(Backups::defaultBackupsFolder()).removeRecursively(); }

    // Preview as eBook asked while the page is busy waits for it: the book
    // the preview window shows holds the word the page was still busy with
    // when the command came. The keys typed meanwhile go into the page, as
    // typed, and never into the preview window that opens once the page
    // answered.
    void keysTypedWhileAPreviewWaitsGoIntoThePage()
    {
        auto running = startApp();
        QVERIFY(running->project);
        QVERIFY(readyForTyping(*running, Typing::keys));
        const SheetPtr sheet = running->shownSheet();

        typeInBusyPage(*running, u"busyword"_s, 3s);
        press(*running, QKeySequence(u"Ctrl+Alt+P"_s));
        typeWhereTheKeyboardIs(u" Pv1 Pv2"_s);

        EbookPreviewView* preview = WritersWalk::shown<EbookPreviewView>(30000);
        QVERIFY(preview);
        // What the reader in the window shows, once it shows a book.
        const auto shownBook = [&] {
            ReaderWebView* reader = preview->reader();
            if (!reader || !reader->isVisible())
                return QString();
            return evaluate(reader->page(), u"(() => { const book = document.getElementById('book');"
                                            u" const shown = book && book.contentDocument;"
                                            u" return shown && shown.body ? shown.body.textContent : ''; })()"_s)
                .toString();
        };
        QString book;
        QVERIFY2(EventLoopWait::until([&] { return (book = shownBook()).contains(u"busyword"_s); }, 30000),
                 qPrintable(u"the preview shows: "_s + book.left(300)));
        // No key went to a field or button of the preview window.
        for (QWidget* widget : preview->window()->findChildren<QWidget*>())
            QVERIFY2(!widget->property("text").toString().contains(u"Pv"_s), qPrintable(widget->objectName()));
        QVERIFY2(EventLoopWait::until([&] { return pageText(*running).contains(u" Pv1 Pv2"_s); }, 10000),
                 qPrintable(pageText(*running)));
        QCOMPARE(pageText(*running).count(u"Pv1"_s), 1);
        QVERIFY2(EventLoopWait::until([&] { return bodyOf(*sheet, *running->project).contains(u"Pv1 Pv2"_s); },
                                      10000),
                 qPrintable(bodyOf(*sheet, *running->project)));
    }

    // A command waits for a page that never answers: Ctrl+Q is not held
    // behind it, the program ends within the quit's cut-off, and the words
    // the page had handed over before are in the file.
    void ctrlQWhileACommandWaitsForAHungPage_data()
    {
        QTest::addColumn<bool>("switchSheets");
        QTest::newRow("Save Version waits") << false;
        QTest::newRow("another sheet waits") << true;
    }

    void ctrlQWhileACommandWaitsForAHungPage()
    {
        QFETCH(bool, switchSheets);
        auto running = startApp();
        QVERIFY(running->project);
        QVERIFY(readyForTyping(*running, Typing::keys));
        const SheetPtr sheet = running->shownSheet();
        type(*running, Typing::keys, u"handedover"_s);
        TiptapBridge* bridge = running->editor()->webView()->bridge();
        QVERIFY(EventLoopWait::until([&] { return bridge->latestHtml().contains(u"handedover"_s); }, 10000));

        StoppedRenderer hung(*running);
        QVERIFY(hung.stopped());
        if (switchSheets)
            QVERIFY(clickSheetInList(*running, *otherSheet(*running)));
        else
            press(*running, QKeySequence(u"Ctrl+S"_s));
        QVERIFY(running->content().flushQueue().isBusy());
        press(*running, QKeySequence(u"Ctrl+Q"_s));

        // The cut-off is 8 seconds; a held Ctrl+Q waits for the command's
        // flush, 30 seconds and more.
        QVERIFY(EventLoopWait::until([&] { return running->exitCode.has_value(); }, 12000));
        QCOMPARE(*running->exitCode, 0);
        hung.resume();
        QVERIFY2(bodyOf(*sheet, *running->project).contains(u"handedover"_s),
                 qPrintable(bodyOf(*sheet, *running->project)));
    }

    // Keys held while the switch to another sheet waits for a page that has
    // stopped for a while are handed to the page when SIGTERM comes: once
    // it goes on, they are saved with what was typed before.
    void keysHeldForASwitchSurviveSIGTERM()
    {
        auto running = startApp();
        QVERIFY(running->project);
        running->app->quitCoordinator().installSignalHandlers();
        QVERIFY(readyForTyping(*running, Typing::keys));
        const SheetPtr other = otherSheet(*running);
        type(*running, Typing::keys, u"first"_s);

        StoppedRenderer busy(*running);
        QVERIFY(busy.stopped());
        type(*running, Typing::keys, u"stopped"_s);
        QVERIFY(clickSheetInList(*running, *other));
        typeWhereTheKeyboardIs(u" held"_s);
        std::raise(SIGTERM);
        QVERIFY(EventLoopWait::until([&] { return running->app->quitCoordinator().isQuitting(); }, 5000));
        busy.resume();

        QVERIFY(EventLoopWait::until([&] { return running->exitCode.has_value(); }, 20000));
        QCOMPARE(*running->exitCode, 0);
        // " held" was typed after the click on the other sheet: it follows
        // the writer there when the switch got its turn before the end, and
        // stays with the sheet the quit saved when it did not. Either way it
        // is saved once.
        QVERIFY(sheetHolding(*running->project, {u"first stopped"_s}));
        const SheetPtr holder = sheetHolding(*running->project, {u"held"_s});
        QVERIFY2(holder, qPrintable(bodyOf(*running->shownSheet(), *running->project)));
        qsizetype copies = 0;
        for (const SheetPtr& sheet : running->project->allSheets())
            copies += bodyOf(*sheet, *running->project).count(u"held"_s);
        QCOMPARE(copies, 1);
        QVERIFY2(archivedBody(*running->project, *holder).contains(u"held"_s),
                 qPrintable(archivedBody(*running->project, *holder)));
    }

    // Ctrl+Q while the page is still at work on what came before (here a
    // script that keeps it busy for longer than the quit's cut-off): the
    // quit says it is saving and waits for the page, and the word is kept;
    // or the writer chooses Quit Now and the program ends at once.
    // Escape on the notice is not Quit Now: the notice stays and the
    // change is kept.
    void aPageAtWorkIsWaitedForOnQuit_data()
    {
        QTest::addColumn<bool>("quitNow");
        QTest::addColumn<bool>("escape");
        QTest::newRow("waited for") << false << false;
        QTest::newRow("Quit Now") << true << false;
        QTest::newRow("Escape, then waited for") << false << true;
    }

    void aPageAtWorkIsWaitedForOnQuit()
    {
        QFETCH(bool, quitNow);
        QFETCH(bool, escape);
        auto running = startApp();
        QVERIFY(running->project);
        QVERIFY(readyForTyping(*running, Typing::keys));
        const SheetPtr sheet = running->shownSheet();

        const QString word = freshWord(u"lateword"_s);
        typeInBusyPage(*running, word, quitNow ? 20s : 12s);
        press(*running, QKeySequence(u"Ctrl+Q"_s));
        QMessageBox* notice = nullptr;
        QVERIFY(EventLoopWait::until([&] { return (notice = stillSavingNotice()) != nullptr; }, 12000));
        QVERIFY(!running->exitCode);
        if (escape) {
            QTest::keyClick(notice, Qt::Key_Escape);
            QTest::qWait(0);
            QVERIFY(stillSavingNotice());
            QVERIFY(!running->exitCode);
        }

        if (quitNow) {
            QPushButton* button = nullptr;
            for (QAbstractButton* candidate : notice->buttons())
                if (candidate->text() == u"Quit Now"_s)
                    button = qobject_cast<QPushButton*>(candidate);
            QVERIFY(button);
            QTest::mouseClick(button, Qt::LeftButton);
            // The backup's share of the cut-off, and no more.
            QVERIFY(EventLoopWait::until([&] { return running->exitCode.has_value(); }, 6000));
            QCOMPARE(*running->exitCode, 0);
            return;
        }
        QVERIFY(EventLoopWait::until([&] { return running->exitCode.has_value(); }, 60000));
        QCOMPARE(*running->exitCode, 0);
        QVERIFY2(bodyOf(*sheet, *running->project).contains(word),
                 qPrintable(bodyOf(*sheet, *running->project)));
        QVERIFY2(archivedBody(*running->project, *sheet).contains(word),
                 qPrintable(archivedBody(*running->project, *sheet)));
    }

    // SIGTERM or SIGINT while a script loop keeps the page at work for
    // good: the program ends within 20 seconds, with the words the page
    // reported before in the file and in the backup made on the way out.
    void aSignalEndsTheProgramWhateverThePageDoes_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
    }

    void aSignalEndsTheProgramWhateverThePageDoes()
    {
        QFETCH(int, signal);
        auto running = startApp();
        QVERIFY(running->project);
        running->app->quitCoordinator().installSignalHandlers();
        QVERIFY(readyForTyping(*running, Typing::keys));
        const SheetPtr sheet = running->shownSheet();
        const QString word = freshWord(u"reportedword"_s);
        type(*running, Typing::keys, word);
        TiptapBridge* bridge = running->editor()->webView()->bridge();
        QVERIFY(EventLoopWait::until([&] { return bridge->latestHtml().contains(word); }, 10000));

        running->editor()->webView()->page()->runJavaScript(u"for (;;) {}"_s);
        std::raise(signal);
        QVERIFY(EventLoopWait::until([&] { return running->exitCode.has_value(); }, 20000));
        QCOMPARE(*running->exitCode, 0);
        QVERIFY2(bodyOf(*sheet, *running->project).contains(word),
                 qPrintable(bodyOf(*sheet, *running->project)));
        QVERIFY2(archivedBody(*running->project, *sheet).contains(word),
                 qPrintable(archivedBody(*running->project, *sheet)));
    }

    // A signal that comes while Ctrl+Q waits for a page at work ends the
    // wait: the program ends within 20 seconds of it.
    void aSignalEndsTheWaitOfAQuit()
    {
        auto running = startApp();
        QVERIFY(running->project);
        running->app->quitCoordinator().installSignalHandlers();
        QVERIFY(readyForTyping(*running, Typing::keys));
        const SheetPtr sheet = running->shownSheet();
        const QString word = freshWord(u"reportedword"_s);
        type(*running, Typing::keys, word);
        TiptapBridge* bridge = running->editor()->webView()->bridge();
        QVERIFY(EventLoopWait::until([&] { return bridge->latestHtml().contains(word); }, 10000));

        running->editor()->webView()->page()->runJavaScript(u"for (;;) {}"_s);
        press(*running, QKeySequence(u"Ctrl+Q"_s));
        QVERIFY(EventLoopWait::until([&] { return stillSavingNotice() != nullptr; }, 12000));
        std::raise(SIGTERM);
        QVERIFY(EventLoopWait::until([&] { return running->exitCode.has_value(); }, 20000));
        QVERIFY2(bodyOf(*sheet, *running->project).contains(word),
                 qPrintable(bodyOf(*sheet, *running->project)));
    }

    // The desktop session asks the program to save (and goes on): the
    // words are saved, the editor stays, and input typed while a switch
    // waits for the page is held and follows the writer as before. The
    // cases share one library, and the case before may leave its " held" in
    // either sheet: the word typed here is this case's own.
    void aSessionSaveChangesNothingAboutHeldInput()
    {
        auto running = startApp();
        QVERIFY(running->project);
        QVERIFY(readyForTyping(*running, Typing::keys));
        const SheetPtr sheet = running->shownSheet();
        const SheetPtr other = otherSheet(*running);
        const QPointer<EditorView> editor = running->editor();
        type(*running, Typing::keys, u"savedword"_s);
        TiptapBridge* bridge = editor->webView()->bridge();
        QVERIFY(EventLoopWait::until([&] { return bridge->latestHtml().contains(u"savedword"_s); }, 10000));

        // What the program does when the session manager asks it to save.
        running->app->quitCoordinator().deliverPendingEdits();
        QVERIFY(EventLoopWait::until([&] { return bodyOf(*sheet, *running->project).contains(u"savedword"_s); },
                                     10000));
        QVERIFY(!running->app->quitCoordinator().isQuitting());
        QTest::qWait(0);
        QCOMPARE(running->editor(), editor.data());

        StoppedRenderer busy(*running);
        QVERIFY(busy.stopped());
        QVERIFY(clickSheetInList(*running, *other));
        typeWhereTheKeyboardIs(u" switchword"_s);
        busy.resume();
        QVERIFY(EventLoopWait::until([&] { return running->shownSheet() == other; }, readyTimeoutMs));
        QVERIFY2(EventLoopWait::until(
                     [&] { return bodyOf(*other, *running->project).contains(u"switchword"_s); }, readyTimeoutMs),
                 qPrintable(bodyOf(*other, *running->project)));
        QCOMPARE(bodyOf(*other, *running->project).count(u"switchword"_s), 1);
        QVERIFY2(!bodyOf(*sheet, *running->project).contains(u"switchword"_s),
                 qPrintable(bodyOf(*sheet, *running->project)));
    }
};

QTEST_MAIN(HeldInputTest)
#include "HeldInputTest.moc"
