// Times the e-book preview over a project of 500 sheets and 200,000 words:
// Reload to the first page laid out (with its page count), and a text-size
// change from 100% to 200% to the new count, beside a bare web view that
// loads the same reader page and makes the same call. The main loop's
// longest stall while the preview works is printed beside each ratio.
#include "EbookPreviewView.h"

#include "EditorWebRuntime.h"
#include "EventLoopWait.h"
#include "LateAnswer.h"
#include "ExportLibraryFixture.h"
#include "GeneratedPage.h"
#include "MainLoopGapMeter.h"
#include "UserDefaults.h"
#include "Workspace.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWebEngineSettings>

#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr int sheetCount = 500;
constexpr int wordsPerSheet = 400;

QString sheetText(int number)
{
    static const QStringList words{u"the"_s,     u"night"_s, u"train"_s,  u"rolled"_s,  u"through"_s,
                                   u"valleys"_s, u"where"_s, u"nobody"_s, u"waited"_s, u"anymore"_s};
    QString html = u"<p>Scene %1</p>"_s.arg(number);
    for (int paragraph = 0; paragraph < 5; ++paragraph) {
        html += u"<p>"_s;
        for (int i = 0; i < wordsPerSheet / 5; ++i)
            html += words[(number + paragraph * 3 + i * 7) % words.size()] + u' ';
        html += u"</p>"_s;
    }
    return html;
}

int pageCount(QWebEngineView& view)
{
    LateAnswer<QVariant> pages;
    view.page()->runJavaScript(u"window.reader ? reader.state().pages : 0"_s, pages.receiver());
    pages.waitFor(60000);
    return pages.value().value_or(QVariant(0)).toInt();
}

// Waits for the reader's page count to differ from `before`.
int waitForCount(QWebEngineView& view, int before)
{
    QElapsedTimer waited;
    waited.start();
    int pages = 0;
    while (waited.elapsed() < 600000) {
        pages = pageCount(view);
        if (pages > 1 && pages != before)
            break;
    }
    return pages;
}

// Waits for a load to finish, then for the reader to count its pages.
int waitForLoad(QWebEngineView& view, std::function<void()> load)
{
    bool loaded = false;
    const QMetaObject::Connection connection =
        QObject::connect(&view, &QWebEngineView::loadFinished, [&] { loaded = true; });
    load();
    EventLoopWait::until([&] { return loaded; }, 600000);
    QObject::disconnect(connection);
    return waitForCount(view, 0);
}

}  // namespace

int main(int argc, char** argv)
{
    EditorWebRuntime::prepareProcess();
    QApplication app(argc, argv);

    ExportLibraryFixture library;
    QList<BinderItem> groups;
    for (int group = 0; group < sheetCount / 20; ++group) {
        QList<BinderItem> sheets;
        for (int sheet = 0; sheet < 20; ++sheet)
            sheets.append(BinderItem(library.sheet(u"Sheet"_s, sheetText(group * 20 + sheet))));
        groups.append(BinderItem(library.group(u"Part %1"_s.arg(group + 1), sheets)));
    }
    const ProjectPtr novel = library.project(u"Novel"_s, groups);
    const WorkspacePtr workspace = Workspace::create(library.root());
    workspace->appendProject(novel);
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(u"defaults.json"_s));

    EbookPreviewView view(*workspace, EbookPreviewTarget{novel->id(), std::nullopt, std::nullopt}, defaults);
    view.resize(760, 980);
    view.show();
    // The book is built on a worker; the reader comes with it.
    EventLoopWait::until([&] { return view.reader() != nullptr; }, 600000);
    waitForCount(*view.reader(), 0);

    QWebEngineView bare;
    auto* barePage = new GeneratedPage(&bare);
    barePage->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    bare.setPage(barePage);
    bare.resize(760, 940);
    bare.show();
    const QString page = EbookPreview::readerPage(*view.model().book(), EpubTheme::serif, PreviewDevice::iphone, 100);

    MainLoopGapMeter stall;
    QElapsedTimer clock;
    qint64 reload = 0, resize = 0, bareLoad = 0, bareResize = 0;
    double reloadStall = 0, resizeStall = 0;
    int pages = 0, biggerPages = 0, barePages = 0, bareBiggerPages = 0;
    for (int round = 0; round < 3; ++round) {
        defaults.setValue(u"ebook_preview_text_size"_s, qint64(100));
        waitForCount(*view.reader(), biggerPages);

        stall.start();
        clock.start();
        pages = waitForLoad(*view.reader(), [&] { view.reloadAction()->trigger(); });
        const qint64 reloadTime = clock.elapsed();
        stall.stop();
        const double reloadGap = stall.longestGapMs();

        stall.start();
        clock.start();
        defaults.setValue(u"ebook_preview_text_size"_s, qint64(200));
        biggerPages = waitForCount(*view.reader(), pages);
        const qint64 resizeTime = clock.elapsed();
        stall.stop();
        const double resizeGap = stall.longestGapMs();

        clock.start();
        barePages = waitForLoad(bare, [&] { barePage->show(page); });
        const qint64 bareLoadTime = clock.elapsed();
        clock.start();
        bare.page()->runJavaScript(u"window.reader && reader.setTextSize(200)"_s);
        bareBiggerPages = waitForCount(bare, barePages);
        const qint64 bareResizeTime = clock.elapsed();

        reload = round == 0 ? reloadTime : std::min(reload, reloadTime);
        resize = round == 0 ? resizeTime : std::min(resize, resizeTime);
        reloadStall = std::max(reloadStall, reloadGap);
        resizeStall = std::max(resizeStall, resizeGap);
        bareLoad = round == 0 ? bareLoadTime : std::min(bareLoad, bareLoadTime);
        bareResize = round == 0 ? bareResizeTime : std::min(bareResize, bareResizeTime);
    }

    std::printf("%d sheets, %d words, %.1f MB reader page\n", sheetCount, sheetCount * wordsPerSheet,
                page.toUtf8().size() / 1e6);
    std::printf("bare view: load        %6lld ms  (%d pages)\n", qlonglong(bareLoad), barePages);
    std::printf("preview:   Reload      %6lld ms  (%d pages)  %.2fx bare; longest stall %.1f ms\n", qlonglong(reload),
                pages, double(reload) / bareLoad, reloadStall);
    std::printf("bare view: text 200%%   %6lld ms  (%d pages)\n", qlonglong(bareResize), bareBiggerPages);
    std::printf("preview:   text 200%%   %6lld ms  (%d pages)  %.2fx bare; longest stall %.1f ms\n",
                qlonglong(resize), biggerPages, double(resize) / bareResize, resizeStall);
    std::printf("times are the fastest of 3 rounds, stalls the longest; targets: <= 1.2x the bare times, "
                "stall <= 50 ms\n");
    return 0;
}
