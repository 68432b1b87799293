// How long a character the editor page shows waits until the sheet's file
// holds it, while a writer types on without a pause: ten keys a second,
// through a private X server as a real keyboard types, into a short sheet
// and into one of 200,000 words, at rest and beside stress-ng on three
// workers a core. Prints the longest wait and the median of each.
#include "AutoNaming.h"
#include "DetailColumn.h"
#include "EditorPane.h"
#include "EditorView.h"
#include "EventLoopWait.h"
#include "GeneratedProse.h"
#include "MainWindow.h"
#include "ShownAndSaved.h"
#include "TiptapBridge.h"
#include "TiptapWebView.h"
#include "UserDefaults.h"
#include "VirtualDisplay.h"
#include "WritersWalk.h"
#include "XTestInput.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <QPointer>

#include <algorithm>
#include <csignal>
#include <cstdio>

#include <sys/prctl.h>

using namespace Qt::StringLiterals;

namespace {

const QString ending = u"The sheet ends here."_s;
constexpr int keys = 200;
constexpr int keyEveryMs = 100;

QString typedText(int count)
{
    QString text;
    for (int word = 1; text.size() < count; ++word)
        text += u" w%1x"_s.arg(word);
    return text.left(count);
}

QString loadAverage()
{
    QFile file(u"/proc/loadavg"_s);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(u' ', 0, 2) : QString();
}

// The processes a process has started, as the system lists its children.
int workersOf(qint64 pid)
{
    QFile children(u"/proc/%1/task/%1/children"_s.arg(pid));
    if (!children.open(QIODevice::ReadOnly))
        return 0;
    return int(QString::fromLatin1(children.readAll()).split(u' ', Qt::SkipEmptyParts).size());
}

struct Waits {
    std::optional<qint64> longest;
    qint64 median = 0;
    int saves = 0;
};

// Every wait of a shown count of characters for the save that held it.
Waits waitsOf(const ShownAndSaved& record)
{
    using Kind = ShownAndSaved::Kind;
    const QList<ShownAndSaved::Event>& events = record.events();
    QList<qint64> waits;
    Waits result;
    for (qsizetype i = 0; i < events.size(); ++i) {
        if (events.at(i).kind == Kind::saved)
            ++result.saves;
        if (events.at(i).kind != Kind::shown || events.at(i).typed <= 0)
            continue;
        for (qsizetype j = 0; j < events.size(); ++j) {
            if (events.at(j).kind == Kind::saved && events.at(j).typed >= events.at(i).typed) {
                waits.append(std::max<qint64>(0, events.at(j).atMs - events.at(i).atMs));
                break;
            }
        }
    }
    std::sort(waits.begin(), waits.end());
    result.longest = record.longestWaitMs();
    result.median = waits.isEmpty() ? 0 : waits.at(waits.size() / 2);
    return result;
}

// Opens the sheet of `sheetWords` words and a line, types at its end and
// waits until its file holds it all. Each sheet's title is its own: the row
// clicked is the one of the project just clicked, never one still listed
// from the last.
std::optional<Waits> typeInto(Walk& walk, const QString& project, const QString& sheet, int sheetWords)
{
    walk.clickSidebarRow(project);
    if (!EventLoopWait::until("the project's list to show its sheet", [&] { return walk.listRow(sheet).isValid(); },
                              20000))
        return std::nullopt;
    walk.clickListRow(sheet);
    const QPointer<EditorView> editor = walk.readyEditor(120000);
    if (!editor)
        return std::nullopt;
    walk.clickIntoEditor();
    XTestInput::press(Qt::Key_End, Qt::ControlModifier);
    // The page's count of this sheet, not of the one shown before it.
    const auto counted = [&] {
        const qint64 words = editor ? editor->pane().stats().words : 0;
        return words > sheetWords && words < sheetWords + 100;
    };
    if (!EventLoopWait::until("the page's count of the sheet", counted, 120000) || !editor)
        return std::nullopt;
    ShownAndSaved record(editor->webView()->bridge(), ending, editor->pane().stats().chars);
    const QString text = typedText(keys);
    int next = 0;
    QTimer typing;
    QObject::connect(&typing, &QTimer::timeout, [&] {
        if (next < text.size())
            XTestInput::type(text.mid(next++, 1));
        else
            typing.stop();
    });
    typing.start(keyEveryMs);
    if (!EventLoopWait::until("the sheet's file to hold all the keys typed",
                              [&] { return !typing.isActive() && record.saved() == text.size(); }, 300000)) {
        std::printf("  of %lld characters typed, the page showed %lld and the file held %lld\n", qint64(text.size()),
                    record.shown(), record.saved());
        return std::nullopt;
    }
    return waitsOf(record);
}

void print(const char* what, const std::optional<Waits>& waits)
{
    if (!waits || !waits->longest) {
        std::printf("  %-34s did not finish\n", what);
        return;
    }
    std::printf("  %-34s longest %6lld ms   median %5lld ms   (%d saves)\n", what, *waits->longest, waits->median,
                waits->saves);
}

}  // namespace

int main(int argc, char** argv)
{
    // Each line as it is printed: a run cut short keeps what it found.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (const QString problem = VirtualDisplay::start(); !problem.isEmpty())
        qFatal("no X server for the window: %s", qPrintable(problem));
    WritersWalk::prepareProcess();
    QApplication application(argc, argv);
    if (const QString problem = XTestInput::problem(); !problem.isEmpty())
        qFatal("no real input on the X server: %s", qPrintable(problem));
    UserDefaults::standard().setValue(QString::fromLatin1(DocumentActions::autoNameSheetsKey), false);
    {
        WalkLibrary library;
        for (const QString& name : {u"At rest"_s, u"Under load"_s}) {
            const ProjectPtr project = library.addProject(name);
            library.addSheet(project, u"Short "_s + name, u"<p>Short</p><p>"_s + ending + u"</p>"_s);
            library.addSheet(project, u"Long "_s + name, GeneratedProse::html(200000) + u"<p>"_s + ending + u"</p>"_s);
        }
    }
    Walk walk;
    std::printf("a character shown by the page, until the sheet's file holds it; %d keys %d ms apart:\n", keys,
                keyEveryMs);
    std::printf(" at rest (load average %s):\n", qPrintable(loadAverage()));
    print("a short sheet", typeInto(walk, u"At rest"_s, u"Short At rest"_s, 0));
    print("200,000 words", typeInto(walk, u"At rest"_s, u"Long At rest"_s, 200000));

    const int workers = 3 * QThread::idealThreadCount();
    QProcess stress;
    // The workers end with the benchmark, also when it is cut short.
    stress.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    stress.start(u"stress-ng"_s, {u"--cpu"_s, QString::number(workers), u"--timeout"_s, u"900"_s, u"--quiet"_s});
    if (!stress.waitForStarted(10000)) {
        std::printf(" beside stress-ng: it did not start (%s)\n", qPrintable(stress.errorString()));
        return 1;
    }
    // The load counts once the workers run. (Not the application's own loop
    // ended by a quit: a quit is the writer's, and closes the window.)
    if (!EventLoopWait::until(
            "stress-ng's workers to start",
            [&] { return workersOf(stress.processId()) >= workers; }, 30000)) {
        std::printf(" beside stress-ng: its workers did not start\n");
        return 1;
    }
    std::printf(" beside stress-ng --cpu %d (load average %s):\n", workers, qPrintable(loadAverage()));
    print("a short sheet", typeInto(walk, u"Under load"_s, u"Short Under load"_s, 0));
    print("200,000 words", typeInto(walk, u"Under load"_s, u"Long Under load"_s, 200000));
    std::printf(" (load average at the end %s)\n", qPrintable(loadAverage()));
    stress.terminate();
    stress.waitForFinished(10000);
    return 0;
}
