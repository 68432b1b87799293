// The editor page's renderer is killed by its pid while the writer types on,
// as the X server delivers the keys: at random moments, while the page is
// still busy with keys it has not handled, right after a click on another
// sheet's row, and twice within fifteen seconds, on a short sheet and on one
// of 200,000 words. Every key typed goes into the sheet's file once and in
// order: those the page that ended had not reported, put into the new page
// on top of the text it last reported, then those typed while it came back.
// The notice calls the text safe only once it is.
#include "AutoNaming.h"
#include "EditorPageProbe.h"
#include "DetailColumn.h"
#include "EditorView.h"
#include "EventLoopWait.h"
#include "GeneratedProse.h"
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

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>

#include <csignal>
#include <random>

using namespace Qt::StringLiterals;

namespace {

QString displayProblem;
const QString ending = u"The sheet ends here."_s;
const QString safeWords = u"Your text is safe"_s;
constexpr int keyEveryMs = 100;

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

// What was typed at the end of the sheet's last block, as its file holds it.
QString storedTyping(const Walk& walk, const QString& title)
{
    const QString body = storedBody(walk, title);
    const qsizetype at = body.lastIndexOf(ending);
    const qsizetype end = body.indexOf(u"</p>"_s, at);
    return at < 0 || end < 0 ? u"(no ending in the file)"_s : body.mid(at + ending.size(), end - at - ending.size());
}

// Ends the page's renderer as the system does when memory runs out, by its
// pid, and waits till the program knows.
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

// A writer's keys at a steady ten a second, one at a time from the event
// loop, as a desk's keyboard sends them: " k1q k2q k3q …". Each tick may
// first run a step of the test, from inside the typing.
class SteadyTypist {
public:
    SteadyTypist()
    {
        QObject::connect(&m_keys, &QTimer::timeout, [this] {
            if (m_step)
                std::exchange(m_step, nullptr)();
            if (!m_paused)
                type();
        });
        m_keys.start(keyEveryMs);
    }
    // Types `keys` more and stops; whether it did in time.
    bool typeKeys(int keys)
    {
        const qsizetype until = m_typed.size() + keys;
        m_paused = false;
        const bool done = EventLoopWait::until([&] { return m_typed.size() >= until; }, keys * keyEveryMs * 20);
        m_paused = true;
        return done;
    }
    // Types on until `done` holds.
    template <typename Done>
    bool typeUntil(Done done, int timeoutMs)
    {
        m_paused = false;
        const bool held = EventLoopWait::until(done, timeoutMs);
        m_paused = true;
        return held;
    }
    // Runs `step` at the next key, before it.
    void atNextKey(std::function<void()> step) { m_step = std::move(step); }
    const QString& typed() const { return m_typed; }

private:
    void type()
    {
        if (m_word.isEmpty())
            m_word = u" k%1q"_s.arg(++m_words);
        const QString key = m_word.left(1);
        m_word.remove(0, 1);
        XTestInput::type(key);
        m_typed += key;
    }

    QTimer m_keys;
    QString m_typed;
    QString m_word;
    int m_words = 0;
    bool m_paused = true;
    std::function<void()> m_step;
};

}  // namespace

class RendererEndWhileTypingTest : public QObject {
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
        const auto seed = std::random_device{}();
        qInfo("kill moments from seed %u", seed);
        m_random.seed(seed);
    }

    void init()
    {
        WalkLibrary library;
        const ProjectPtr novel = library.addProject(u"Novel"_s);
        library.addSheet(novel, u"One"_s, u"<p>One</p><p>"_s + ending + u"</p>"_s);
        library.addSheet(novel, u"Two"_s, u"<p>Two</p><p>"_s + ending + u"</p>"_s);
        // A project of its own: a third sheet would bring the index cards' tip over the list.
        library.addSheet(library.addProject(u"Epic"_s), u"Long"_s,
                         GeneratedProse::html(200000) + u"<p>"_s + ending + u"</p>"_s);
    }

    void everyKeyTypedThroughAnEndGoesInOnce_data()
    {
        QTest::addColumn<QString>("project");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<bool>("busy");
        QTest::newRow("a short sheet, at a random moment") << u"Novel"_s << u"One"_s << false;
        QTest::newRow("200,000 words, at a random moment") << u"Epic"_s << u"Long"_s << false;
        QTest::newRow("a short sheet, keys still on their way") << u"Novel"_s << u"One"_s << true;
        QTest::newRow("200,000 words, keys still on their way") << u"Epic"_s << u"Long"_s << true;
    }

    // One end while the writer types on. A page kept busy before the end
    // (as by a long paste) has keys it never handled; a random moment finds
    // whatever it finds.
    void everyKeyTypedThroughAnEndGoesInOnce()
    {
        QFETCH(QString, project);
        QFETCH(QString, sheet);
        QFETCH(bool, busy);
        Walk walk;
        EditorView* editor = openAtTheEnd(walk, project, sheet);
        QVERIFY(editor);
        SteadyTypist typist;
        QVERIFY(typist.typeKeys(std::uniform_int_distribution<int>(5, 30)(m_random)));
        if (busy) {
            editor->webView()->page()->runJavaScript(u"{ const until = performance.now() + 3000;"
                                                     " while (performance.now() < until) {} }"_s);
            QVERIFY(typist.typeKeys(8));
        }
        QString typedBeforeTheEnd;
        QSignalSpy ready(editor->webView()->bridge(), &TiptapBridge::ready);
        typist.atNextKey([&] {
            typedBeforeTheEnd = typist.typed();
            QVERIFY(killRenderer(editor));
        });
        QVERIFY2(typist.typeUntil([&] { return !ready.isEmpty(); }, 60000), "the page never came back");
        QVERIFY(typist.typeKeys(20));
        QVERIFY(safeOnlyWhenSafe(walk, editor, sheet, typedBeforeTheEnd));
        QVERIFY2(EventLoopWait::until([&] { return storedTyping(walk, sheet) == typist.typed(); }, 60000),
                 qPrintable(u"typed: %1\nstored: %2"_s.arg(typist.typed(), storedTyping(walk, sheet))));
    }

    // A kill 50 ms after a click on another sheet's row, keys typed on: the
    // words typed before the click stay in the first sheet, those after go
    // to the second.
    void keysAroundARowClickAndAnEndKeepTheirSheets()
    {
        Walk walk;
        EditorView* editor = openAtTheEnd(walk, u"Novel"_s, u"One"_s);
        QVERIFY(editor);
        SteadyTypist typist;
        QVERIFY(typist.typeKeys(std::uniform_int_distribution<int>(5, 20)(m_random)));
        QString typedInOne;
        typist.atNextKey([&] {
            typedInOne = typist.typed();
            QAbstractItemView* list = walk.listView();
            const QModelIndex row = walk.listRow(u"Two"_s);
            list->scrollTo(row);
            XTestInput::click(list->viewport(), list->visualRect(row).center());
            QTimer::singleShot(50, editor, [editor] { QVERIFY(killRenderer(editor)); });
        });
        QVERIFY(typist.typeKeys(40));
        QVERIFY2(EventLoopWait::until([&] { return storedTyping(walk, u"One"_s) == typedInOne; }, 30000),
                 qPrintable(u"typed: %1\nstored: %2"_s.arg(typedInOne, storedTyping(walk, u"One"_s))));
        // Typed where the second sheet opens, at its start.
        const QString two = u"<p>"_s + typist.typed().mid(typedInOne.size()) + u"Two</p><p>"_s + ending + u"</p>"_s;
        QVERIFY2(EventLoopWait::until([&] { return storedBody(walk, u"Two"_s) == two; }, 30000),
                 qPrintable(u"typed: %1\nstored: %2"_s.arg(two, storedBody(walk, u"Two"_s))));
    }

    // Two ends within fifteen seconds: the page stays stopped after the
    // second, the keys typed under its notice wait, the notice does not
    // call the text safe meanwhile, and Reload puts them all in.
    void twoEndsWithinFifteenSecondsAndAReload()
    {
        Walk walk;
        EditorView* editor = openAtTheEnd(walk, u"Novel"_s, u"One"_s);
        QVERIFY(editor);
        SteadyTypist typist;
        QVERIFY(typist.typeKeys(std::uniform_int_distribution<int>(5, 20)(m_random)));
        QSignalSpy ready(editor->webView()->bridge(), &TiptapBridge::ready);
        QElapsedTimer sinceFirstEnd;
        typist.atNextKey([&] {
            sinceFirstEnd.start();
            QVERIFY(killRenderer(editor));
        });
        QVERIFY2(typist.typeUntil([&] { return !ready.isEmpty(); }, 30000), "the page never came back");
        QVERIFY(typist.typeKeys(std::uniform_int_distribution<int>(5, 30)(m_random)));
        QString typedBeforeTheSecondEnd;
        typist.atNextKey([&] {
            typedBeforeTheSecondEnd = typist.typed();
            QVERIFY(killRenderer(editor));
        });
        QVERIFY(typist.typeUntil([&] { return shownButton(editor, u"Reload"_s) != nullptr; }, 10000));
        QVERIFY2(sinceFirstEnd.elapsed() < 15000, qPrintable(u"%1 ms between the ends"_s.arg(sinceFirstEnd.elapsed())));
        QVERIFY(typist.typeKeys(15));
        QVERIFY2(!editor->noticeText().contains(safeWords), qPrintable(editor->noticeText()));
        ready.clear();
        typist.atNextKey([&] { XTestInput::click(shownButton(editor, u"Reload"_s)); });
        QVERIFY2(typist.typeUntil([&] { return !ready.isEmpty(); }, 30000), "the page never came back");
        QVERIFY(typist.typeKeys(15));
        QVERIFY2(EventLoopWait::until([&] { return storedTyping(walk, u"One"_s) == typist.typed(); }, 20000),
                 qPrintable(u"typed: %1\nstored: %2"_s.arg(typist.typed(), storedTyping(walk, u"One"_s))));
    }

private:
    // The sheet open in the real window, the keyboard in its page at its end.
    EditorView* openAtTheEnd(Walk& walk, const QString& project, const QString& sheet)
    {
        walk.clickSidebarRow(project);
        walk.clickListRow(sheet);
        EditorView* editor = walk.readyEditor(60000);
        if (!editor)
            return nullptr;
        // A click on its first line, as the writer's hand makes it.
        const QVariantList place = evaluate(editor->webView()->page(),
                                            u"(() => { const box = document.querySelector('.ProseMirror')"
                                            ".firstElementChild.getBoundingClientRect();"
                                            " return [box.left + 4, box.top + box.height / 2]; })()"_s)
                                       .toList();
        if (place.size() != 2)
            return nullptr;
        XTestInput::click(editor->webView(), QPoint(qRound(place[0].toDouble()), qRound(place[1].toDouble())));
        XTestInput::press(Qt::Key_End, Qt::ControlModifier);
        return editor;
    }

    // Once the notice calls the text safe, the file holds what was typed
    // before the end. It says so once the page that came back has taken the
    // keys put back into it and those typed meanwhile, which a busy machine's
    // page, a key of a long sheet taking a tenth of a second or more, may
    // take a minute to do.
    bool safeOnlyWhenSafe(const Walk& walk, EditorView* editor, const QString& sheet, const QString& typedBefore)
    {
        if (!EventLoopWait::until([&] { return editor->noticeText().contains(safeWords); }, 90000)) {
            qWarning("the notice never called the text safe: %s", qPrintable(editor->noticeText()));
            return false;
        }
        const QString stored = storedTyping(walk, sheet);
        if (!stored.startsWith(typedBefore)) {
            qWarning("the notice called the text safe with %s stored of %s typed before the end",
                     qPrintable(stored), qPrintable(typedBefore));
            return false;
        }
        return true;
    }

    std::mt19937 m_random;
};

QTEST_MAIN(RendererEndWhileTypingTest)
#include "RendererEndWhileTypingTest.moc"
