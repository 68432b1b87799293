// Find and Replace on a sheet of 200,000 words (paragraphs of 100), in the
// editor's page as the Find bar runs them:
// - Replace All of a word found once in every paragraph, and of "the" (found
//   some 33,000 times), from the click on the bar's button until the frame
//   after it, and the renderer's main-thread time over it; beside a bare
//   editable page of the same text whose script replaces the same word in
//   every text node. In turns, each going first in every other round.
// - Keys typed into the sheet 80 ms apart with the Find bar closed, and with
//   it open on "the": the renderer's main-thread time per key (median and
//   mean), in turns. Target: open within 1.5x closed.
// Prints its figures; not run by CTest.
#include "BareEditablePage.h"
#include "EditorPageProbe.h"
#include "EditorWebRuntime.h"
#include "EventLoopWait.h"
#include "InTurns.h"
#include "SchedulerCpu.h"
#include "TiptapWebView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <numeric>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int timeoutMs = 600000;
constexpr int words = 200000;
constexpr int rounds = 3;
constexpr int typedKeys = 150;
constexpr int keyIntervalMs = 80;
// Found once in every paragraph, nowhere else.
const QString everyParagraphWord = u"lantern"_s;

// Paragraphs of 100 words of prose, each holding the word above once.
QString sheetOfWords()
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
        html += i % 100 == 50 ? everyParagraphWord : prose[i % prose.size()];
    }
    return html + u"</p>"_s;
}

double rendererMs(QWebEnginePage* page)
{
    return SchedulerCpu::of(page->renderProcessPid()).value_or(SchedulerCpu::ProcessTimes{}).mainThread;
}

// Runs `start` in the page (which sets window.__replaced to the count, and
// window.__started to performance.now()), then waits for the frame after it;
// the wall time in the page from the start to that frame.
struct Timed {
    double wallMs = 0;
    double rendererMs = 0;
    int replaced = 0;
};

Timed timeInPage(QWebEnginePage* page, const QString& start)
{
    const double before = rendererMs(page);
    evaluate(page, u"window.__took = undefined; window.__started = performance.now(); %1;"
                   " requestAnimationFrame(() => requestAnimationFrame(() => {"
                   " window.__took = performance.now() - window.__started; })); 0"_s
                       .arg(start));
    QVariant took;
    EventLoopWait::until(
        [&] {
            took = evaluate(page, u"window.__took === undefined ? -1 : window.__took"_s);
            return took.toDouble() >= 0;
        },
        timeoutMs);
    Timed timed;
    timed.wallMs = took.toDouble();
    timed.rendererMs = rendererMs(page) - before;
    timed.replaced = evaluate(page, u"window.__replaced"_s).toInt();
    return timed;
}

// The editor on the sheet, ready, with the keyboard.
std::unique_ptr<TiptapWebView> openEditor(const QString& html)
{
    static int loads = 0;
    auto view = std::make_unique<TiptapWebView>();
    view->resize(1000, 800);
    view->show();
    view->updateEditor(html, u"find-bench#%1"_s.arg(++loads), {});
    TiptapBridge* bridge = view->bridge();
    if (!EventLoopWait::until([bridge] { return bridge->isEditorReady(); }, timeoutMs)
        || !EventLoopWait::until(
            [&] { return evaluate(view->page(), u"document.querySelector('.ProseMirror').childElementCount"_s).toInt() >= words / 100; },
            timeoutMs)
        || !waitForEditorFocus(view->page(), timeoutMs)) {
        std::printf("the editor did not show the sheet\n");
        return nullptr;
    }
    return view;
}

// The Find bar open on `query`, its replacement `replacement`; the matches it counts.
int openFind(TiptapWebView& view, const QString& query, const QString& replacement)
{
    view.bridge()->send({{u"type"_s, u"openFind"_s}});
    return evaluate(view.page(), u"(() => { const query = document.querySelector('.find-query');"
                                 " query.value = '%1'; query.dispatchEvent(new Event('input'));"
                                 " document.querySelector('.find-replacement').value = '%2';"
                                 " return Number(document.querySelector('.find-count').textContent.split('/')[1]); })()"_s
                                     .arg(query, replacement))
        .toInt();
}

Timed replaceAllInEditor(const QString& html, const QString& query)
{
    std::unique_ptr<TiptapWebView> view = openEditor(html);
    if (!view)
        return {};
    const int found = openFind(*view, query, u"lamp"_s);
    Timed timed = timeInPage(view->page(), u"document.querySelector('.find-bar [data-action=\"Replace All\"]').click();"
                                           " window.__replaced = %1"_s.arg(found));
    const int left = evaluate(view->page(), u"Number(document.querySelector('.find-count').textContent.split('/')[1])"_s).toInt();
    if (left != 0)
        std::printf("  the editor left %d matches\n", left);
    return timed;
}

Timed replaceAllInBarePage(const QString& html, const QString& query)
{
    QTemporaryDir folder;
    // The plain page the editor's benchmark started from: its own font and
    // width, every block laid out.
    const BareEditablePage::Layout layout{u"max-width: 44em; font: 17px/1.6 serif;"_s};
    BareEditablePage page(html, folder, layout);
    page.resize(1000, 800);
    page.show();
    if (!page.waitUntilEditable(timeoutMs)) {
        std::printf("the bare page did not load\n");
        return {};
    }
    // Every occurrence, ignoring case, in every text node.
    return timeInPage(page.page(), uR"((() => {
        const needle = '%1';
        const text = document.getElementById('text');
        const walker = document.createTreeWalker(text, NodeFilter.SHOW_TEXT);
        let replaced = 0;
        for (let node = walker.nextNode(); node; node = walker.nextNode()) {
          const lower = node.data.toLowerCase();
          if (!lower.includes(needle)) continue;
          let out = '';
          let at = 0;
          for (let found = lower.indexOf(needle); found !== -1; found = lower.indexOf(needle, at)) {
            out += node.data.slice(at, found) + 'lamp';
            at = found + needle.length;
            replaced += 1;
          }
          node.data = out + node.data.slice(at);
        }
        window.__replaced = replaced;
      })())"_s.arg(query));
}

double median(std::vector<double> values)
{
    return InTurns::median(std::move(values));
}

double mean(const std::vector<double>& values)
{
    return values.empty() ? 0 : std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
}

// The renderer's main-thread time for each of `typedKeys` keys typed 80 ms
// apart into the middle of the sheet.
std::vector<double> typeKeys(TiptapWebView& view)
{
    // Inside the middle paragraph's text.
    const qint64 middle = evaluate(view.page(), u"(() => { const { doc } = document.querySelector('.ProseMirror').editor.state;"
                                                " let at = 0; doc.forEach((block, offset, index) => {"
                                                " if (index === Math.floor(doc.childCount / 2)) at = offset + 10; });"
                                                " return at; })()"_s)
                              .toLongLong();
    view.bridge()->send({{u"type"_s, u"reveal"_s}, {u"from"_s, middle}, {u"to"_s, middle}});
    waitForEditorFocus(view.page(), timeoutMs);
    QTest::qWait(500);
    std::vector<double> perKey;
    QElapsedTimer clock;
    clock.start();
    double renderer = rendererMs(view.page());
    for (int i = 0; i < typedKeys; ++i) {
        QTest::keyClick(view.focusProxy(), i % 2 == 0 ? Qt::Key_Space : Qt::Key_A);
        EventLoopWait::until([&] { return clock.elapsed() >= qint64(i + 1) * keyIntervalMs; }, keyIntervalMs + 1000);
        const double now = rendererMs(view.page());
        perKey.push_back(now - renderer);
        renderer = now;
    }
    return perKey;
}

void compareTyping(const QString& html)
{
    std::unique_ptr<TiptapWebView> view = openEditor(html);
    if (!view)
        return;
    std::vector<double> closedMedians, openMedians, closedMeans, openMeans;
    int found = 0;
    for (int round = 0; round < rounds * 2; ++round) {
        const bool open = (round % 4 == 1 || round % 4 == 2);
        if (open)
            found = openFind(*view, u"the"_s, QString());
        else
            evaluate(view->page(), u"document.querySelector('.find-bar [data-action=\"Close\"]').click(); 0"_s);
        const std::vector<double> keys = typeKeys(*view);
        (open ? openMedians : closedMedians).push_back(median(keys));
        (open ? openMeans : closedMeans).push_back(mean(keys));
        std::printf("  round %d, Find bar %s: renderer per key median %.1f ms, mean %.1f ms, worst %.1f ms\n", round + 1,
                    open ? "open" : "closed", median(keys), mean(keys), *std::max_element(keys.begin(), keys.end()));
        std::fflush(stdout);
    }
    const double closedMedian = median(closedMedians);
    const double openMedian = median(openMedians);
    std::printf("typing %d keys %d ms apart on %d words, the Find bar open on \"the\" (%d matches) against closed:\n"
                "  renderer per key: median %.1f against %.1f ms (%.2fx, target 1.5x), mean %.1f against %.1f ms\n",
                typedKeys, keyIntervalMs, words, found, openMedian, closedMedian,
                closedMedian > 0 ? openMedian / closedMedian : 0.0, median(openMeans), median(closedMeans));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    EditorWebRuntime::prepareProcess();
    QApplication app(argc, argv);
    {
        // The web engine starts with the first view; that cost is no one's.
        TiptapWebView warmUp;
        warmUp.updateEditor(QString(), u"warm-up#0"_s, {});
        TiptapBridge* bridge = warmUp.bridge();
        EventLoopWait::until([bridge] { return bridge->isEditorReady(); }, timeoutMs);
    }
    const QString html = sheetOfWords();
    std::printf("%d words in paragraphs of 100 (%.1f MB of HTML); load average %s\n", words,
                double(html.toUtf8().size()) / 1e6, InTurns::loadAverage().constData());
    for (const QString& query : {everyParagraphWord, u"the"_s}) {
        std::vector<double> oursWall, oursRenderer, bareWall, bareRenderer;
        int oursReplaced = 0;
        int bareReplaced = 0;
        for (int round = 0; round < rounds; ++round) {
            const auto ours = [&] {
                const Timed timed = replaceAllInEditor(html, query);
                oursWall.push_back(timed.wallMs);
                oursRenderer.push_back(timed.rendererMs);
                oursReplaced = timed.replaced;
            };
            const auto bare = [&] {
                const Timed timed = replaceAllInBarePage(html, query);
                bareWall.push_back(timed.wallMs);
                bareRenderer.push_back(timed.rendererMs);
                bareReplaced = timed.replaced;
            };
            if (round % 2 == 0) {
                ours();
                bare();
            } else {
                bare();
                ours();
            }
        }
        const double ratio = median(bareWall) > 0 ? median(oursWall) / median(bareWall) : 0;
        std::printf("Replace All of \"%s\" (%d matches; the bare page %d), to the frame after it, medians of %d rounds:\n"
                    "  editor %.0f ms (renderer %.0f ms), bare page %.0f ms (renderer %.0f ms): %.1fx\n",
                    qPrintable(query), oursReplaced, bareReplaced, rounds, median(oursWall), median(oursRenderer),
                    median(bareWall), median(bareRenderer), ratio);
        std::fflush(stdout);
    }
    compareTyping(html);
    return 0;
}
