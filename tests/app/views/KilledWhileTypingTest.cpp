// A writer who types without a pause and whose program is killed (a crash,
// the power gone) loses at most the last two seconds or so: the save does
// not wait for a pause that never comes. Each trial is a program of its own
// that types into the real editor page, as a keyboard does through an X
// server of its own, and is killed with SIGKILL at a random moment; its
// sheet's file then holds every word the page had taken in more than two and
// a half seconds before the kill (two seconds, and a moment for the page's
// frame and the write), each once. On a short sheet a word goes every tenth
// of a second; on one of 200,000 words, where each key costs the page more,
// a word every half second, ten keys a second. Each run tells the longest
// stretch of typing lost.
#include "ContentView.h"
#include "DetailColumn.h"
#include "EditorController.h"
#include "EditorPane.h"
#include "EditorPageProbe.h"
#include "EditorView.h"
#include "EditorWebRuntime.h"
#include "EventLoopWait.h"
#include "GeneratedProse.h"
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
#include "VirtualDisplay.h"
#include "Workspace.h"
#include "XTestInput.h"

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
const char* const sheetWordsVariable = "TW_TYPIST_SHEET_WORDS";
const char* const wordEveryVariable = "TW_TYPIST_WORD_EVERY_MS";
constexpr int typingMs = 10000;
constexpr qint64 allowedLossMs = 2500;
// Trials run side by side, a few at a time.
constexpr int trialsAtOnce = 2;

// What the trials of a run type into.
struct Sheet {
    int words = 0;  // beyond its one line; 0 for a short sheet
    int wordEveryMs = 100;
    int trials = 20;
    int openMs = 60000;  // for the program to start and the page to count the sheet, at rest
};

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

// How far the typist has come, for the parent to tell when it gives up.
void reached(const QByteArray& stage)
{
    say("stage " + stage + " at " + QByteArray::number(monotonicMs()));
}

// The typist's own waits are longer than the parent's bound on its start:
// the parent, which sees every stage, is the one that gives up and says
// where the typist stood.
constexpr int typistWaitMs = 600000;

// The typist: the program on a home of its own, a sheet of its own open,
// and a word typed as keys into the page at the given pace. It tells its
// parent its sheet's file, each word count the page reports with the time
// (on the machine's monotonic clock, which both processes share), and
// waits for the kill.
[[noreturn]] void runTypist(const QString& home, int sheetWords, int wordEveryMs)
{
    usePrivateHome(home);
    reached("started");
    // An X server of its own, which ends with it, for keys as a keyboard
    // types them.
    if (const QString problem = VirtualDisplay::start(); !problem.isEmpty()) {
        say("no display " + problem.toUtf8());
        std::_Exit(1);
    }
    reached("display");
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
    reached("window");
    MainWindow* window = app.mainWindow();
    ProjectPtr project;
    for (const ProjectPtr& candidate : app.workspace()->projects()) {
        if (!candidate->isGuide())
            project = candidate;
    }
    // A sheet of its own: the first project of a new library starts with
    // an empty one, which the typing must not go into.
    const SheetPtr sheet =
        project ? newSheet(project, nullptr, u"Typed"_s,
                           (sheetWords ? GeneratedProse::html(sheetWords) : QString()) + u"<p>Typed without a pause.</p>"_s)
                      .made
                : SheetPtr();
    if (!window || !sheet) {
        say("no sheet");
        std::_Exit(1);
    }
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
        typistWaitMs);
    reached(ready ? "page" : "no page");

    // The writer's click into the text gives it the keyboard.
    if (ready)
        XTestInput::click(editor->webView());
    // Keys reach the page in order: the typing goes at the sheet's end.
    XTestInput::press(Qt::Key_End, Qt::ControlModifier);
    if (!ready || !XTestInput::problem().isEmpty() || !waitForEditorFocus(editor->webView()->page(), typistWaitMs)) {
        say("no editor");
        std::_Exit(1);
    }
    QObject::connect(editor->webView()->bridge(), &TiptapBridge::statsReported, [](const TiptapStats& stats) {
        say("words " + QByteArray::number(stats.words) + ' ' + QByteArray::number(monotonicMs()));
    });
    reached("focus");
    // The page's first count of the whole sheet, which the typing adds to:
    // until the page has sent one, the count stands at none.
    if (!EventLoopWait::until([&] { return editor->pane().stats().words > sheetWords; }, typistWaitMs)) {
        say("no count");
        std::_Exit(1);
    }
    say("file " + sheetFileURL(*sheet, *project).toUtf8());
    say("begin " + QByteArray::number(editor->pane().stats().words));
    say("start " + QByteArray::number(monotonicMs()));
    int typed = 0;
    QTimer typing;
    QObject::connect(&typing, &QTimer::timeout, [&] {
        if (++typed * wordEveryMs > typingMs)
            return typing.stop();
        XTestInput::type(u" "_s + typedWord(typed));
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
            runTypist(qEnvironmentVariable(typistHomeVariable), qEnvironmentVariableIntValue(sheetWordsVariable),
                      qEnvironmentVariableIntValue(wordEveryVariable));
    }

private slots:
    void aKilledWriterLosesAtMostTheLastTwoSecondsOfTyping() { runTrials({0, 100, 20}); }
    // Ten keys a second, as on the short sheet, where each key costs the
    // page more.
    void aKilledWriterOfA200000WordSheetLosesAtMostTheLastTwoSeconds() { runTrials({200000, 500, 6, 120000}); }

private:
    void runTrials(const Sheet& sheet)
    {
        const auto seed = std::random_device{}();
        qInfo("kill moments from seed %u", seed);
        std::mt19937 random(seed);
        std::uniform_int_distribution<qint64> killDelay(sheet.wordEveryMs * 5, typingMs);
        qint64 longestLoss = 0;
        qint64 sheetWords = 0;
        for (int first = 0; first < sheet.trials; first += trialsAtOnce) {
            std::vector<Trial> wave(std::min(trialsAtOnce, sheet.trials - first));
            for (Trial& trial : wave) {
                QVERIFY(trial.home->isValid());
                trial.killDelayMs = killDelay(random);
                QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
                environment.insert(QString::fromLatin1(typistHomeVariable), trial.home->path());
                environment.insert(QString::fromLatin1(sheetWordsVariable), QString::number(sheet.words));
                environment.insert(QString::fromLatin1(wordEveryVariable), QString::number(sheet.wordEveryMs));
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
            // Each typist starts its program and opens the sheet, then types
            // until the kill; a typist that goes no further says where it
            // stood.
            const auto lastStage = [&] {
                QByteArray stages;
                for (const Trial& trial : wave)
                    stages += (trial.lines("stage").isEmpty() ? QByteArray("none") : trial.lines("stage").last()) + "; ";
                return stages;
            };
            if (!EventLoopWait::until(
                    "each typist of the wave to open its sheet and begin typing",
                    [&] {
                        return std::all_of(wave.cbegin(), wave.cend(),
                                           [](const Trial& t) { return t.ended || !t.lines("start").isEmpty(); });
                    },
                    sheet.openMs))
                QFAIL(("the typists' last stages: " + lastStage()).constData());
            if (!EventLoopWait::until(
                    "each typist of the wave to be killed and end",
                    [&] { return std::all_of(wave.cbegin(), wave.cend(), [](const Trial& t) { return t.ended; }); },
                    typingMs + 10000))
                QFAIL(("the typists' last stages: " + lastStage()).constData());
            for (Trial& trial : wave) {
                trial.output += trial.process->readAllStandardOutput();
                // Killed while it typed, not ended on its own.
                QVERIFY2(trial.killedAt && trial.process->exitStatus() == QProcess::CrashExit, trial.output.constData());
                QVERIFY2(!trial.lines("file").isEmpty(), trial.output.constData());
                const QString file = QString::fromUtf8(trial.lines("file").first());
                const QString saved = StrictUtf8::readFile(file).value_or(QString());
                // The words the page had reported, beyond those the sheet
                // started with, and when.
                const QList<QByteArray> counts = trial.lines("words");
                QVERIFY(!counts.isEmpty() && !trial.lines("begin").isEmpty());
                const qint64 startWords = trial.lines("begin").first().toLongLong();
                sheetWords = startWords;
                QList<std::pair<qint64, qint64>> shown;  // (words, at)
                for (const QByteArray& count : counts) {
                    const QList<QByteArray> parts = count.split(' ');
                    shown.append({parts.value(0).toLongLong() - startWords, parts.value(1).toLongLong()});
                }
                // The stretch lost: from when the page showed the first word
                // the file lacks to the kill.
                int firstMissing = 1;
                while (saved.contains(typedWord(firstMissing)))
                    ++firstMissing;
                for (const auto& [words, at] : shown) {
                    if (words >= firstMissing) {
                        longestLoss = std::max(longestLoss, *trial.killedAt - at);
                        break;
                    }
                }
                // The words the page had whole well before the kill. A count
                // goes up with a word's first letter, so the last word
                // counted may have had only part of its keys then; the words
                // before it were whole.
                qint64 mustHave = 0;
                for (const auto& [words, at] : shown) {
                    if (at <= *trial.killedAt - allowedLossMs)
                        mustHave = std::max(mustHave, words - 1);
                }
                // What the page counted, and when, before the kill; and
                // the end of what the file holds.
                QString told;
                for (const auto& [words, at] : shown)
                    told += u" %1@%2"_s.arg(words).arg(at - *trial.killedAt);
                const QString tail = u"; the file ends \"%1\"; the page's counts of the typed words at ms from the "
                                     u"kill:%2"_s.arg(saved.right(120), told);
                // None twice, whatever was saved of the last words.
                for (int word = 1; word <= typingMs / sheet.wordEveryMs; ++word) {
                    QVERIFY2(saved.count(typedWord(word)) <= 1,
                             qPrintable(u"killed %1 ms into the typing: %2 is in the sheet %3 times"_s
                                            .arg(trial.killDelayMs)
                                            .arg(typedWord(word))
                                            .arg(saved.count(typedWord(word)))
                                        + tail));
                }
                for (int word = 1; word <= mustHave; ++word) {
                    QVERIFY2(saved.contains(typedWord(word)),
                             qPrintable(u"killed %1 ms into the typing: %2 of the %3 words the page had more than "
                                        u"%4 ms before are missing from the sheet"_s.arg(trial.killDelayMs)
                                            .arg(mustHave - word + 1)
                                            .arg(mustHave)
                                            .arg(allowedLossMs)
                                        + tail));
                }
            }
        }
        qInfo("on a sheet of %lld words, the longest stretch of typing lost, from the page showing the first word "
              "missing to the kill: %lld ms",
              sheetWords, longestLoss);
    }
};

QTEST_MAIN(KilledWhileTypingTest)
#include "KilledWhileTypingTest.moc"
