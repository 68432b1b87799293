// A file a later launch hands over while the writer types on, as the X
// server delivers the keys, in the middle of a word: the sheet it becomes is
// shown only once the keys have paused. Every key typed before goes into
// the sheet it was typed in, whole, once and in order; the handed-over sheet
// keeps its own text and title. A quit before the pause still takes the file
// into the library.
#include "AutoNaming.h"
#include "ContentView.h"
#include "DetailColumn.h"
#include "EditorView.h"
#include "EventLoopWait.h"
#include "MainWindow.h"
#include "ProjectDoc.h"
#include "ProjectStore.h"
#include "QuitCoordinator.h"
#include "SheetFileStore.h"
#include "SheetMeta.h"
#include "SingleInstance.h"
#include "TarnwicketApp.h"
#include "TypingPause.h"
#include "UserDefaults.h"
#include "VirtualDisplay.h"
#include "WritersWalk.h"
#include "XTestInput.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

QString displayProblem;
const QString ending = u"The sheet ends here."_s;
// The handed-over file: its name and its heading agree, so that naming the
// sheet after its first line keeps the title it was imported with.
const QString handedTitle = u"Harbour Notes"_s;
const QString handedText = u"Harbour Notes The tide turns at six."_s;
constexpr int keyEveryMs = 100;

QString writeHandedFile()
{
    const QString path = QDir(WritersWalk::home()).filePath(handedTitle + u".md"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write the file to hand over");
    file.write("# Harbour Notes\n\nThe tide turns at six.\n");
    return path;
}

// The sheet's file without its meta block; nothing when the library has no
// such sheet.
std::optional<QString> storedBody(const Workspace& workspace, const std::function<bool(const SheetPtr&)>& which)
{
    for (const ProjectPtr& project : workspace.projects()) {
        for (const SheetPtr& sheet : project->allSheets()) {
            if (!which(sheet))
                continue;
            QFile file(sheetFileURL(*sheet, *project));
            if (!file.open(QIODevice::ReadOnly))
                return QString();
            return stripMetaTags(QString::fromUtf8(file.readAll()));
        }
    }
    return std::nullopt;
}

// What was typed at the end of the sheet's last paragraph, as its file holds it.
QString storedTyping(const Workspace& workspace, const QUuid& id)
{
    const QString body =
        storedBody(workspace, [&](const SheetPtr& sheet) { return sheet->id() == id; }).value_or(QString());
    const qsizetype at = body.lastIndexOf(ending);
    const qsizetype end = body.indexOf(u"</p>"_s, at);
    return at < 0 || end < 0 ? u"(no ending in the file)"_s : body.mid(at + ending.size(), end - at - ending.size());
}

QString plainText(const QString& html)
{
    return QTextDocumentFragment::fromHtml(html).toPlainText().simplified();
}

// The writer's keys at a steady ten a second, one at a time from the event
// loop, as a desk's keyboard sends them: " k1q k2q k3q …". A step of the
// test may run just before a given key, from inside the typing.
class SteadyTypist {
public:
    SteadyTypist(int words, const QElapsedTimer& clock)
        : m_clock(clock)
    {
        for (int word = 1; word <= words; ++word)
            m_text += u" k%1q"_s.arg(word);
        QObject::connect(&m_keys, &QTimer::timeout, [this] { next(); });
    }

    const QString& text() const { return m_text; }
    const QString& typed() const { return m_typed; }
    // When the last key went to the X server, on the test's clock.
    qint64 lastKeyAtMs() const { return m_lastKeyAtMs; }

    // Runs `step` just before the key at `index` of the text.
    void before(qsizetype index, std::function<void()> step)
    {
        m_stepAt = index;
        m_step = std::move(step);
    }
    // Types keys up to `end` of the text (all when none) and stops; whether
    // it did in time.
    bool typeUntil(qsizetype end = -1)
    {
        m_end = end < 0 ? m_text.size() : end;
        m_keys.start(keyEveryMs);
        const bool done = EventLoopWait::until("the typist to send its keys", [this] { return !m_keys.isActive(); },
                                               int((m_end - m_typed.size()) * keyEveryMs * 20));
        m_keys.stop();
        return done;
    }

private:
    void next()
    {
        if (m_typed.size() >= m_end) {
            m_keys.stop();
            return;
        }
        if (m_step && m_typed.size() == m_stepAt)
            std::exchange(m_step, nullptr)();
        m_lastKeyAtMs = m_clock.elapsed();
        const QString key = m_text.mid(m_typed.size(), 1);
        XTestInput::type(key);
        m_typed += key;
    }

    const QElapsedTimer& m_clock;
    QTimer m_keys;
    QString m_text;
    QString m_typed;
    qsizetype m_end = 0;
    qint64 m_lastKeyAtMs = -1;
    qsizetype m_stepAt = -1;
    std::function<void()> m_step;
};

}  // namespace

class HandOverWhileTypingTest : public QObject {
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
        // Naming on, as a writer has it: letters glued onto the imported
        // sheet's heading would rename it.
        UserDefaults::standard().setValue(QString::fromLatin1(DocumentActions::autoNameSheetsKey), true);
    }

    void init()
    {
        WalkLibrary library;
        const ProjectPtr novel = library.addProject(u"Novel"_s);
        m_draft = library.addSheet(novel, u"Draft"_s, u"<p>Draft</p><p>"_s + ending + u"</p>"_s)->id();
        m_handedFile = writeHandedFile();
    }

    // Handed over in the middle of the fifth word, with ten more to type:
    // the switch waits for the pause after the last of them.
    void theSwitchWaitsForThePauseAndEachKeyKeepsItsSheet()
    {
        Walk walk;
        SingleInstance handing(QDir(WritersWalk::home()).filePath(u"instance"_s));
        connect(&handing, &SingleInstance::filesOpened, &walk.app(), &TarnwicketApp::openFiles);
        QVERIFY(openDraftAtTheEnd(walk));

        QElapsedTimer clock;
        clock.start();
        SteadyTypist typist(15, clock);
        // The moment the editor first shows another sheet, and how many keys
        // had been sent by then.
        ContentView& content = walk.window().content();
        qint64 switchedAtMs = -1;
        qsizetype keysBeforeTheSwitch = -1;
        const auto noteSwitch = [&] {
            const std::optional<SheetInProject> shown = content.editorSheet();
            if (switchedAtMs < 0 && shown && shown->sheet->id() != m_draft) {
                switchedAtMs = clock.elapsed();
                keysBeforeTheSwitch = typist.typed().size();
            }
        };
        connect(&content, &ContentView::changed, this, noteSwitch);
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, noteSwitch);
        watch.start(5);

        // Between "k5" and "q".
        const qsizetype midWord = typist.text().indexOf(u" k5q"_s) + 3;
        typist.before(midWord, [&] { emit handing.filesOpened({m_handedFile}); });
        QVERIFY(typist.typeUntil());
        QVERIFY(EventLoopWait::until("the handed-over sheet to show in the editor", [&] { return switchedAtMs >= 0; },
                                     30000));
        QVERIFY2(keysBeforeTheSwitch == typist.text().size(),
                 qPrintable(u"the editor switched with %1 of %2 keys typed"_s.arg(keysBeforeTheSwitch)
                                .arg(typist.text().size())));
        QVERIFY2(switchedAtMs - typist.lastKeyAtMs() >= qint64(TypingPause::pause.count()),
                 qPrintable(u"the switch came %1 ms after the last key"_s.arg(switchedAtMs - typist.lastKeyAtMs())));

        const Workspace& workspace = *walk.app().workspace();
        QVERIFY2(EventLoopWait::until("every key typed in the draft's file",
                                      [&] { return storedTyping(workspace, m_draft) == typist.typed(); }, 60000),
                 qPrintable(u"typed: %1\nstored: %2"_s.arg(typist.typed(), storedTyping(workspace, m_draft))));

        // Whatever the page of the handed-over sheet holds is in its file.
        QVERIFY(walk.readyEditor(60000));
        QVERIFY(walk.flushEditor());
        const SheetPtr handed = content.editorSheet()->sheet;
        const QString body =
            storedBody(workspace, [&](const SheetPtr& sheet) { return sheet == handed; }).value_or(QString());
        QCOMPARE(plainText(body), handedText);
        QCOMPARE(handed->title(), handedTitle);
    }

    // Ctrl+Q half a second after the hand-over, before the keys paused: the
    // file is in the library the program leaves behind, and so is every
    // key typed before the quit.
    void aQuitBeforeThePauseStillTakesTheFileIn()
    {
        std::optional<int> exitCode;
        QString typedBeforeTheQuit;
        {
            Walk walk;
            walk.app().quitCoordinator().setExit([&exitCode](int code, bool) { exitCode = code; });
            SingleInstance handing(QDir(WritersWalk::home()).filePath(u"instance"_s));
            connect(&handing, &SingleInstance::filesOpened, &walk.app(), &TarnwicketApp::openFiles);
            QVERIFY(openDraftAtTheEnd(walk));

            QElapsedTimer clock;
            clock.start();
            SteadyTypist typist(6, clock);
            const qsizetype midWord = typist.text().indexOf(u" k2q"_s) + 3;
            typist.before(midWord, [&] { emit handing.filesOpened({m_handedFile}); });
            QVERIFY(typist.typeUntil(midWord + 5));
            XTestInput::press(Qt::Key_Q, Qt::ControlModifier);
            QVERIFY(EventLoopWait::until("the quit to end the program", [&] { return exitCode.has_value(); }, 60000));
            typedBeforeTheQuit = typist.typed();
        }

        // What the program left on disk, read afresh.
        const WorkspacePtr left = ProjectStore::loadWorkspace(WritersWalk::libraryFolder());
        QCOMPARE(storedTyping(*left, m_draft), typedBeforeTheQuit);
        const std::optional<QString> handed =
            storedBody(*left, [](const SheetPtr& sheet) { return sheet->title() == handedTitle; });
        QVERIFY2(handed, "the library holds no sheet of the handed-over file");
        QCOMPARE(plainText(*handed), handedText);
    }

private:
    // The draft in the editor, the caret at its end, as the writer's hand puts it there.
    bool openDraftAtTheEnd(Walk& walk) const
    {
        walk.clickSidebarRow(u"Novel"_s);
        walk.clickListRow(u"Draft"_s);
        EditorView* editor = walk.readyEditor(60000);
        if (!editor)
            return false;
        walk.clickIntoEditor();
        // Keys reach the page in order: the typing starts at the end.
        XTestInput::press(Qt::Key_End, Qt::ControlModifier);
        return true;
    }

    QUuid m_draft;
    QString m_handedFile;
};

QTEST_MAIN(HandOverWhileTypingTest)
#include "HandOverWhileTypingTest.moc"
