// The editor on a long sheet in a project of 10,000 sheets, and on one in a
// project of 500: how long the pane takes to open it; for keys typed 80 ms
// apart, the page's renderer time per key (its main thread, from the
// scheduler's statistics), the host main thread's time per key (median and
// worst) and the main loop's longest stall; what each save costs, and what
// one content report costs the host today, as the edit a key makes and
// whole, against the form the page used to send (all measured in the same
// run, interleaved). A sheet of 100 words
// comes first: what a key costs there is the web engine's own handling of a
// key and of the frame it draws, below which no sheet can go.
// The keys go on for 16 s, three times the longest a long sheet's page holds
// its content report back (5 s) and eight times the host's longest wait before
// it delivers one (2 s): the reports the page sends while the writer types
// fall inside the typing even on a busy machine, are counted, and their cost
// is in the mean per key and in what each one costs the renderer beyond a key
// (spread over more keys, and so read low, when the renderer is busy through
// every key).
// The text is novel-like prose (GeneratedProse): sentences and paragraphs of
// varied length, dialogue, a chapter heading now and then.
// Beside the 200,000 words: two bare editable pages of the same text (a plain
// contenteditable element, its HTML reported on the same pacing, with the
// editor's white-space handling, font and width read from its page) typed
// into the same way, the part of the renderer's cost that any editable page
// pays: one that lays out every block at every key, and one that lets the
// engine skip the blocks out of sight (content-visibility: auto on each
// top-level block). What the editor's page gains or loses by skipping blocks
// shows against each. The three take turns, each going first once, so that
// all meet the same machine load; the medians of their turns are compared last.
// Each key's round trip, from the host to the page and back: the host asks
// the page, one question at a time, how many keys it has handled, and a key
// has come back once an answer counts it. The slowest and the median are
// compared with the bare page's. On ours, what one content report costs the
// page's renderer: a flush after a key, against a flush with nothing waiting.
// Right after a 200,000-word sheet opens, before anything else asks the
// page for its text, 10 s of keys at the same pace: the worst key of those
// (its round trip and the renderer's time over it) beside the bare page's
// right after it loaded; and after the typing the memory (proportional set
// size) of every process of the web engine then alive, which is only what
// that page uses (its renderer, the GPU process, the utility processes and
// the zygotes; the pages before it are gone with their renderers): each
// process and their sum, beside the bare pages'. After each page's keys, the
// engine's own walk of the page's whole text, which it makes at every key to
// hand the input method the text around the caret: what that walk costs in
// the page, a floor under every key that no editable page of the same text
// escapes unless the engine skips its blocks.
// Targets at 200,000 words: renderer <= 16 ms per key (median), host worst
// key <= 16 ms, no main-loop stall over 50 ms, the slowest round trip near the
// bare page's; at 10,000 words renderer <= 8 ms.
// Prints its figures; not run by CTest.
#include "BareEditablePage.h"
#include "CpuClock.h"
#include "EditorController.h"
#include "EditorPageProbe.h"
#include "EditorSettings.h"
#include "EditorView.h"
#include "EditorWebRuntime.h"
#include "EngineMemory.h"
#include "VirtualDisplay.h"
#include "EventLoopWait.h"
#include "GeneratedProse.h"
#include "MainLoopGapMeter.h"
#include "PageFlushWait.h"
#include "ProjectDoc.h"
#include "SchedulerCpu.h"
#include "ScriptMessageBody.h"
#include "SheetFileStore.h"
#include "SheetRef.h"
#include "TiptapBridge.h"
#include "TiptapWebView.h"
#include "UserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int timeoutMs = 600000;
constexpr int librarySheets = 10000;
constexpr int smallerProjectSheets = 500;
constexpr int typedKeys = 200;
constexpr int keyIntervalMs = 80;
// The keys of the first 10 s after a sheet opens.
constexpr int firstKeys = 10000 / keyIntervalMs;
constexpr int reportRounds = 15;
// Turns of ours and of each bare page at 200,000 words: each goes first once.
constexpr int pageTurns = 3;

// Novel-like prose of exactly that many words, the same in every run.
QString sheetOfWords(int words)
{
    return GeneratedProse::html(words);
}

double milliseconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

using CpuClock::Span;

// The content reports a page has sent to the host so far. Asked often while
// the loop runs, so that one that keeps no count of its own can look for
// a new report each time.
using ReportCount = std::function<int()>;

// Runs the event loop until the clock has passed the given time.
void runLoopUntil(const QElapsedTimer& clock, qint64 ms, const std::function<void()>& poll)
{
    EventLoopWait::until(
        [&] {
            poll();
            return clock.elapsed() >= ms;
        },
        int(std::max<qint64>(ms - clock.elapsed(), 0)) + 1000);
}

// The keys a page has handled, counted in the page as their key-up events
// come, which follow what the page does with each key; and when each came,
// on the machine's clock.
constexpr char keyCounter[] = R"JS((function () {
  if (window.__keysHandled === undefined) {
    window.addEventListener('keyup', () => {
      window.__keysHandled++;
      window.__keysHandledAt.push(performance.timeOrigin + performance.now());
    }, true);
  }
  window.__keysHandled = 0;
  window.__keysHandledAt = [];
  return 0; })())JS";

double machineClockMs()
{
    return double(std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count()) /
           1000.0;
}

// Each key's round trip from the host to the page and back, in milliseconds:
// the host asks the page how many keys it has handled, one question at a
// time, and a key is back when an answer counts it. The question is a task
// of the page's renderer like any other, which the engine runs only once no
// input waits: while the keys keep the renderer busy it waits with them.
// Beside it, each key's time until the page handled it, read from the page
// once the keys are over (its key-up on the machine's clock, against the
// moment the host sent it): what the round trip is without the wait of the
// question.
class KeyRoundTrips {
public:
    explicit KeyRoundTrips(QWebEnginePage* page) : m_page(page), m_state(std::make_shared<State>())
    {
        evaluate(page, QString::fromLatin1(keyCounter));
        m_state->clock.start();
    }

    void sent()
    {
        m_state->sentAt.push_back(m_state->clock.nsecsElapsed());
        m_state->sentAtMachineMs.push_back(machineClockMs());
    }

    void poll()
    {
        State& state = *m_state;
        if (state.asking || state.roundTrips.size() >= state.sentAt.size())
            return;
        state.asking = true;
        m_page->runJavaScript(u"window.__keysHandled"_s, [weak = std::weak_ptr<State>(m_state)](const QVariant& v) {
            const std::shared_ptr<State> state = weak.lock();
            if (!state)
                return;
            state->asking = false;
            const qint64 now = state->clock.nsecsElapsed();
            const size_t handled = std::min(size_t(std::max(v.toInt(), 0)), state->sentAt.size());
            while (state->roundTrips.size() < handled)
                state->roundTrips.push_back(double(now - state->sentAt[state->roundTrips.size()]) / 1e6);
        });
    }

    // Waits for the keys not back yet; those still out then count as the time waited.
    std::vector<double> finish(int timeoutMs)
    {
        EventLoopWait::until(
            [&] {
                poll();
                return m_state->roundTrips.size() >= m_state->sentAt.size();
            },
            timeoutMs);
        std::vector<double> all = m_state->roundTrips;
        const qint64 now = m_state->clock.nsecsElapsed();
        for (size_t i = all.size(); i < m_state->sentAt.size(); ++i)
            all.push_back(double(now - m_state->sentAt[i]) / 1e6);
        return all;
    }

    // Each key's time until the page handled it; keys it has not handled are left out.
    std::vector<double> handledInPage()
    {
        const QJsonArray times =
            QJsonDocument::fromJson(
                evaluate(m_page, u"JSON.stringify(window.__keysHandledAt || [])"_s).toString().toUtf8())
                .array();
        std::vector<double> handled;
        for (qsizetype i = 0; i < times.size() && size_t(i) < m_state->sentAtMachineMs.size(); ++i)
            handled.push_back(times.at(i).toDouble() - m_state->sentAtMachineMs[size_t(i)]);
        return handled;
    }

private:
    struct State {
        QElapsedTimer clock;
        std::vector<qint64> sentAt;
        std::vector<double> sentAtMachineMs;
        std::vector<double> roundTrips;
        bool asking = false;
    };
    QWebEnginePage* m_page;
    std::shared_ptr<State> m_state;
};

// What each key cost: the host's main thread and the page renderer's, over
// the 80 ms that key has to itself; the content reports that reached the host
// during each key's time.
struct Keys {
    std::vector<double> host;
    std::vector<double> renderer;
    std::vector<int> reports;
    std::vector<double> roundTrips;
    // Until the page handled each key, without the wait of the host's question.
    std::vector<double> handled;
    double longestGap = 0;
    int gapsOver16 = 0;

    int reportCount() const { return std::accumulate(reports.begin(), reports.end(), 0); }
    double rendererMean() const
    {
        return renderer.empty() ? 0 : std::accumulate(renderer.begin(), renderer.end(), 0.0) / double(renderer.size());
    }
    // What one report costs the renderer beyond a key: its work falls in the
    // key's time in which it arrived or in the one before.
    double rendererPerReport() const;
};

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double worst(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

double Keys::rendererPerReport() const
{
    const double key = median(renderer);
    double beyond = 0;
    int counted = 0;
    for (size_t i = 1; i < renderer.size(); ++i) {
        if (reports[i] > 0) {
            beyond += renderer[i] + renderer[i - 1] - 2 * key;
            ++counted;
        }
    }
    return counted ? beyond / counted : 0;
}

double rendererMs(qint64 pid)
{
    return SchedulerCpu::of(pid).value_or(SchedulerCpu::ProcessTimes{}).mainThread;
}

// Types keys into the editor at a writer's pace with the event loop running
// between them, as it does for a writer; with no target, only lets the same
// time pass (what the host and the page spend while nobody types).
Keys typeKeys(QWidget* target, QWebEnginePage* page, const ReportCount& reports, int count = typedKeys)
{
    const qint64 rendererPid = page->renderProcessPid();
    KeyRoundTrips roundTrips(page);
    const std::function<void()> poll = [&] {
        reports();
        roundTrips.poll();
    };
    Keys keys;
    MainLoopGapMeter gaps;
    gaps.start();
    QElapsedTimer clock;
    clock.start();
    double host = CpuClock::threadMs();
    double renderer = rendererMs(rendererPid);
    int reported = reports();
    for (int i = 0; i < count; ++i) {
        if (target) {
            roundTrips.sent();
            QTest::keyClick(target, i % 2 == 0 ? Qt::Key_Space : Qt::Key_A, Qt::NoModifier);
        }
        runLoopUntil(clock, qint64(i + 1) * keyIntervalMs, poll);
        const double hostNow = CpuClock::threadMs();
        const double rendererNow = rendererMs(rendererPid);
        const int reportedNow = reports();
        keys.host.push_back(hostNow - host);
        keys.renderer.push_back(rendererNow - renderer);
        keys.reports.push_back(reportedNow - reported);
        host = hostNow;
        renderer = rendererNow;
        reported = reportedNow;
    }
    gaps.stop();
    keys.longestGap = gaps.longestGapMs();
    keys.gapsOver16 = gaps.gapsOver(16);
    keys.roundTrips = roundTrips.finish(30000);
    if (target)
        keys.handled = roundTrips.handledInPage();
    return keys;
}

// One turn at 200,000 words: the first 10 s of keys, the keys after, and the
// memory of the engine's processes after them, the page's renderer apart.
struct Turn {
    Keys first;
    Keys typing;
    double rendererPssMb = 0;
    QList<EngineMemory::Process> engine;
    double textWalkMs = 0;
};

// The renderers of the pages before are gone: the engine's processes left
// are what the next page uses and what it starts for itself.
void waitForEarlierRenderers()
{
    const auto renderers = [] {
        int count = 0;
        for (const EngineMemory::Process& process : EngineMemory::processes())
            count += process.kind == u"renderer"_s;
        return count;
    };
    if (!EventLoopWait::until([&] { return renderers() == 0; }, 20000))
        std::printf("  (%d renderers of earlier pages still alive, counted with this page's)\n", renderers());
}

// The memory of every process of the engine alive now, which is what the
// page on screen uses, printed one by one.
void measureMemory(Turn& turn, qint64 rendererPid)
{
    turn.engine = EngineMemory::processes();
    // The host: the window's process, with the engine's browser side, its
    // GPU and network service, which a writer's memory holds as well.
    turn.engine.prepend({QCoreApplication::applicationPid(), u"host (the window, the engine's browser side)"_s,
                         EngineMemory::pssMb(QCoreApplication::applicationPid())});
    turn.rendererPssMb = 0;
    for (const EngineMemory::Process& process : turn.engine)
        if (process.pid == rendererPid)
            turn.rendererPssMb = process.pssMb;
    std::printf("  memory (PSS) of every process, the host's and the web engine's: %.1f MB in all; the page's renderer %.1f MB\n",
                EngineMemory::totalMb(turn.engine), turn.rendererPssMb);
    for (const EngineMemory::Process& process : turn.engine)
        std::printf("    %-45s pid %-7lld %6.1f MB\n", qPrintable(process.kind), process.pid, process.pssMb);
}

// The engine's own walk of the whole text of the editable element, which it
// makes at each key to hand the input method the text around the caret (the
// text of the whole element, as the input method's surrounding text shows):
// the time of one such walk in the page (the plain text of a selection of
// everything, the median of five), beside the characters the input method
// holds. A page pays it at every key whatever it does; blocks whose layout
// the engine skips are left out of it. The caret goes back where it was.
void measureTextWalk(Turn& turn, QWebEnginePage* page, QWidget* keys)
{
    const QString walk = evaluate(page, uR"JS((function () {
  const root = document.querySelector('[contenteditable="true"]');
  const selection = getSelection();
  const caret = selection.rangeCount ? selection.getRangeAt(0).cloneRange() : null;
  const times = [];
  let length = 0;
  for (let i = 0; i < 5; i++) {
    selection.selectAllChildren(root);
    const start = performance.now();
    length = selection.toString().length;
    times.push(performance.now() - start);
  }
  selection.removeAllRanges();
  if (caret) selection.addRange(caret);
  times.sort((a, b) => a - b);
  return times[2] + ' ' + length;
})())JS"_s).toString();
    turn.textWalkMs = walk.section(u' ', 0, 0).toDouble();
    std::printf("  the engine's walk of the text at each key: %.1f ms over %s characters; the input method holds %lld\n",
                turn.textWalkMs, qPrintable(walk.section(u' ', 1, 1)),
                static_cast<long long>(keys->inputMethodQuery(Qt::ImSurroundingText).toString().size()));
}

// The declarations that make the editor lay out its text as it does: its
// white-space handling (as the editor library sets it), font and width, read
// from the text element of an editor page.
QString editorTextStyle(QWebEnginePage* page)
{
    return evaluate(page, uR"JS((function () {
  const style = getComputedStyle(document.querySelector('.ProseMirror'));
  return ['white-space', 'overflow-wrap', 'word-break', 'font-family', 'font-size', 'line-height',
          'font-variant-ligatures', 'font-feature-settings', 'max-width']
    .map((name) => name + ': ' + style.getPropertyValue(name)).join('; ');
})())JS"_s).toString();
}

void printFirstKeys(const Keys& first)
{
    std::printf("  the first %.0f s after the sheet opened, %d keys: worst key round trip %.1f ms (median %.1f), "
                "renderer worst %.1f ms per key (median %.1f), %d content reports\n",
                firstKeys * keyIntervalMs / 1000.0, firstKeys, worst(first.roundTrips), median(first.roundTrips),
                worst(first.renderer), median(first.renderer), first.reportCount());
    std::printf("    each key handled in the page: worst %.1f ms (median %.1f) after it was sent\n",
                worst(first.handled), median(first.handled));
}

// Counts the content reports that reach a bridge: each replaces the text the
// bridge holds with a new one.
class BridgeReports {
public:
    explicit BridgeReports(const TiptapBridge& bridge) : m_bridge(bridge), m_last(bridge.latestHtml()) {}

    int operator()()
    {
        const QString now = m_bridge.latestHtml();
        if (now.constData() != m_last.constData()) {
            m_last = now;
            ++m_count;
        }
        return m_count;
    }

private:
    const TiptapBridge& m_bridge;
    QString m_last;
    int m_count = 0;
};

void printKeys(const Keys& typing, const Keys& idle, bool typed)
{
    std::printf("  per key, %d keys %d ms apart (%.1f s)%s:\n", typedKeys, keyIntervalMs,
                typedKeys * keyIntervalMs / 1000.0, typed ? "" : " (the keys did not reach the editor)");
    std::printf("    page renderer main thread: median %.1f ms, mean %.1f ms with the content reports, worst %.1f ms "
                "(idle %.1f)\n",
                median(typing.renderer), typing.rendererMean(), worst(typing.renderer), median(idle.renderer));
    std::printf("    content reports from the page while typing: %d, each %.1f ms of the renderer beyond a key\n",
                typing.reportCount(), typing.rendererPerReport());
    std::printf("    host main thread: median %.2f ms, worst %.2f ms (idle %.2f)\n", median(typing.host),
                worst(typing.host), median(idle.host));
    std::printf("    host main loop: longest stall %.1f ms, %d over 16 ms (idle: longest %.1f ms)\n", typing.longestGap,
                typing.gapsOver16, idle.longestGap);
    std::printf("    key round trip: median %.1f ms, slowest %.1f ms\n", median(typing.roundTrips),
                worst(typing.roundTrips));
    std::printf("    key handled in the page: median %.1f ms, slowest %.1f ms after it was sent\n",
                median(typing.handled), worst(typing.handled));
}

// What one content report costs the page's renderer (its main thread): a
// flush after a key, whose report is waiting, against a flush with nothing
// waiting, taken in turns.
void printReportCost(TiptapBridge& bridge, QWidget* keys, QWebEnginePage* page)
{
    constexpr int rounds = 10;
    const qint64 pid = page->renderProcessPid();
    std::vector<double> withReport;
    std::vector<double> without;
    const auto flushCost = [&] {
        const double before = rendererMs(pid);
        flushAndWait(bridge, timeoutMs);
        return rendererMs(pid) - before;
    };
    for (int round = 0; round < rounds; ++round) {
        flushAndWait(bridge, timeoutMs);
        without.push_back(flushCost());
        evaluate(page, QString::fromLatin1(keyCounter));
        QTest::keyClick(keys, Qt::Key_A, Qt::NoModifier);
        EventLoopWait::until([&] { return evaluate(page, u"window.__keysHandled"_s).toInt() >= 1; }, timeoutMs);
        withReport.push_back(flushCost());
    }
    std::printf("  one content report in the page: %.1f ms of the renderer (median of %d; worst %.1f), "
                "a flush with nothing waiting %.1f ms\n",
                median(withReport) - median(without), rounds, worst(withReport) - median(without), median(without));
}

// One content report as the host receives it: the web channel's message
// text, read once by the channel, then handed to the bridge. The older form
// carried the body as text inside that message, read a second time, with the
// document JSON as an object that the bridge wrote out again.
void receiveWire(TiptapBridge& bridge, const QByteArray& wire, bool olderForm)
{
    const QJsonObject message = QJsonDocument::fromJson(wire).object();
    const QJsonValue argument = message.value(u"args"_s).toArray().at(1);
    if (olderForm) {
        if (const auto body = ScriptMessageBody::decode(argument.toString()))
            bridge.receive(u"tiptap"_s, *body);
    } else {
        bridge.receive(u"tiptap"_s, argument);
    }
}

QByteArray wireOf(const QJsonValue& body)
{
    const QJsonObject message{{u"type"_s, 6}, {u"object"_s, u"receiver"_s}, {u"method"_s, 0},
                              {u"args"_s, QJsonArray{u"tiptap"_s, body}}, {u"id"_s, 1}};
    return QJsonDocument(message).toJson(QJsonDocument::Compact);
}

void compareReports(const QString& html, const QString& json)
{
    QJsonObject report{{u"type"_s, u"contentChanged"_s}, {u"sheetId"_s, u"S"_s}, {u"html"_s, html}};
    QJsonObject older = report;
    older.insert(u"json"_s, QJsonDocument::fromJson(json.toUtf8()).object());
    report.insert(u"json"_s, json);
    report.insert(u"report"_s, 1);
    const QByteArray olderWire =
        wireOf(QString::fromUtf8(QJsonDocument(QJsonArray{older}).toJson(QJsonDocument::Compact)));
    const QByteArray wire = wireOf(report);
    // The report after a key in the middle of the sheet: an edit of each text.
    const auto keyTyped = [](const QString& text) {
        return QJsonObject{{u"from"_s, text.size() / 2}, {u"to"_s, text.size() / 2}, {u"text"_s, u"a"_s}};
    };
    const QByteArray editWire = wireOf(QJsonObject{{u"type"_s, u"contentChanged"_s}, {u"sheetId"_s, u"S"_s},
                                                   {u"report"_s, 2}, {u"base"_s, 1}, {u"htmlEdit"_s, keyTyped(html)},
                                                   {u"jsonEdit"_s, keyTyped(json)}});

    TiptapBridge bridge;
    bridge.loadContent(QString(), u"S"_s);
    Span ours, baseline, edit;
    for (int round = 0; round < reportRounds; ++round) {
        const Span b = CpuClock::measure([&] { receiveWire(bridge, olderWire, true); });
        const Span o = CpuClock::measure([&] { receiveWire(bridge, wire, false); });
        // The texts are held elsewhere too, as a save holds them: the edit
        // copies them before it changes them.
        const QString heldHtml = bridge.latestHtml();
        const QString heldJson = bridge.latestJson();
        const Span e = CpuClock::measure([&] { receiveWire(bridge, editWire, false); });
        if (bridge.latestHtml().size() != html.size() + 1)
            std::printf("  the edit report was not applied\n");
        baseline.cpu += b.cpu;
        baseline.wall += b.wall;
        ours.cpu += o.cpu;
        ours.wall += o.wall;
        edit.cpu += e.cpu;
        edit.wall += e.wall;
    }
    std::printf("  one content report on the host: %.2f ms CPU / %.2f ms wall as the edit of a key, "
                "%.2f / %.2f whole (older form %.2f / %.2f)\n",
                edit.cpu / reportRounds, edit.wall / reportRounds, ours.cpu / reportRounds, ours.wall / reportRounds,
                baseline.cpu / reportRounds, baseline.wall / reportRounds);
}

// A save as the pane makes it, until any work it handed to other threads has
// come back.
Span saveOnce(EditorPane& pane, const QString& html, const QString& json)
{
    return CpuClock::measure([&] {
        pane.handleContentChanged(html, json);
        EventLoopWait::until([&] { return !pane.isSaving(); }, timeoutMs);
    });
}

// The keys' figures on our editor, or nothing when the page did not show the sheet.
std::optional<Turn> measure(int words, const ProjectPtr& project, EditorView::Environment environment,
                            QString* textStyle = nullptr)
{
    static int sheetsMade = 0;
    const QString html = sheetOfWords(words);
    const SheetPtr sheet =
        SheetRef::create({.id = QUuid::createUuid(), .title = u"Long"_s,
                          .fileName = u"Long %1 (%2).html"_s.arg(words).arg(++sheetsMade), .wordCount = words});
    if (!writeSheetFiles(*sheet, *project, html, QString()))
        std::printf("could not write the sheet\n");
    project->appendItem(BinderItem(sheet));

    waitForEarlierRenderers();
    QElapsedTimer timer;
    timer.start();
    auto view = std::make_unique<EditorView>(sheet, project, environment);
    view->resize(1000, 800);
    view->show();
    TiptapBridge* bridge = view->webView()->bridge();
    const bool ready = EventLoopWait::until([bridge] { return bridge->isEditorReady(); }, timeoutMs);
    const double toReady = milliseconds(timer);
    EditorPane& pane = view->pane();
    const bool shown = EventLoopWait::until([&] { return pane.stats().words == words; }, timeoutMs);
    const double toContent = milliseconds(timer);
    if (!ready || !shown) {
        std::printf("%d words: the page did not show the sheet\n", words);
        return std::nullopt;
    }
    std::printf("%7d words (%.1f MB of HTML): ready %.0f ms, text shown %.0f ms\n", words,
                double(html.toUtf8().size()) / 1e6, toReady, toContent);
    if (textStyle)
        *textStyle = editorTextStyle(view->webView()->page());
    Turn turn;
    if (words >= 200000) {
        waitForEditorFocus(view->webView()->page(), timeoutMs);
        BridgeReports firstReports(*bridge);
        turn.first = typeKeys(view->webView()->focusProxy(), view->webView()->page(), firstReports, firstKeys);
        printFirstKeys(turn.first);
    }

    LateAnswer<QString> reported;
    bridge->requestContent([receive = reported.receiver()](const QString&, const QString& j) { receive(j); });
    reported.waitFor(timeoutMs);
    const QString json = reported.value().value_or(QString());
    compareReports(html, json);

    // Typing: the keys end before the debounced save, which is counted apart.
    waitForEditorFocus(view->webView()->page(), timeoutMs);
    QWebEnginePage* page = view->webView()->page();
    BridgeReports reports(*bridge);
    const Keys idle = typeKeys(nullptr, page, reports);
    const qint64 before = pane.stats().words;
    const Keys typing = typeKeys(view->webView()->focusProxy(), page, reports);
    const bool typed = EventLoopWait::until([&] { return pane.stats().words > before; }, timeoutMs);
    printKeys(typing, idle, typed);
    turn.typing = typing;
    measureMemory(turn, page->renderProcessPid());
    measureTextWalk(turn, page, view->webView()->focusProxy());
    printReportCost(*bridge, view->webView()->focusProxy(), page);
    EventLoopWait::until([&] { return !bridge->hasPendingChange() && !pane.isSaving(); }, timeoutMs);

    const QString edited = html.chopped(4) + u" more</p>"_s;
    const Span firstSave = saveOnce(pane, edited, json);  // writes an automatic snapshot too
    const Span laterSave = saveOnce(pane, edited + u"<p>again</p>"_s, json);
    std::printf("  one save on the main thread: %.1f ms CPU / %.1f ms wall with its snapshot, "
                "%.1f ms CPU / %.1f ms wall without\n",
                firstSave.cpu, firstSave.wall, laterSave.cpu, laterSave.wall);
    std::fflush(stdout);
    return turn;
}

// The same keys into a bare editable page of the same text.
std::optional<Turn> measureBarePage(int words, const BareEditablePage::Layout& layout)
{
    waitForEarlierRenderers();
    QTemporaryDir folder;
    BareEditablePage page(sheetOfWords(words), folder, layout);
    page.resize(1000, 800);
    page.show();
    if (!page.waitUntilEditable(timeoutMs)) {
        std::printf("%d words: the bare page did not load\n", words);
        return std::nullopt;
    }
    std::printf("%7d words in a bare editable page %s:\n", words,
                layout.skipsBlocksOutOfSight ? "that skips blocks out of sight" : "that lays out every block");
    const ReportCount reports = [&page] { return page.reportsReceived(); };
    Turn turn;
    turn.first = typeKeys(page.focusProxy(), page.page(), reports, firstKeys);
    printFirstKeys(turn.first);
    const Keys idle = typeKeys(nullptr, page.page(), reports);
    const Keys typing = typeKeys(page.focusProxy(), page.page(), reports);
    const bool typed = EventLoopWait::until([&] { return page.reportsReceived() > 0; }, timeoutMs);
    printKeys(typing, idle, typed);
    turn.typing = typing;
    measureMemory(turn, page.page()->renderProcessPid());
    measureTextWalk(turn, page.page(), page.focusProxy());
    std::fflush(stdout);
    return turn;
}

// The turns of one page at 200,000 words, and its name in the figures.
struct PageTurns {
    const char* name;
    std::vector<Turn> turns;
};

// The median over a page's turns of one figure of its keys.
double medianOf(const PageTurns& page, const std::function<double(const Keys&)>& figure, bool firstKeys = false)
{
    std::vector<double> values;
    for (const Turn& turn : page.turns)
        values.push_back(figure(firstKeys ? turn.first : turn.typing));
    return median(values);
}

double ratio(double a, double b)
{
    return b > 0 ? a / b : 0;
}

// A page's memory by kind of process (the median of its turns' sums of
// each kind), and in all.
QMap<QString, double> memoryByKind(const PageTurns& page)
{
    QMap<QString, std::vector<double>> turns;
    for (const Turn& turn : page.turns) {
        QMap<QString, double> sums;
        for (const EngineMemory::Process& process : turn.engine)
            sums[process.kind] += process.pssMb;
        sums[u"all processes"_s] = EngineMemory::totalMb(turn.engine);
        sums[u"the page's own renderer"_s] = turn.rendererPssMb;
        for (auto it = sums.cbegin(); it != sums.cend(); ++it)
            turns[it.key()].push_back(it.value());
    }
    QMap<QString, double> medians;
    for (auto it = turns.cbegin(); it != turns.cend(); ++it)
        medians[it.key()] = median(it.value());
    return medians;
}

// The turns' medians of ours and of each bare page, side by side.
void compareTurns(const PageTurns& ours, const std::vector<PageTurns>& bare)
{
    std::vector<const PageTurns*> pages{&ours};
    for (const PageTurns& page : bare)
        pages.push_back(&page);
    const auto row = [&](const char* what, const std::function<double(const Keys&)>& figure, bool firstKeys,
                         const char* target) {
        std::printf("  %-36s", what);
        for (const PageTurns* page : pages)
            std::printf(" %13.1f", medianOf(*page, figure, firstKeys));
        const double our = medianOf(ours, figure, firstKeys);
        for (const PageTurns& page : bare)
            std::printf(" %16.2fx", ratio(our, medianOf(page, figure, firstKeys)));
        std::printf("   %s\n", target);
    };
    std::printf("200000 words, ours against the bare pages (medians of the turns; ms):\n");
    std::printf("  %-36s", "");
    for (const PageTurns* page : pages)
        std::printf(" %13s", page->name);
    for (const PageTurns& page : bare)
        std::printf(" %17s", (u"ours/"_s + QString::fromLatin1(page.name)).toLatin1().constData());
    std::printf("   target\n");
    std::printf("  %-36s", "turns");
    for (const PageTurns* page : pages)
        std::printf(" %13zu", page->turns.size());
    std::printf("\n");
    const auto rendererMedian = [](const Keys& keys) { return median(keys.renderer); };
    const auto rendererMean = [](const Keys& keys) { return keys.rendererMean(); };
    const auto rendererWorst = [](const Keys& keys) { return worst(keys.renderer); };
    const auto roundTripMedian = [](const Keys& keys) { return median(keys.roundTrips); };
    const auto roundTripWorst = [](const Keys& keys) { return worst(keys.roundTrips); };
    row("renderer per key: median", rendererMedian, false, "1.2x");
    row("  mean, with the content reports", rendererMean, false, "1.2x");
    row("  worst", rendererWorst, false, "");
    row("key round trip: median", roundTripMedian, false, "");
    row("  slowest", roundTripWorst, false, "near 1x");
    row("key handled in the page: median", [](const Keys& keys) { return median(keys.handled); }, false, "");
    row("  slowest", [](const Keys& keys) { return worst(keys.handled); }, false, "");
    std::printf("  the first %.0f s after opening:\n", firstKeys * keyIntervalMs / 1000.0);
    row("  worst key round trip", roundTripWorst, true, "2x");
    row("  worst key handled in the page", [](const Keys& keys) { return worst(keys.handled); }, true, "");
    row("  renderer's worst key", rendererWorst, true, "");
    {
        // Not a figure of the keys: each page's own.
        const auto walkOf = [](const PageTurns& page) {
            std::vector<double> values;
            for (const Turn& turn : page.turns)
                values.push_back(turn.textWalkMs);
            return median(values);
        };
        std::printf("  %-36s", "the engine's text walk at each key");
        for (const PageTurns* page : pages)
            std::printf(" %13.1f", walkOf(*page));
        for (const PageTurns& page : bare)
            std::printf(" %16.2fx", ratio(walkOf(ours), walkOf(page)));
        std::printf("\n");
    }
    std::printf("  memory (PSS, MB) of every process, the host's and the web engine's:\n");
    std::vector<QMap<QString, double>> memory;
    QStringList kinds;
    for (const PageTurns* page : pages) {
        memory.push_back(memoryByKind(*page));
        for (const QString& kind : memory.back().keys())
            if (!kinds.contains(kind) && kind != u"all processes"_s && kind != u"the page's own renderer"_s)
                kinds.append(kind);
    }
    kinds.sort();
    kinds.append(u"all processes"_s);
    kinds.append(u"the page's own renderer"_s);
    for (const QString& kind : kinds) {
        std::printf("  %-36s", qPrintable(u"  "_s + kind.left(34)));
        for (const QMap<QString, double>& figures : memory)
            std::printf(" %13.1f", figures.value(kind));
        for (size_t page = 1; page < memory.size(); ++page)
            std::printf(" %16.2fx", ratio(memory.front().value(kind), memory[page].value(kind)));
        std::printf("   %s\n", kind == u"all processes"_s ? "1.5x" : "");
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    // With --window, in real windows on a private X server, where the
    // engine draws with the GPU as a writer's desktop has it (or the X
    // server's software GL); otherwise on the platform the environment gives.
    const bool inWindow = std::any_of(argv + 1, argv + argc, [](const char* argument) {
        return std::strcmp(argument, "--window") == 0;
    });
    if (inWindow) {
        if (const QString problem = VirtualDisplay::start(); !problem.isEmpty()) {
            std::fprintf(stderr, "no X server for --window: %s\n", qPrintable(problem));
            return 1;
        }
    }
    EditorWebRuntime::prepareProcess();
    QApplication app(argc, argv);
    std::printf("on the %s platform%s\n", qPrintable(QGuiApplication::platformName()),
                inWindow ? ", in real windows on a private X server" : "");
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(u"defaults.json"_s));
    UserDefaults::setStandard(&defaults);
    defaults.setValue(u"auto_name_sheets"_s, false);
    EditorController controller;
    EditorSettings settings;
    // The library's other sheets are only in their project's list: each save writes the list whole.
    const auto makeProject = [&folder](const QString& name, int sheets) {
        const QString projectFolder = folder.filePath(u"Library/"_s + name);
        QDir().mkpath(projectFolder + u"/sheets"_s);
        const ProjectPtr project = ProjectDoc::create({.id = QUuid::createUuid(), .folderURL = projectFolder,
                                                       .title = name, .statuses = defaultStatuses()});
        for (int i = 0; i < sheets; ++i)
            project->appendItem(BinderItem(SheetRef::create({.id = QUuid::createUuid(),
                                                              .title = u"Sheet %1"_s.arg(i),
                                                              .fileName = u"Sheet %1.html"_s.arg(i),
                                                              .wordCount = 800})));
        return project;
    };
    const ProjectPtr project = makeProject(u"Bench"_s, librarySheets);
    const ProjectPtr smallerProject = makeProject(u"Smaller"_s, smallerProjectSheets);

    {
        // The web engine starts with the first view; that cost is not the sheet's.
        TiptapWebView warmUp;
        warmUp.updateEditor(QString(), u"warm-up#0"_s, {});
        TiptapBridge* bridge = warmUp.bridge();
        EventLoopWait::until([bridge] { return bridge->isEditorReady(); }, timeoutMs);
    }

    EditorView::Environment environment;
    environment.controller = &controller;
    environment.settings = &settings;
    std::printf("project of %d sheets; %d keys typed %d ms apart\n", librarySheets + 1, typedKeys, keyIntervalMs);
    // The editor's white-space handling, font and width, which the bare
    // pages take on.
    BareEditablePage::Layout everyBlock;
    measure(100, project, environment, &everyBlock.textStyle);
    std::printf("  the bare pages' text: %s\n", qPrintable(everyBlock.textStyle));
    measure(10000, project, environment);
    BareEditablePage::Layout skipping = everyBlock;
    skipping.skipsBlocksOutOfSight = true;
    PageTurns ours{"ours", {}};
    std::vector<PageTurns> bare{{"every block", {}}, {"skipping", {}}};
    const std::vector<std::function<void()>> pages{
        [&] {
            if (std::optional<Turn> turn = measure(200000, project, environment))
                ours.turns.push_back(*turn);
        },
        [&] {
            if (std::optional<Turn> turn = measureBarePage(200000, everyBlock))
                bare[0].turns.push_back(*turn);
        },
        [&] {
            if (std::optional<Turn> turn = measureBarePage(200000, skipping))
                bare[1].turns.push_back(*turn);
        }};
    // Each page goes first in one turn.
    for (int turn = 0; turn < pageTurns; ++turn)
        for (size_t page = 0; page < pages.size(); ++page)
            pages[(page + size_t(turn)) % pages.size()]();
    compareTurns(ours, bare);
    std::printf("project of %d sheets\n", smallerProjectSheets + 1);
    measure(200000, smallerProject, environment);
    UserDefaults::setStandard(nullptr);
    return 0;
}
