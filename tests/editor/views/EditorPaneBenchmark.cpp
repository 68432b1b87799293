// The editor on a long sheet in a project of 10,000 sheets, and on one in a
// project of 500: how long the pane takes to open it; for keys typed 80 ms
// apart, the page's renderer time per key (its main thread, from the
// scheduler's statistics), the host main thread's time per key (median and
// worst) and the main loop's longest stall; what each save costs, and what
// one content report costs the host today against the form the page used to
// send (both measured in the same run, interleaved). A sheet of 100 words
// comes first: what a key costs there is the web engine's own handling of a
// key and of the frame it draws, below which no sheet can go.
// Targets at 200,000 words: renderer <= 16 ms per key (median), host worst
// key <= 16 ms, no main-loop stall over 50 ms; at 10,000 words renderer <= 8 ms.
// Prints its figures; not run by CTest.
#include "CpuClock.h"
#include "EditorController.h"
#include "EditorPageProbe.h"
#include "EditorSettings.h"
#include "EditorView.h"
#include "EditorWebRuntime.h"
#include "EventLoopWait.h"
#include "MainLoopGapMeter.h"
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
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int timeoutMs = 600000;
constexpr int librarySheets = 10000;
constexpr int smallerProjectSheets = 500;
constexpr int typedKeys = 40;
constexpr int keyIntervalMs = 80;
constexpr int reportRounds = 15;

// Paragraphs of 100 words of prose each.
QString sheetOfWords(int words)
{
    static const QStringList prose = QString(u"the rain had stopped by the time she reached the harbour and the "
                                             "boats were coming in one by one with their lamps still lit"_s)
                                         .split(u' ');
    QString html;
    html.reserve(words * 7);
    for (int i = 0; i < words; ++i) {
        if (i % 100 == 0)
            html += i == 0 ? u"<p>"_s : u"</p><p>"_s;
        else
            html += u' ';
        html += prose[i % prose.size()];
    }
    return html + u"</p>"_s;
}

double milliseconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

using CpuClock::Span;

// Runs the event loop until the clock has passed the given time.
void runLoopUntil(const QElapsedTimer& clock, qint64 ms)
{
    EventLoopWait::until([&] { return clock.elapsed() >= ms; }, int(std::max<qint64>(ms - clock.elapsed(), 0)) + 1000);
}

// What each key cost: the host's main thread and the page renderer's, over
// the 80 ms that key has to itself.
struct Keys {
    std::vector<double> host;
    std::vector<double> renderer;
    double longestGap = 0;
    int gapsOver16 = 0;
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

double rendererMs(qint64 pid)
{
    return SchedulerCpu::of(pid).value_or(SchedulerCpu::ProcessTimes{}).mainThread;
}

// Types keys into the editor at a writer's pace with the event loop running
// between them, as it does for a writer; with no target, only lets the same
// time pass (what the host and the page spend while nobody types).
Keys typeKeys(QWidget* target, qint64 rendererPid)
{
    Keys keys;
    MainLoopGapMeter gaps;
    gaps.start();
    QElapsedTimer clock;
    clock.start();
    double host = CpuClock::threadMs();
    double renderer = rendererMs(rendererPid);
    for (int i = 0; i < typedKeys; ++i) {
        if (target)
            QTest::keyClick(target, i % 2 == 0 ? Qt::Key_Space : Qt::Key_A, Qt::NoModifier);
        runLoopUntil(clock, qint64(i + 1) * keyIntervalMs);
        const double hostNow = CpuClock::threadMs();
        const double rendererNow = rendererMs(rendererPid);
        keys.host.push_back(hostNow - host);
        keys.renderer.push_back(rendererNow - renderer);
        host = hostNow;
        renderer = rendererNow;
    }
    gaps.stop();
    keys.longestGap = gaps.longestGapMs();
    keys.gapsOver16 = gaps.gapsOver(16);
    return keys;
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
    const QByteArray olderWire =
        wireOf(QString::fromUtf8(QJsonDocument(QJsonArray{older}).toJson(QJsonDocument::Compact)));
    const QByteArray wire = wireOf(report);

    TiptapBridge bridge;
    bridge.loadContent(QString(), u"S"_s);
    Span ours, baseline;
    for (int round = 0; round < reportRounds; ++round) {
        const Span b = CpuClock::measure([&] { receiveWire(bridge, olderWire, true); });
        const Span o = CpuClock::measure([&] { receiveWire(bridge, wire, false); });
        baseline.cpu += b.cpu;
        baseline.wall += b.wall;
        ours.cpu += o.cpu;
        ours.wall += o.wall;
    }
    std::printf("  one content report on the host: %.2f ms CPU / %.2f ms wall (older form %.2f / %.2f)\n",
                ours.cpu / reportRounds, ours.wall / reportRounds, baseline.cpu / reportRounds,
                baseline.wall / reportRounds);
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

void measure(int words, const ProjectPtr& project, EditorView::Environment environment)
{
    const QString html = sheetOfWords(words);
    const SheetPtr sheet = SheetRef::create(
        {.id = QUuid::createUuid(), .title = u"Long"_s, .fileName = u"Long %1.html"_s.arg(words), .wordCount = words});
    if (!writeSheetFiles(*sheet, *project, html, QString()))
        std::printf("could not write the sheet\n");
    project->appendItem(BinderItem(sheet));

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
        return;
    }
    std::printf("%7d words (%.1f MB of HTML): ready %.0f ms, text shown %.0f ms\n", words,
                double(html.toUtf8().size()) / 1e6, toReady, toContent);

    LateAnswer<QString> reported;
    bridge->requestContent([receive = reported.receiver()](const QString&, const QString& j) { receive(j); });
    reported.waitFor(timeoutMs);
    const QString json = reported.value().value_or(QString());
    compareReports(html, json);

    // Typing: the keys end before the debounced save, which is counted apart.
    waitForEditorFocus(view->webView()->page(), timeoutMs);
    const qint64 rendererPid = view->webView()->page()->renderProcessPid();
    const Keys idle = typeKeys(nullptr, rendererPid);
    const qint64 before = pane.stats().words;
    const Keys typing = typeKeys(view->webView()->focusProxy(), rendererPid);
    const bool typed = EventLoopWait::until([&] { return pane.stats().words > before; }, timeoutMs);
    std::printf("  per key, %d keys %d ms apart%s:\n", typedKeys, keyIntervalMs,
                typed ? "" : " (the keys did not reach the editor)");
    std::printf("    page renderer main thread: median %.1f ms, worst %.1f ms (idle %.1f)\n", median(typing.renderer),
                worst(typing.renderer), median(idle.renderer));
    std::printf("    host main thread: median %.2f ms, worst %.2f ms (idle %.2f)\n", median(typing.host),
                worst(typing.host), median(idle.host));
    std::printf("    host main loop: longest stall %.1f ms, %d over 16 ms (idle: longest %.1f ms)\n", typing.longestGap,
                typing.gapsOver16, idle.longestGap);
    EventLoopWait::until([&] { return !bridge->hasPendingChange() && !pane.isSaving(); }, timeoutMs);

    const QString edited = html.chopped(4) + u" more</p>"_s;
    const Span firstSave = saveOnce(pane, edited, json);  // writes an automatic snapshot too
    const Span laterSave = saveOnce(pane, edited + u"<p>again</p>"_s, json);
    std::printf("  one save on the main thread: %.1f ms CPU / %.1f ms wall with its snapshot, "
                "%.1f ms CPU / %.1f ms wall without\n",
                firstSave.cpu, firstSave.wall, laterSave.cpu, laterSave.wall);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    EditorWebRuntime::prepareProcess();
    QApplication app(argc, argv);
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
    for (const int words : {100, 10000, 200000})
        measure(words, project, environment);
    std::printf("project of %d sheets\n", smallerProjectSheets + 1);
    measure(200000, smallerProject, environment);
    UserDefaults::setStandard(nullptr);
    return 0;
}
