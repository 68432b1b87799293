// A writer who types without a pause and whose program is killed (a crash,
// the power gone) loses at most the last two seconds or so: the save does
// not wait for a pause that never comes. Each trial is a program of its own
// that types into the real editor page, a word every tenth of a second, and
// is killed with SIGKILL at a random moment; its sheet's file then holds
// every word the page had taken in more than two and a half seconds before
// the kill (two seconds, and a moment for the page's frame and the write).
#include "ContentView.h"
#include "DetailColumn.h"
#include "EditorController.h"
#include "EditorPane.h"
#include "EditorPageProbe.h"
#include "EditorView.h"
#include "EditorWebRuntime.h"
#include "EventLoopWait.h"
#include "MainWindow.h"
#include "PrivateHome.h"
#include "ProjectDoc.h"
#include "SheetCreation.h"
#include "SheetFileStore.h"
#include "SheetRef.h"
#include "StrictUtf8.h"
#include "TarnwicketApp.h"
#include "TiptapBridge.h"
#include "TiptapWebView.h"
#include "UserDefaults.h"
#include "Workspace.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

using namespace Qt::StringLiterals;

namespace {

const char* const typistHomeVariable = "TW_TYPIST_HOME";
constexpr int typingMs = 10000;
constexpr int wordEveryMs = 100;
constexpr qint64 allowedLossMs = 2500;
constexpr int trials = 20;
// Trials run side by side, a few at a time.
constexpr int trialsAtOnce = 2;

// The words are told apart whole: "w12x" is in no other word.
QString typedWord(int n)
{
    return u"w%1x"_s.arg(n);
}

// Milliseconds on the machine's monotonic clock, the same in every process.
qint64 monotonicMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void say(const QByteArray& line)
{
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}

// The typist: the program on a home of its own, its first sheet open, and
// a word typed as keys into the page every tenth of a second. It tells its
// parent its sheet's file, each word count the page reports with the time
// (on the machine's monotonic clock, which both processes share), and
// waits for the kill.
[[noreturn]] void runTypist(const QString& home)
{
    usePrivateHome(home);
    EditorWebRuntime::prepareProcess();
    int argc = 1;
    char name[] = "typist";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    UserDefaults::standard().setValue(u"onboarding_completed"_s, true);
    UserDefaults::standard().setValue(u"whats_new_version"_s, u"1.0.4"_s);
    UserDefaults::standard().setValue(u"backups_enabled"_s, false);
    // The parent reads the sheet's file by the name printed below; a page
    // too busy to report for a few seconds would otherwise let automatic
    // naming retitle the sheet and move its file.
    UserDefaults::standard().setValue(u"auto_name_sheets"_s, false);
    TarnwicketApp app;
    app.start();
    MainWindow* window = app.mainWindow();
    ProjectPtr project;
    for (const ProjectPtr& candidate : app.workspace()->projects()) {
        if (!candidate->isGuide())
            project = candidate;
    }
    if (project && project->allSheets().isEmpty())
        newSheet(project, nullptr, u"Typed"_s, u"<p>Typed without a pause.</p>"_s);
    if (!window || !project || project->allSheets().isEmpty()) {
        say("no sheet");
        std::_Exit(1);
    }
    const SheetPtr sheet = project->allSheets().first();
    window->activateWindow();
    window->content().selectProject(project);
    window->content().setSelectedSheetIDs({sheet->id()});
    EditorView* editor = nullptr;
    const bool ready = EventLoopWait::until(
        [&] {
            editor = window->detail().editorView();
            TiptapBridge* bridge = editor ? editor->webView()->bridge() : nullptr;
            return bridge && bridge->isEditorReady() && app.editorController().activeBridge() == bridge;
        },
        60000);
    if (!ready || !waitForEditorFocus(editor->webView()->page(), 60000)) {
        say("no editor");
        std::_Exit(1);
    }
    QObject::connect(editor->webView()->bridge(), &TiptapBridge::statsReported, [](const TiptapStats& stats) {
        say("words " + QByteArray::number(stats.words) + ' ' + QByteArray::number(monotonicMs()));
    });
    say("file " + sheetFileURL(*sheet, *project).toUtf8());
    say("begin " + QByteArray::number(editor->pane().stats().words));
    say("start " + QByteArray::number(monotonicMs()));
    QWidget* keys = editor->webView()->focusProxy();
    int typed = 0;
    QTimer typing;
    QObject::connect(&typing, &QTimer::timeout, [&] {
        if (++typed * wordEveryMs > typingMs)
            return typing.stop();
        QTest::keyClicks(keys, u" "_s + typedWord(typed));
    });
    typing.start(wordEveryMs);
    // The parent kills it long before this.
    QTimer::singleShot(typingMs * 6, &application, [] { std::_Exit(2); });
    application.exec();
    std::_Exit(0);
}

// One typist, from its start to the outcome after the kill.
struct Trial {
    std::unique_ptr<QTemporaryDir> home = std::make_unique<QTemporaryDir>();
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QByteArray output;
    qint64 killDelayMs = 0;
    std::optional<qint64> killedAt;
    bool ended = false;

    QList<QByteArray> lines(const QByteArray& kind) const
    {
        QList<QByteArray> found;
        for (const QByteArray& line : output.split('\n')) {
            if (line.startsWith(kind + ' '))
                found.append(line.mid(kind.size() + 1));
        }
        return found;
    }
};

}  // namespace

class KilledWhileTypingTest : public QObject {
    Q_OBJECT
public:
    static void initMain()
    {
        if (qEnvironmentVariableIsSet(typistHomeVariable))
            runTypist(qEnvironmentVariable(typistHomeVariable));
    }

private slots:
    void aKilledWriterLosesAtMostTheLastTwoSecondsOfTyping()
    {
        const auto seed = std::random_device{}();
        qInfo("kill moments from seed %u", seed);
        std::mt19937 random(seed);
        std::uniform_int_distribution<qint64> killDelay(wordEveryMs * 5, typingMs);
        for (int first = 0; first < trials; first += trialsAtOnce) {
            std::vector<Trial> wave(std::min(trialsAtOnce, trials - first));
            for (Trial& trial : wave) {
                QVERIFY(trial.home->isValid());
                trial.killDelayMs = killDelay(random);
                QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
                environment.insert(QString::fromLatin1(typistHomeVariable), trial.home->path());
                trial.process->setProcessEnvironment(environment);
                trial.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
                Trial* watched = &trial;
                connect(trial.process.get(), &QProcess::readyReadStandardOutput, this, [watched] {
                    watched->output += watched->process->readAllStandardOutput();
                    // Armed once the page has reported a first count: on a busy
                    // machine an early kill could otherwise land before any.
                    if (watched->killedAt || watched->lines("start").isEmpty() || watched->lines("words").isEmpty())
                        return;
                    const qint64 start = watched->lines("start").first().toLongLong();
                    const qint64 wait = std::max<qint64>(0, start + watched->killDelayMs -
                                                                monotonicMs());
                    watched->killedAt = start + watched->killDelayMs;  // set now: one timer per trial
                    QTimer::singleShot(wait, watched->process.get(), [watched] {
                        watched->killedAt = monotonicMs();
                        watched->process->kill();
                    });
                });
                connect(trial.process.get(), &QProcess::finished, this, [watched] { watched->ended = true; });
                trial.process->start(QCoreApplication::applicationFilePath(), {});
            }
            QVERIFY(EventLoopWait::until(
                [&] { return std::all_of(wave.cbegin(), wave.cend(), [](const Trial& t) { return t.ended; }); },
                180000));
            for (Trial& trial : wave) {
                trial.output += trial.process->readAllStandardOutput();
                // Killed while it typed, not ended on its own.
                QVERIFY2(trial.killedAt && trial.process->exitStatus() == QProcess::CrashExit, trial.output.constData());
                QVERIFY2(!trial.lines("file").isEmpty(), trial.output.constData());
                const QString file = QString::fromUtf8(trial.lines("file").first());
                const QString saved = StrictUtf8::readFile(file).value_or(QString());
                // The most words the page had reported well before the kill,
                // beyond those the sheet started with.
                const QList<QByteArray> counts = trial.lines("words");
                QVERIFY(!counts.isEmpty() && !trial.lines("begin").isEmpty());
                const qint64 startWords = trial.lines("begin").first().toLongLong();
                qint64 mustHave = 0;
                for (const QByteArray& count : counts) {
                    const QList<QByteArray> parts = count.split(' ');
                    if (parts.value(1).toLongLong() <= *trial.killedAt - allowedLossMs)
                        mustHave = std::max(mustHave, parts.value(0).toLongLong() - startWords);
                }
                for (int word = 1; word <= mustHave; ++word) {
                    QVERIFY2(saved.contains(typedWord(word)),
                             qPrintable(u"killed %1 ms into the typing: %2 of the %3 words the page had more than "
                                        u"%4 ms before are missing from the sheet"_s.arg(trial.killDelayMs)
                                            .arg(mustHave - word + 1)
                                            .arg(mustHave)
                                            .arg(allowedLossMs)));
                }
            }
        }
    }
};

QTEST_MAIN(KilledWhileTypingTest)
#include "KilledWhileTypingTest.moc"
