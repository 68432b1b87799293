// The editor page's renderer ends while the writer types on, as the X server
// delivers a writer's keys (XTest on a private display): the words typed
// while the page restarts go into the new page, in order; after a second end
// the words typed while the notice asks for Reload, and those typed on while
// Reload is clicked, go in too, and the page keeps the keyboard.
#include "AutoNaming.h"
#include "DetailColumn.h"
#include "EditorView.h"
#include "EventLoopWait.h"
#include "MainWindow.h"
#include "ProjectDoc.h"
#include "SheetFileStore.h"
#include "SheetMeta.h"
#include "SheetRef.h"
#include "TiptapBridge.h"
#include "TiptapWebView.h"
#include "UserDefaults.h"
#include "VirtualDisplay.h"
#include "WritersWalk.h"
#include "XTestInput.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

QString displayProblem;

// The text of the sheet's file, without its meta block.
QString storedBody(const Walk& walk, const QString& title)
{
    for (const ProjectPtr& project : walk.window().content().workspace().projects()) {
        for (const SheetPtr& sheet : project->allSheets()) {
            if (sheet->title() != title)
                continue;
            QFile file(sheetFileURL(*sheet, *project));
            return file.open(QIODevice::ReadOnly) ? stripMetaTags(QString::fromUtf8(file.readAll())) : QString();
        }
    }
    return {};
}

// Ends the page's renderer as the system does when memory runs out, and
// waits till the program knows: keys on their way to the renderer as it
// ends end with it, as the words it had not reported do.
bool killRenderer(EditorView* editor)
{
    QWebEnginePage* page = editor->webView()->page();
    QSignalSpy ended(page, &QWebEnginePage::renderProcessTerminated);
    const qint64 pid = page->renderProcessPid();
    return pid > 0 && ::kill(pid_t(pid), SIGKILL) == 0 && ended.wait(10000);
}

QPushButton* shownButton(EditorView* editor, const QString& text)
{
    for (QPushButton* button : editor->findChildren<QPushButton*>()) {
        if (button->text() == text && button->isVisible())
            return button;
    }
    return nullptr;
}

// Words typed one by one at a writer's pace, the program handling its
// events between them; each word is remembered in `typed`.
class Typist {
public:
    void typeWords(int count)
    {
        for (int i = 0; i < count; ++i) {
            const QString word = u"w%1q"_s.arg(++m_next);
            XTestInput::type(u" "_s + word);
            m_typed.append(word);
            QTest::qWait(90);
        }
    }
    // Types on until `done` holds, for `atLeast` words whatever it says.
    template <typename Done>
    bool typeUntil(Done done, int atLeast, int atMost)
    {
        for (int i = 0; i < atMost; ++i) {
            if (i >= atLeast && done())
                return true;
            typeWords(1);
        }
        return done();
    }
    QString sentence() const { return m_typed.join(u' '); }
    int count() const { return int(m_typed.size()); }

private:
    QStringList m_typed;
    int m_next = 0;
};

}  // namespace

class RendererRestartKeysTest : public QObject {
    Q_OBJECT
public:
    static void initMain()
    {
        displayProblem = VirtualDisplay::start();
        WritersWalk::prepareProcess();
    }

private slots:
    void initTestCase()
    {
        TW_REQUIRE_VIRTUAL_DISPLAY(displayProblem);
        const QString xtest = XTestInput::problem();
        TW_REQUIRE_VIRTUAL_DISPLAY(xtest);
        UserDefaults::standard().setValue(QString::fromLatin1(DocumentActions::autoNameSheetsKey), false);
    }

    void everyWordTypedThroughTwoEndsAndAReloadIsKept()
    {
        {
            WalkLibrary library;
            library.addSheet(library.addProject(u"Novel"_s), u"One"_s, u"<p>Start.</p>"_s);
        }
        Walk walk;
        walk.clickSidebarRow(u"Novel"_s);
        walk.clickListRow(u"One"_s);
        const QPointer<EditorView> editor = walk.readyEditor();
        QVERIFY(editor);
        const QPointer<TiptapWebView> view = editor->webView();
        walk.clickIntoEditor();
        XTestInput::press(Qt::Key_End, Qt::ControlModifier);
        Typist typist;
        typist.typeWords(3);
        // Keys the page had not reported yet end with its renderer.
        QVERIFY(EventLoopWait::until([&] { return view->bridge()->latestHtml().contains(typist.sentence()); }, 10000));

        // The first end: the page restarts, the writer types on throughout.
        QSignalSpy ready(view->bridge(), &TiptapBridge::ready);
        QVERIFY(killRenderer(editor));
        QVERIFY2(typist.typeUntil([&] { return !ready.isEmpty(); }, 10, 300), "the page never came back");
        typist.typeWords(5);
        QVERIFY(shownButton(editor, u"Close"_s));
        QVERIFY2(EventLoopWait::until([&] { return storedBody(walk, u"One"_s).contains(typist.sentence()); }, 15000),
                 qPrintable(u"typed: %1\nstored: %2"_s.arg(typist.sentence(), storedBody(walk, u"One"_s))));

        // A second end soon after: the page stays stopped until Reload, and
        // what the writer types under the notice waits for it.
        QVERIFY(killRenderer(editor));
        QVERIFY(EventLoopWait::until([&] { return shownButton(editor, u"Reload"_s) != nullptr; }, 10000));
        typist.typeWords(8);
        ready.clear();
        XTestInput::click(shownButton(editor, u"Reload"_s));
        QVERIFY2(typist.typeUntil([&] { return !ready.isEmpty(); }, 10, 300), "the page never came back");
        typist.typeWords(5);
        QVERIFY2(EventLoopWait::until([&] { return storedBody(walk, u"One"_s).contains(typist.sentence()); }, 15000),
                 qPrintable(u"typed: %1\nstored: %2"_s.arg(typist.sentence(), storedBody(walk, u"One"_s))));
        QCOMPARE(storedBody(walk, u"One"_s), u"<p>Start. %1</p>"_s.arg(typist.sentence()));
        QWidget* focus = QApplication::focusWidget();
        QVERIFY2(focus && (focus == view || view->isAncestorOf(focus)),
                 qPrintable(focus ? QString::fromLatin1(focus->metaObject()->className()) : u"nothing"_s));
    }

    // The restart's notice closes with its button, and the keys stay in the page.
    void theRestartNoticeCloses()
    {
        {
            WalkLibrary library;
            library.addSheet(library.addProject(u"Novel"_s), u"One"_s, u"<p>Start.</p>"_s);
        }
        Walk walk;
        walk.clickSidebarRow(u"Novel"_s);
        walk.clickListRow(u"One"_s);
        const QPointer<EditorView> editor = walk.readyEditor();
        QVERIFY(editor);
        walk.clickIntoEditor();
        QSignalSpy ready(editor->webView()->bridge(), &TiptapBridge::ready);
        QVERIFY(killRenderer(editor));
        QVERIFY(EventLoopWait::until([&] { return !ready.isEmpty(); }, 20000));
        QVERIFY(EventLoopWait::until([&] { return shownButton(editor, u"Close"_s) != nullptr; }, 5000));
        XTestInput::click(shownButton(editor, u"Close"_s));
        QVERIFY(EventLoopWait::until([&] { return editor->noticeText().isEmpty(); }, 5000));
        XTestInput::press(Qt::Key_End, Qt::ControlModifier);
        XTestInput::type(u" after"_s);
        QVERIFY2(EventLoopWait::until([&] { return storedBody(walk, u"One"_s) == u"<p>Start. after</p>"_s; }, 15000),
                 qPrintable(storedBody(walk, u"One"_s)));
    }
};

QTEST_MAIN(RendererRestartKeysTest)
#include "RendererRestartKeysTest.moc"
