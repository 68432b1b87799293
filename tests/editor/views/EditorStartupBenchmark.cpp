// How long the editor takes from making its web view to the page's "ready":
// the first view (which also starts the web engine) and the views after it.
#include "EditorWebRuntime.h"
#include "EventLoopWait.h"
#include "TiptapWebView.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Seconds from creating a view until its page is ready (negative: never ready).
double secondsToReady()
{
    QElapsedTimer timer;
    timer.start();
    auto view = std::make_unique<TiptapWebView>();
    view->resize(800, 600);
    view->show();
    view->updateEditor(QStringLiteral("<p>Benchmark</p>"), QStringLiteral("bench#0"), {});
    TiptapBridge* bridge = view->bridge();
    if (!EventLoopWait::until([bridge] { return bridge->isEditorReady(); }, 60000))
        return -1;
    return double(timer.nsecsElapsed()) / 1e9;
}

void measure(benchmark::State& state)
{
    for (auto _ : state) {
        const double seconds = secondsToReady();
        if (seconds < 0) {
            state.SkipWithError("the editor page never became ready");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_FirstEditorToReady(benchmark::State& state)
{
    measure(state);
}
BENCHMARK(BM_FirstEditorToReady)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LaterEditorToReady(benchmark::State& state)
{
    measure(state);
}
BENCHMARK(BM_LaterEditorToReady)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    EditorWebRuntime::prepareProcess();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
