// The export dialog's live preview on 200,000 words: twenty characters typed
// into the manuscript title 50 ms apart, then ten switches of style and
// paper, with a 1 ms timer on the main thread. Prints the longest stall, the
// loads the preview started and the time from the last change to its page,
// beside a bare web view loading that final page once from the same server.
#include "EditorWebRuntime.h"
#include "EventLoopWait.h"
#include "ExportBodyText.h"
#include "ExportPreviewPane.h"
#include "ExportSheet.h"
#include "GeneratedPage.h"
#include "HTMLPreview.h"
#include "MainLoopGapMeter.h"
#include "UserDefaults.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

#include <cstdio>

namespace {

// Waits in a nested event loop, so timers, key handling and the web view's messages go on being
// served. A plain sleep would block the main thread and show up as a stall of its own.
void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Gives the milliseconds from handing over the page to loadFinished. The view is built, sized and
// shown before the timer starts, so only the load is timed. The outcome of the wait is not looked
// at, so a load that never ends yields roughly the timeout.
double bareLoad(const QString& html, QSize size, double zoom)
{
    QWebEngineView view;
    auto* page = new GeneratedPage(&view);
    view.setPage(page);
    view.resize(size);
    view.setZoomFactor(zoom);
    view.show();
    bool loaded = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, [&] { loaded = true; });
    QElapsedTimer timer;
    timer.start();
    page->show(html);
    EventLoopWait::until([&] { return loaded; }, 600000);
    return timer.elapsed();
}

}  // namespace

int main(int argc, char** argv)
{
    // Comes before the QApplication because Qt WebEngine takes process-wide setup only before the
    // application object exists.
    EditorWebRuntime::prepareProcess();
    QApplication app(argc, argv);
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(QStringLiteral("defaults.json")));
    // Contact and style go into the temporary defaults before the sheet is built on them, so it
    // opens on the manuscript page and the user's own settings stay out of the run.
    ManuscriptContact::save({QStringLiteral("Ann Lee"), QStringLiteral("1 Quay Street"), {}, {}}, defaults);
    ExportOptions stored;
    stored.style = ExportStyle::manuscript;
    stored.save(defaults);

    const ExportRequest request{QUuid::createUuid(), QStringLiteral("Night Train"), exportBodyOfWords(200'000),
                                std::nullopt, 500, std::nullopt, {}};
    ExportSheet sheet(request, nullptr, defaults, {});
    sheet.show();
    ExportDialogModel& model = sheet.model();
    ExportPreviewModel& preview = sheet.previewModel();

    // Settled: the body parsed and the manuscript page shown.
    EventLoopWait::until([&] { return model.manuscriptBody() && !preview.isBuilding() && sheet.previewPane().htmlPreview(); },
                         600000);
    HTMLPreview* view = sheet.previewPane().htmlPreview();
    int started = 0;
    int finished = 0;
    QObject::connect(view, &QWebEngineView::loadStarted, [&] { ++started; });
    QObject::connect(view, &QWebEngineView::loadFinished, [&] { ++finished; });
    EventLoopWait::until([&] { return finished >= 1; }, 600000);
    // Lets a late load end before both counters go back to zero; otherwise it would be counted
    // among the changes.
    spin(500);
    started = finished = 0;

    QLineEdit* title = nullptr;
    for (QLineEdit* field : sheet.findChildren<QLineEdit*>()) {
        if (field->text() == request.title)
            title = field;
    }
    if (!title) {
        std::printf("no manuscript title field\n");
        return 1;
    }

    MainLoopGapMeter stalls;
    stalls.start();
    int changes = 0;
    title->setFocus();
    // Puts the caret at the end with nothing selected, so the typed letters extend the title
    // instead of replacing it.
    title->end(false);
    for (int i = 0; i < 20; ++i, ++changes) {
        QTest::keyClick(title, char('a' + i % 26));
        spin(50);
    }
    const QList<ExportStyle> styles{ExportStyle::novel, ExportStyle::academica, ExportStyle::business,
                                    ExportStyle::swissKnife, ExportStyle::manuscript};
    QElapsedTimer sinceLast;
    // Even rounds take the next style and odd rounds flip the paper: i = 0 gives novel, i = 1 the
    // other paper, i = 8 manuscript. The last change, i = 9, is thus a paper flip on the
    // manuscript page.
    for (int i = 0; i < 10; ++i, ++changes) {
        ExportOptions options = model.options();
        if (i % 2 == 0)
            options.style = styles[i / 2];
        else
            options.paper = options.paper == PaperSize::a4 ? PaperSize::letter : PaperSize::a4;
        model.setOptions(options);
        // Restarted after each change, so after the loop it counts from the last one. That round
        // skips the pause to keep it out of the measured time.
        sinceLast.start();
        if (i < 9)
            spin(50);
    }
    const int finishedBefore = finished;
    // An idle builder is not enough, as its page may still be loading. One more load must have
    // finished, and as many must have finished as started.
    EventLoopWait::until([&] { return !preview.isBuilding() && finished > finishedBefore && finished >= started; },
                         600000);
    const double lastPage = sinceLast.elapsed();
    stalls.stop();
    const double longestStall = stalls.longestGapMs();

    // The bare views get the preview's size and zoom, so both sides lay out the same page.
    const double zoom = view->zoomFactor();
    // The better of two, the first paying for a new view.
    const double bare = std::min(bareLoad(preview.content()->text, view->size(), zoom),
                                 bareLoad(preview.content()->text, view->size(), zoom));
    std::printf("%.1f MB final page, %d changes\n", preview.content()->text.toUtf8().size() / 1e6, changes);
    std::printf("longest main-thread stall %6.1f ms   target <= 30 ms\n", longestStall);
    std::printf("loads started             %6d      target < %d changes\n", started, changes);
    std::printf("last change to its page   %6.0f ms\n", lastPage);
    std::printf("bare web view load        %6.0f ms   ratio %.2fx; target <= 2x; longest stall %.1f ms\n", bare,
                lastPage / bare, longestStall);
    return 0;
}
