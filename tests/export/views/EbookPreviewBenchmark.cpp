// Times the e-book preview over a project of 500 sheets and 200,000 words:
// Reload to the first page laid out (with its page count), beside a bare web
// view that loads the same reader page; and text-size changes between 190%
// and 200% made with the toolbar's buttons, each to the new page count, in
// turns with the bare view making the same call to its page. For every
// change the main loop's stall (its longest gap until the page has settled)
// and the main thread's processor time are printed for both, with their
// medians, their ratios and the machine's load.
#include "EbookPreviewView.h"

#include "CpuClock.h"
#include "EditorWebRuntime.h"
#include "EventLoopWait.h"
#include "ExportLibraryFixture.h"
#include "GeneratedPage.h"
#include "InTurns.h"
#include "LateAnswer.h"
#include "MainLoopGapMeter.h"
#include "UserDefaults.h"
#include "Workspace.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWebEngineSettings>

#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int sheetCount = 500;
constexpr int wordsPerSheet = 400;
constexpr int textChanges = 10;
// After the new count is in, the loop runs this long on, so that a stall in
// the frames that follow the new layout is counted too.
constexpr int settleMs = 400;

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

// The one-, five- and fifteen-minute load averages.
QString load()
{
    QFile file(u"/proc/loadavg"_s);
    if (!file.open(QIODevice::ReadOnly))
        return u"?"_s;
    return QString::fromLatin1(file.readAll()).section(u' ', 0, 2);
}

QToolButton* toolbarButton(QWidget& view, const QString& text)
{
    for (QToolButton* button : view.findChildren<QToolButton*>())
        if (button->defaultAction() && button->defaultAction()->text() == text)
            return button;
    return nullptr;
}

// One text-size change as the main thread lives it.
struct Change {
    double stallMs = 0;
    double cpuMs = 0;
    // To the new page count.
    double wallMs = 0;
    // Of the call that makes the change: the click and what its handlers do
    // at once, or the bare view's sending of its call.
    double callMs = 0;
    int pages = 0;
};

Change timeChange(QWebEngineView& view, int before, const std::function<void()>& change)
{
    MainLoopGapMeter stall;
    QElapsedTimer clock;
    const double cpu = CpuClock::threadMs();
    stall.start();
    clock.start();
    Change timed;
    timed.callMs = InTurns::wallMs(change);
    timed.pages = waitForCount(view, before);
    timed.wallMs = double(clock.nsecsElapsed()) / 1e6;
    QElapsedTimer settling;
    settling.start();
    EventLoopWait::until([&] { return settling.elapsed() >= settleMs; }, settleMs * 4);
    stall.stop();
    timed.stallMs = stall.longestGapMs();
    timed.cpuMs = CpuClock::threadMs() - cpu;
    return timed;
}

std::vector<double> field(const std::vector<Change>& changes, double Change::*member)
{
    std::vector<double> values;
    for (const Change& change : changes)
        values.push_back(change.*member);
    return values;
}

QString listed(const std::vector<double>& values)
{
    QStringList shown;
    for (double value : values)
        shown.append(QString::number(value, 'f', 1));
    return shown.join(u' ');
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
    qint64 reload = 0, bareLoad = 0;
    double reloadStall = 0;
    int pages = 0, barePages = 0;
    for (int round = 0; round < 3; ++round) {
        stall.start();
        clock.start();
        pages = waitForLoad(*view.reader(), [&] { view.reloadAction()->trigger(); });
        const qint64 reloadTime = clock.elapsed();
        stall.stop();
        reloadStall = std::max(reloadStall, stall.longestGapMs());

        clock.start();
        barePages = waitForLoad(bare, [&] { barePage->show(page); });
        const qint64 bareLoadTime = clock.elapsed();
        reload = round == 0 ? reloadTime : std::min(reload, reloadTime);
        bareLoad = round == 0 ? bareLoadTime : std::min(bareLoad, bareLoadTime);
    }
    const QString reloadLoad = load();

    // Both at 190% before the changes begin.
    defaults.setValue(u"ebook_preview_text_size"_s, qint64(190));
    int oursPages = waitForCount(*view.reader(), pages);
    bare.page()->runJavaScript(u"window.reader && reader.setTextSize(190)"_s);
    int barePagesNow = waitForCount(bare, barePages);
    QToolButton* bigger = toolbarButton(view, u"Bigger Text"_s);
    QToolButton* smaller = toolbarButton(view, u"Smaller Text"_s);
    if (!bigger || !smaller) {
        std::fprintf(stderr, "the toolbar has no text-size buttons\n");
        return 1;
    }

    std::vector<Change> ours, peer;
    int oursSize = 190, bareSize = 190;
    const QString loadBefore = load();
    InTurns::run(
        textChanges,
        [&] {
            QToolButton* button = oursSize == 190 ? bigger : smaller;
            oursSize = oursSize == 190 ? 200 : 190;
            const Change change = timeChange(*view.reader(), oursPages, [&] {
                QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
            });
            oursPages = change.pages;
            ours.push_back(change);
        },
        [&] {
            bareSize = bareSize == 190 ? 200 : 190;
            const Change change = timeChange(bare, barePagesNow, [&] {
                bare.page()->runJavaScript(u"window.reader && reader.setTextSize(%1)"_s.arg(bareSize));
            });
            barePagesNow = change.pages;
            peer.push_back(change);
        });
    const QString loadAfter = load();

    std::printf("%d sheets, %d words, %.1f MB reader page\n", sheetCount, sheetCount * wordsPerSheet,
                page.toUtf8().size() / 1e6);
    std::printf("bare view: load        %6lld ms  (%d pages)\n", qlonglong(bareLoad), barePages);
    std::printf("preview:   Reload      %6lld ms  (%d pages)  %.2fx bare; longest stall %.1f ms  (load %s)\n",
                qlonglong(reload), pages, double(reload) / bareLoad, reloadStall, qPrintable(reloadLoad));
    // The first change of each goes to 200%, the second back to 190%.
    std::printf("text size 190%% <-> 200%% with the buttons (preview %d <-> %d pages, bare view %d <-> %d), %d changes "
                "each, in turns; load %s before, %s after\n",
                ours[1].pages, ours[0].pages, peer[1].pages, peer[0].pages, textChanges, qPrintable(loadBefore),
                qPrintable(loadAfter));
    std::printf("  bare view stalls:  %s ms\n", qPrintable(listed(field(peer, &Change::stallMs))));
    std::printf("  preview stalls:    %s ms\n", qPrintable(listed(field(ours, &Change::stallMs))));
    const std::pair<const char*, double Change::*> figures[] = {
        {"stall       ", &Change::stallMs}, {"main CPU    ", &Change::cpuMs}, {"to new count", &Change::wallMs},
        {"the call    ", &Change::callMs}};
    for (const auto& [name, member] : figures) {
        const double bareMedian = InTurns::median(field(peer, member));
        const double oursMedian = InTurns::median(field(ours, member));
        std::printf("  median %s  bare %7.1f ms   preview %7.1f ms   %.2fx bare\n", name, bareMedian, oursMedian,
                    oursMedian / std::max(bareMedian, 1e-9));
    }
    std::printf("Reload is the fastest of 3 rounds, its stall the longest; a change's stall and main CPU run on "
                "%d ms past the new count; targets: <= 1.2x the bare times, stall <= 50 ms\n",
                settleMs);
    return 0;
}
