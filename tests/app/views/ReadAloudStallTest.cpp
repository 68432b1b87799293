// Reading aloud through a speech service that stops answering, in the real
// window: the writer's clicks and keys keep being answered, and reading stops
// with a notice. The service is a stand-in engine of Qt's text to speech that
// blocks in the call the row names, as a stalled speech dispatcher does.
#include "DetailColumn.h"
#include "EditorPageProbe.h"
#include "EditorView.h"
#include "EditorWebRuntime.h"
#include "MainLoopGapMeter.h"
#include "MainWindow.h"
#include "QtSpeaker.h"
#include "Speaker.h"
#include "TiptapWebView.h"
#include "WritersWalk.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <chrono>
#include <future>
#include <thread>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString bar = u"document.querySelector('.read-aloud-bar')"_s;

// The read-aloud bar's button for that action, clicked where the page shows it.
bool clickBarButton(EditorView* editor, const QString& action)
{
    QWebEnginePage* page = editor->webView()->page();
    const QVariantList box = evaluate(page, uR"((function () {
        const b = document.querySelector('.read-aloud-bar [data-action="%1"]');
        if (!b || b.offsetParent === null) return [];
        const r = b.getBoundingClientRect();
        return [r.left + r.width / 2, r.top + r.height / 2]; })())"_s.arg(action))
                                 .toList();
    if (box.size() != 2)
        return false;
    QWidget* target = editor->webView()->focusProxy() ? editor->webView()->focusProxy() : editor->webView();
    Walk::click(target, QPoint(qRound(box[0].toDouble()), qRound(box[1].toDouble())));
    return true;
}

QString playPauseAction(EditorView* editor)
{
    return evaluate(editor->webView()->page(), bar + u".firstElementChild.dataset.action"_s).toString();
}

bool barShown(EditorView* editor)
{
    return !evaluate(editor->webView()->page(), bar + u".hidden"_s).toBool();
}

// The calls the service had, one a line.
QStringList callsIn(const QString& log)
{
    QFile record(log);
    if (!record.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(record.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// The service lets go of its calls once the file exists.
void letGo(const QString& release)
{
    QFile file(release);
    file.open(QIODevice::WriteOnly);
}

// How many entries a folder of /proc/self has: its threads, its descriptors.
qsizetype entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size();
}

}  // namespace

class ReadAloudStallTest : public QObject {
    Q_OBJECT
public:
    static void initMain()
    {
        WritersWalk::prepareProcess();
        qputenv("QT_PLUGIN_PATH", STALLING_SPEECH_PLUGINS);
    }

private slots:
    // Starts that time out while the service holds the engine they were
    // said to: the service holds that one engine, not one more for each
    // start, and once it lets go the next start has a fresh one.
    void startsThatTimeOutLeaveNoThreadsOrDescriptorsBehind()
    {
        static QTemporaryDir calls;
        const QString log = calls.filePath(u"timeouts.calls"_s);
        const QString release = calls.filePath(u"timeouts.release"_s);
        qputenv("TW_STALLING_SPEECH", "saying");
        qputenv("TW_STALLING_SPEECH_LOG", QFile::encodeName(log));
        qputenv("TW_STALLING_SPEECH_RELEASE", QFile::encodeName(release));
        const auto cleanUp = qScopeGuard([&] { letGo(release); });
        const QString threads = u"/proc/self/task"_s;
        const QString descriptors = u"/proc/self/fd"_s;

        QObject client;
        QtSpeaker speaker;
        QTRY_VERIFY(speaker.knowsVoices());
        speaker.setStartBound(200ms);
        QSignalSpy unanswered(&speaker, &Speaker::unanswered);
        auto startThatTimesOut = [&] {
            const qsizetype before = unanswered.size();
            speaker.say(u"One fish."_s, QString(), 1.0, &client);
            return QTest::qWaitFor([&] { return unanswered.size() > before; }, 10000);
        };
        QVERIFY(startThatTimesOut());
        QTRY_VERIFY(callsIn(log).contains(u"stalled say other"_s));
        const qsizetype threadsHeld = entriesOf(threads);
        const qsizetype descriptorsHeld = entriesOf(descriptors);
        for (int start = 0; start < 8; ++start)
            QVERIFY(startThatTimesOut());
        QCOMPARE(entriesOf(threads), threadsHeld);
        QCOMPARE(entriesOf(descriptors), descriptorsHeld);
        QCOMPARE(callsIn(log).filter(u"stalled say"_s).size(), 1);

        // Let go, the engine's thread ends, and the next start says its text,
        // also when it comes before the main loop has turned once since.
        letGo(release);
        QDeadlineTimer ended(10s);
        while (entriesOf(threads) >= threadsHeld && !ended.hasExpired())
            QThread::msleep(5);
        QVERIFY(entriesOf(threads) < threadsHeld);
        speaker.setStartBound(1h);
        speaker.say(u"Two fish."_s, QString(), 1.0, &client);
        QTRY_COMPARE(callsIn(log).filter(u"say"_s).size(), 2);
        QCOMPARE(unanswered.size(), 9);
    }

    void aStalledSpeechServiceNeverHoldsTheWindow_data()
    {
        QTest::addColumn<QString>("stallsIn");
        // The call the service has had once reading started.
        QTest::addColumn<QString>("firstCall");
        QTest::newRow("connecting") << u"opening"_s << u"stalled open other"_s;
        QTest::newRow("saying a sentence") << u"saying"_s << u"stalled say other"_s;
    }

    void aStalledSpeechServiceNeverHoldsTheWindow()
    {
        QFETCH(QString, stallsIn);
        QFETCH(QString, firstCall);
        // Kept to the end of the process: a call let go late still finds its release.
        static QTemporaryDir calls;
        const QString log = calls.filePath(QString::fromLatin1(QTest::currentDataTag()) + u".calls"_s);
        const QString release = calls.filePath(QString::fromLatin1(QTest::currentDataTag()) + u".release"_s);
        qputenv("TW_STALLING_SPEECH", stallsIn.toUtf8());
        qputenv("TW_STALLING_SPEECH_LOG", QFile::encodeName(log));
        qputenv("TW_STALLING_SPEECH_RELEASE", QFile::encodeName(release));
        // Should the program wait on the service after all, it is let go
        // after a while, so that the test fails instead of hanging.
        std::promise<void> done;
        std::thread safetyNet([release, finished = done.get_future()] {
            finished.wait_for(30s);
            letGo(release);
        });
        const auto cleanUp = qScopeGuard([&] {
            letGo(release);
            done.set_value();
            safetyNet.join();
            // The next case starts on a speaker of its own.
            delete EditorWebRuntime::sharedSpeaker();
        });

        {
            WalkLibrary library;
            const ProjectPtr novel = library.addProject(u"Novel"_s);
            library.addSheet(novel, u"Fish"_s, u"<p>One fish. Two fish. Red fish. Blue fish.</p>"_s);
        }
        QStringList states;
        Walk walk;
        walk.clickSidebarRow(u"Novel"_s);
        walk.clickListRow(u"Fish"_s);
        EditorView* editor = walk.readyEditor();
        QVERIFY(editor);
        walk.clickIntoEditor();
        connect(editor->webView()->bridge(), &TiptapBridge::readAloudStateChanged, this,
                [&states](const QString& state) { states << state; });
        // Nothing below waits for the bound before the writer is done with the bar.
        EditorWebRuntime::sharedSpeaker()->setStartBound(1h);

        MainLoopGapMeter gaps;
        gaps.start();
        Walk::press(QKeySequence(u"Ctrl+Alt+R"_s));
        QTRY_VERIFY(barShown(editor));
        QTRY_VERIFY(callsIn(log).contains(firstCall));
        QVERIFY(clickBarButton(editor, u"Pause"_s));
        QTRY_COMPARE(playPauseAction(editor), u"Play"_s);
        QVERIFY(clickBarButton(editor, u"Play"_s));
        QTRY_COMPARE(playPauseAction(editor), u"Pause"_s);
        EditorWebRuntime::sharedSpeaker()->setStartBound(300ms);
        QVERIFY(clickBarButton(editor, u"Next Sentence"_s));
        // The sentence does not start: reading stops, and the page says why.
        QTRY_VERIFY(!barShown(editor));
        const QString notice = evaluate(editor->webView()->page(),
                                        u"document.querySelector('.read-aloud-notice').textContent"_s).toString();
        QCOMPARE(notice, u"Reading stopped: the speech service is not answering."_s);

        // The keys start it again and stop it; the service still holds the
        // engine given up on, so no other one is opened meanwhile.
        EditorWebRuntime::sharedSpeaker()->setStartBound(1h);
        Walk::press(QKeySequence(u"Ctrl+Alt+R"_s));
        QTRY_VERIFY(barShown(editor));
        Walk::press(QKeySequence(u"Ctrl+Alt+R"_s));
        QTRY_COMPARE(states, (QStringList{u"playing"_s, u"paused"_s, u"playing"_s, u"stopped"_s, u"playing"_s,
                                          u"stopped"_s}));
        gaps.stop();
        qInfo("longest wait of the main loop while the service stalled: %.0f ms", gaps.longestGapMs());

        // The service stalled, and was never asked on the main thread.
        const QStringList lines = callsIn(log);
        QVERIFY2(!lines.filter(u"stalled "_s).isEmpty(), qPrintable(lines.join(u", "_s)));
        for (const QString& line : lines)
            QVERIFY2(line.endsWith(u" other"_s), qPrintable(line));
    }
};

QTEST_MAIN(ReadAloudStallTest)
#include "ReadAloudStallTest.moc"
