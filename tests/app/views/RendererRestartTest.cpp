// The editor page's renderer ends under the writer (a crash, a kill, memory
// running out), in the running program: the page comes back with the sheet
// as the application holds it, says so once, and takes the keys again; a
// second end soon after leaves a Reload button rather than a loop.
#include "AutoNaming.h"
#include "DetailColumn.h"
#include "EditorPane.h"
#include "EditorView.h"
#include "MainWindow.h"
#include "ProjectDoc.h"
#include "SheetFileStore.h"
#include "SheetMeta.h"
#include "SheetRef.h"
#include "TiptapBridge.h"
#include "TiptapWebView.h"
#include "UserDefaults.h"
#include "WritersWalk.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

const QString restartedNotice = u"The editor stopped unexpectedly and was restarted. Your text is safe."_s;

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

// Ends the page's renderer as the system does when memory runs out.
bool killRenderer(EditorView* editor)
{
    const qint64 pid = editor->webView()->page()->renderProcessPid();
    return pid > 0 && ::kill(pid_t(pid), SIGKILL) == 0;
}

// The notice's button of that text, where the writer sees it.
QPushButton* shownButton(EditorView* editor, const QString& text)
{
    for (QPushButton* button : editor->findChildren<QPushButton*>()) {
        if (button->text() == text && button->isVisible())
            return button;
    }
    return nullptr;
}

}  // namespace

class RendererRestartTest : public QObject {
    Q_OBJECT
public:
    static void initMain() { WritersWalk::prepareProcess(); }

private slots:
    // The tests find the sheet by the title they gave it.
    void initTestCase()
    {
        UserDefaults::standard().setValue(QString::fromLatin1(DocumentActions::autoNameSheetsKey), false);
    }

    void aKilledPageComesBackWithTheSheetAndTakesTheKeys()
    {
        {
            WalkLibrary library;
            const ProjectPtr novel = library.addProject(u"Novel"_s);
            library.addSheet(novel, u"One"_s, u"<p>First words.</p>"_s);
        }
        Walk walk;
        walk.clickSidebarRow(u"Novel"_s);
        walk.clickListRow(u"One"_s);
        const QPointer<EditorView> editor = walk.readyEditor();
        QVERIFY(editor);
        const QPointer<TiptapWebView> page = editor->webView();
        walk.clickIntoEditor();
        Walk::type(u"Typed "_s);
        // The page reported the words; the end comes before they need be saved.
        QTRY_VERIFY(page->bridge()->latestHtml().contains(u"Typed"));
        const qint64 firstRenderer = page->page()->renderProcessPid();
        // The page is asked for its text only once it is up again: a script
        // sent while it loads is never answered.
        QSignalSpy pageReady(page->bridge(), &TiptapBridge::ready);
        QVERIFY(killRenderer(editor));

        // The same editor loads its page again with the sheet the
        // application held, says so, and the keys go on into it.
        QTRY_COMPARE_WITH_TIMEOUT(editor->noticeText(), restartedNotice, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!pageReady.isEmpty(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(walk.editorText().contains(u"Typed First words."), 20000);
        QCOMPARE(walk.readyEditor(), editor.data());
        QCOMPARE(editor->webView(), page.data());
        QVERIFY(page->page()->renderProcessPid() != firstRenderer);
        QVERIFY2(!shownButton(editor, u"Reload"_s), "a first end is restarted without asking");
        QTRY_VERIFY(page->focusProxy() && QApplication::focusWidget() == page->focusProxy());
        Walk::type(u"Again "_s);
        QTRY_COMPARE_WITH_TIMEOUT(storedBody(walk, u"One"_s), u"<p>Typed Again First words.</p>"_s, 10000);

        // A second end so soon is not restarted: the writer reloads.
        QVERIFY(killRenderer(editor));
        QTRY_VERIFY_WITH_TIMEOUT(shownButton(editor, u"Reload"_s), 10000);
        QVERIFY2(editor->noticeText().contains(u"Your text is safe"), qPrintable(editor->noticeText()));
        pageReady.clear();
        Walk::click(shownButton(editor, u"Reload"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!pageReady.isEmpty(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(walk.editorText().contains(u"Typed Again First words."), 20000);
        QCOMPARE(editor->noticeText(), QString());
        QVERIFY(walk.readyEditor());
        Walk::type(u"Third "_s);
        // The caret came back where the writer left it.
        QTRY_COMPARE_WITH_TIMEOUT(storedBody(walk, u"One"_s), u"<p>Typed Again Third First words.</p>"_s, 10000);
    }

    // A flush that waits for the page when its renderer ends is answered
    // with what the application holds, and nothing is saved with less.
    void aFlushWaitingWhenThePageEndsIsAnsweredWithTheHeldText()
    {
        {
            WalkLibrary library;
            const ProjectPtr novel = library.addProject(u"Novel"_s);
            library.addSheet(novel, u"One"_s, u"<p>First words.</p>"_s);
        }
        Walk walk;
        walk.clickSidebarRow(u"Novel"_s);
        walk.clickListRow(u"One"_s);
        const QPointer<EditorView> editor = walk.readyEditor();
        QVERIFY(editor);
        walk.clickIntoEditor();
        Walk::type(u"Held "_s);
        TiptapBridge* bridge = editor->webView()->bridge();
        QTRY_VERIFY(bridge->latestHtml().contains(u"Held"));
        // The page is stopped first, so the flush's question stays unanswered.
        editor->webView()->page()->runJavaScript(u"for (;;) {}"_s);
        bool answered = false;
        walk.window().content().afterEditorFlush(FlushedCommand::saveVersion,
                                                 [&answered](EditorFlushQueue::Outcome) { answered = true; });
        QSignalSpy pageReady(bridge, &TiptapBridge::ready);
        QVERIFY(killRenderer(editor));
        QTRY_VERIFY_WITH_TIMEOUT(answered, 10000);
        QVERIFY2(storedBody(walk, u"One"_s).contains(u"Held First words."), qPrintable(storedBody(walk, u"One"_s)));
        QTRY_VERIFY_WITH_TIMEOUT(!pageReady.isEmpty(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(walk.editorText().contains(u"Held First words."), 20000);
    }
};

QTEST_MAIN(RendererRestartTest)
#include "RendererRestartTest.moc"
