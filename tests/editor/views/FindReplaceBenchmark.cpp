// Find and Replace on a sheet of 200,000 words of novel-like prose, in the
// editor's page as the writer uses the Find bar, each beside a bare editable
// page of the same text laid out with the editor's white-space handling,
// font and width, whose own small script does the same search and replace:
// - "the" and "whale" (which the prose never holds) typed into the Find
//   field a letter every 150 ms, on a sheet just opened: each letter's time
//   until the page has handled it (the field shows it) and until its count
//   shows, the count of the whole query after its last letter, and the
//   renderer's main-thread time over each letter's 150 ms;
// - Find opened again on "the" already in its field: until the count shows;
// - Replace All of "harbour" and of "the": from the click on the button to
//   the frame after it, and the renderer's time over it;
// - keys typed into the sheet 80 ms apart with the Find bar open on "the"
//   and closed: the renderer's time per key (target: open within 1.5x closed).
// Ours and the bare page in turns, each going first in every other round.
// Prints its figures and the load; not run by CTest.
#include "BareEditablePage.h"
#include "EditorPageProbe.h"
#include "EditorWebRuntime.h"
#include "EventLoopWait.h"
#include "GeneratedProse.h"
#include "InTurns.h"
#include "SchedulerCpu.h"
#include "TiptapWebView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int timeoutMs = 600000;
constexpr int words = 200000;
constexpr int rounds = 3;
constexpr int letterIntervalMs = 150;
constexpr int typedKeys = 150;
constexpr int keyIntervalMs = 80;

double rendererMs(QWebEnginePage* page)
{
    return SchedulerCpu::of(page->renderProcessPid()).value_or(SchedulerCpu::ProcessTimes{}).mainThread;
}

double machineClockMs()
{
    return double(std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count()) /
           1000.0;
}

double median(std::vector<double> values)
{
    return InTurns::median(std::move(values));
}

double worst(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

double mean(const std::vector<double>& values)
{
    return values.empty() ? 0 : std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
}

// In a page: when each key came up (after the page had done what the key
// asks), and each text the count showed, with when, on the machine's clock.
// `count` is the selector of the element that shows the count.
QString watcher(const QString& count)
{
    return uR"JS((() => {
  if (!window.__watching) {
    window.__watching = true;
    window.addEventListener('keyup', () => window.__keysUp.push(performance.timeOrigin + performance.now()), true);
    new MutationObserver(() => window.__counts.push([performance.timeOrigin + performance.now(),
      document.querySelector('%1').textContent])).observe(document.querySelector('%1'),
      { childList: true, characterData: true, subtree: true });
  }
  window.__keysUp = [];
  window.__counts = [];
  return 0; })())JS"_s.arg(count);
}

struct Watched {
    std::vector<double> keysUp;
    std::vector<std::pair<double, QString>> counts;
};

Watched readWatcher(QWebEnginePage* page)
{
    Watched watched;
    const QJsonObject all =
        QJsonDocument::fromJson(
            evaluate(page, u"JSON.stringify({ keys: window.__keysUp, counts: window.__counts })"_s).toString().toUtf8())
            .object();
    for (const QJsonValue& key : all.value(u"keys"_s).toArray())
        watched.keysUp.push_back(key.toDouble());
    for (const QJsonValue& count : all.value(u"counts"_s).toArray())
        watched.counts.emplace_back(count.toArray().at(0).toDouble(), count.toArray().at(1).toString());
    return watched;
}

// A page's figures for typing one query into its find field.
struct QueryTyping {
    std::vector<double> handled;    // each letter: until the page handled it
    std::vector<double> counted;    // each letter whose count showed before the next: until it showed
    std::vector<double> renderer;   // each letter: the renderer's main-thread time over its interval
    double wholeCount = -1;         // after the last letter, until its count showed
    QString shown;                  // the count shown at the end
};

// Types `query` into the field that has the keyboard in `page`, a letter
// every 150 ms, and waits for its count: `done` says when the count shown is
// the query's. `isCount` tells a count from the text shown while counting.
// Before each letter the count shown is emptied, so that a letter whose
// count is the one before (none of "whal", none of "whale") shows it anew.
QueryTyping typeQuery(QWidget* keys, QWebEnginePage* page, const QString& countSelector, const QString& query,
                      const std::function<bool(const QString&)>& done, const std::function<bool(const QString&)>& isCount)
{
    evaluate(page, watcher(countSelector));
    QueryTyping typing;
    std::vector<double> sentAt;
    QElapsedTimer clock;
    clock.start();
    double renderer = rendererMs(page);
    for (qsizetype i = 0; i < query.size(); ++i) {
        // Emptied, so that a count equal to the one before shows too.
        evaluate(page, u"document.querySelector('%1').textContent = ''; 0"_s.arg(countSelector));
        sentAt.push_back(machineClockMs());
        QTest::keyClicks(keys, query.mid(i, 1));
        EventLoopWait::until([&] { return clock.elapsed() >= (i + 1) * letterIntervalMs; }, letterIntervalMs + 1000);
        const double now = rendererMs(page);
        typing.renderer.push_back(now - renderer);
        renderer = now;
    }
    EventLoopWait::until(
        [&] {
            typing.shown = evaluate(page, u"document.querySelector('%1').textContent"_s.arg(countSelector)).toString();
            return done(typing.shown);
        },
        timeoutMs);
    const Watched watched = readWatcher(page);
    for (size_t i = 0; i < sentAt.size(); ++i) {
        if (i < watched.keysUp.size())
            typing.handled.push_back(watched.keysUp[i] - sentAt[i]);
        const double next = i + 1 < sentAt.size() ? sentAt[i + 1] : 1e300;
        for (const auto& [at, text] : watched.counts) {
            if (at >= sentAt[i] && at < next && isCount(text)) {
                typing.counted.push_back(at - sentAt[i]);
                break;
            }
        }
    }
    for (const auto& [at, text] : watched.counts) {
        if (at >= sentAt.back() && done(text)) {
            typing.wholeCount = at - sentAt.back();
            break;
        }
    }
    return typing;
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
    const QString shown = u"(() => { const view = document.querySelector('.ProseMirror');"
                          " return view.editor.state.doc.childCount > 100"
                          " && view.childElementCount === view.editor.state.doc.childCount; })()"_s;
    if (!EventLoopWait::until([bridge] { return bridge->isEditorReady(); }, timeoutMs)
        || !EventLoopWait::until([&] { return evaluate(view->page(), shown).toBool(); }, timeoutMs)
        || !waitForEditorFocus(view->page(), timeoutMs)) {
        std::printf("the editor did not show the sheet\n");
        return nullptr;
    }
    return view;
}

// The declarations that make the editor lay out its text as it does.
QString editorTextStyle(QWebEnginePage* page)
{
    return evaluate(page, uR"JS((function () {
  const style = getComputedStyle(document.querySelector('.ProseMirror'));
  return ['white-space', 'overflow-wrap', 'word-break', 'font-family', 'font-size', 'line-height',
          'font-variant-ligatures', 'font-feature-settings', 'max-width']
    .map((name) => name + ': ' + style.getPropertyValue(name)).join('; ');
})())JS"_s).toString();
}

// The bare page's find field and its script: at each change of the query it
// counts every match in the text, ignoring case, and marks those of the
// blocks from a view above the view to a view below it (the marks before
// taken away first); it opens with the query it had.
constexpr char bareFind[] = R"JS((() => {
  const text = document.getElementById('text');
  const bar = document.createElement('div');
  bar.style.cssText = 'position: sticky; bottom: 16px; margin: 0 16px 16px; display: flex; gap: 4px;';
  const field = document.createElement('input');
  field.type = 'search';
  field.id = 'bare-find';
  const count = document.createElement('span');
  count.id = 'bare-count';
  bar.append(field, count);
  document.body.append(bar);
  let marks = [];
  const unmark = () => {
    const parents = new Set();
    for (const mark of marks) {
      parents.add(mark.parentNode);
      mark.replaceWith(...mark.childNodes);
    }
    for (const parent of parents) parent.normalize();
    marks = [];
  };
  const markIn = (block, needle) => {
    const walker = document.createTreeWalker(block, NodeFilter.SHOW_TEXT);
    const nodes = [];
    for (let node = walker.nextNode(); node; node = walker.nextNode()) nodes.push(node);
    for (const node of nodes) {
      const lower = node.data.toLowerCase();
      const starts = [];
      for (let at = lower.indexOf(needle); at !== -1; at = lower.indexOf(needle, at + needle.length)) starts.push(at);
      for (let i = starts.length - 1; i >= 0; i -= 1) {
        const range = document.createRange();
        range.setStart(node, starts[i]);
        range.setEnd(node, starts[i] + needle.length);
        const mark = document.createElement('mark');
        range.surroundContents(mark);
        marks.push(mark);
      }
    }
  };
  const search = () => {
    unmark();
    const needle = field.value.toLowerCase();
    let found = 0;
    if (needle) {
      const walker = document.createTreeWalker(text, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        const lower = node.data.toLowerCase();
        for (let at = lower.indexOf(needle); at !== -1; at = lower.indexOf(needle, at + needle.length)) found += 1;
      }
      const height = window.innerHeight;
      for (const block of text.children) {
        const box = block.getBoundingClientRect();
        if (box.bottom >= -height && box.top <= 2 * height) markIn(block, needle);
      }
    }
    count.textContent = needle ? String(found) : '';
  };
  field.addEventListener('input', search);
  window.bareFind = {
    open() { bar.hidden = false; field.focus(); field.select(); search(); },
    close() { bar.hidden = true; unmark(); text.focus(); },
  };
  return 0;
})())JS";

// The bare page with the sheet and its find field, loaded.
std::unique_ptr<BareEditablePage> openBarePage(const QString& html, const QTemporaryDir& folder, const QString& style)
{
    auto page = std::make_unique<BareEditablePage>(html, folder, BareEditablePage::Layout{style});
    page->resize(1000, 800);
    page->show();
    if (!page->waitUntilEditable(timeoutMs)) {
        std::printf("the bare page did not load\n");
        return nullptr;
    }
    evaluate(page->page(), QString::fromLatin1(bareFind));
    return page;
}

bool isOurCount(const QString& text)
{
    return text.contains(u'/');
}

// A count of ours that is the whole query's: digits on both sides.
bool ourFinalCount(const QString& text)
{
    static const QRegularExpression count(u"^[0-9]+/[0-9]+$"_s);
    return count.match(text).hasMatch();
}

struct TypingFigures {
    std::vector<double> handled, counted, renderer, wholeCount, reopened, reopenedRenderer;
    QString shown;

    void add(const QueryTyping& typing)
    {
        handled.insert(handled.end(), typing.handled.begin(), typing.handled.end());
        counted.insert(counted.end(), typing.counted.begin(), typing.counted.end());
        renderer.insert(renderer.end(), typing.renderer.begin(), typing.renderer.end());
        wholeCount.push_back(typing.wholeCount);
        shown = typing.shown;
    }
};

// Until the count shows after `open` (a key or a script), and the
// renderer's time over it.
std::pair<double, double> timeOpening(QWebEnginePage* page, const QString& countSelector,
                                      const std::function<void()>& open, const std::function<bool(const QString&)>& done)
{
    evaluate(page, watcher(countSelector) + u"; document.querySelector('%1').textContent = ''; 0"_s.arg(countSelector));
    const double renderer = rendererMs(page);
    const double sent = machineClockMs();
    open();
    EventLoopWait::until(
        [&] { return done(evaluate(page, u"document.querySelector('%1').textContent"_s.arg(countSelector)).toString()); },
        timeoutMs);
    const Watched watched = readWatcher(page);
    double shownAt = -1;
    for (const auto& [at, text] : watched.counts) {
        if (at >= sent && done(text)) {
            shownAt = at - sent;
            break;
        }
    }
    return {shownAt, rendererMs(page) - renderer};
}

void typeIntoOurFind(const QString& html, std::map<QString, TypingFigures>& figures)
{
    std::unique_ptr<TiptapWebView> view = openEditor(html);
    if (!view)
        return;
    QWidget* keys = view->focusProxy();
    for (const QString& query : {u"the"_s, u"whale"_s}) {
        // Ctrl+F opens the bar with the query before selected, for the first letter to replace.
        QTest::keyClick(keys, Qt::Key_F, Qt::ControlModifier);
        EventLoopWait::until(
            [&] { return evaluate(view->page(), u"document.activeElement.className"_s).toString() == u"find-query"_s; },
            timeoutMs);
        QTest::qWait(500);
        figures[query].add(typeQuery(keys, view->page(), u".find-count"_s, query, ourFinalCount, isOurCount));
    }
    // Closed, and opened again on "the".
    QTest::keyClick(keys, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(keys, u"the"_s);
    EventLoopWait::until(
        [&] { return ourFinalCount(evaluate(view->page(), u"document.querySelector('.find-count').textContent"_s).toString()); },
        timeoutMs);
    QTest::keyClick(keys, Qt::Key_Escape);
    EventLoopWait::until([&] { return evaluate(view->page(), u"document.querySelector('.find-bar').hidden"_s).toBool(); },
                         timeoutMs);
    QTest::qWait(500);
    const auto [shownAfter, renderer] =
        timeOpening(view->page(), u".find-count"_s, [&] { QTest::keyClick(keys, Qt::Key_F, Qt::ControlModifier); },
                    ourFinalCount);
    figures[u"the"_s].reopened.push_back(shownAfter);
    figures[u"the"_s].reopenedRenderer.push_back(renderer);
}

void typeIntoBareFind(const QString& html, const QString& style, std::map<QString, TypingFigures>& figures)
{
    QTemporaryDir folder;
    std::unique_ptr<BareEditablePage> page = openBarePage(html, folder, style);
    if (!page)
        return;
    QWidget* keys = page->focusProxy() ? page->focusProxy() : page.get();
    const auto isCount = [](const QString& text) { return !text.isEmpty(); };
    for (const QString& query : {u"the"_s, u"whale"_s}) {
        evaluate(page->page(), u"window.bareFind.open(); 0"_s);
        QTest::qWait(500);
        const auto done = [&](const QString& text) {
            return !text.isEmpty()
                   && evaluate(page->page(), u"document.getElementById('bare-find').value"_s).toString() == query;
        };
        figures[query].add(typeQuery(keys, page->page(), u"#bare-count"_s, query, done, isCount));
    }
    evaluate(page->page(), u"document.getElementById('bare-find').value = 'the'; window.bareFind.close(); 0"_s);
    QTest::qWait(500);
    const auto [shownAfter, renderer] = timeOpening(
        page->page(), u"#bare-count"_s, [&] { evaluate(page->page(), u"window.bareFind.open(); 0"_s); }, isCount);
    figures[u"the"_s].reopened.push_back(shownAfter);
    figures[u"the"_s].reopenedRenderer.push_back(renderer);
}

void compareFindTyping(const QString& html, const QString& style)
{
    std::map<QString, TypingFigures> ours, bare;
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            typeIntoOurFind(html, ours);
            typeIntoBareFind(html, style, bare);
        } else {
            typeIntoBareFind(html, style, bare);
            typeIntoOurFind(html, ours);
        }
        std::printf("  round %d of typing into the find fields done; load average %s\n", round + 1,
                    InTurns::loadAverage().constData());
        std::fflush(stdout);
    }
    for (const QString& query : {u"the"_s, u"whale"_s}) {
        const TypingFigures& o = ours[query];
        const TypingFigures& b = bare[query];
        std::printf("\"%s\" typed into the find field a letter every %d ms on a sheet just opened, %d rounds "
                    "(ours counted %s, the bare page %s):\n",
                    qPrintable(query), letterIntervalMs, rounds, qPrintable(o.shown), qPrintable(b.shown));
        std::printf("  each letter handled (shown in the field): ours median %.1f ms, worst %.1f; bare median %.1f ms, "
                    "worst %.1f\n",
                    median(o.handled), worst(o.handled), median(b.handled), worst(b.handled));
        std::printf("  each letter's count shown: ours median %.1f ms, worst %.1f (%zu of %zu letters before the next); "
                    "bare median %.1f ms, worst %.1f\n",
                    median(o.counted), worst(o.counted), o.counted.size(), o.handled.size(), median(b.counted),
                    worst(b.counted));
        std::printf("  the whole query's count after its last letter: ours median %.1f ms, worst %.1f; bare median "
                    "%.1f ms, worst %.1f\n",
                    median(o.wholeCount), worst(o.wholeCount), median(b.wholeCount), worst(b.wholeCount));
        std::printf("  renderer per letter: ours median %.1f ms, worst %.1f; bare median %.1f ms, worst %.1f\n",
                    median(o.renderer), worst(o.renderer), median(b.renderer), worst(b.renderer));
        if (!o.reopened.empty()) {
            std::printf("  Find opened again on \"%s\" already in its field, until the count shows: ours median "
                        "%.1f ms (renderer %.1f ms), bare median %.1f ms (renderer %.1f ms)\n",
                        qPrintable(query), median(o.reopened), median(o.reopenedRenderer), median(b.reopened),
                        median(b.reopenedRenderer));
        }
        std::fflush(stdout);
    }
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

// The Find bar open on `query` as the writer opens it, `replacement` in its
// other field; the matches it counts.
int openFind(TiptapWebView& view, const QString& query, const QString& replacement)
{
    QWidget* keys = view.focusProxy();
    QTest::keyClick(keys, Qt::Key_F, Qt::ControlModifier);
    EventLoopWait::until(
        [&] { return evaluate(view.page(), u"document.activeElement.className"_s).toString() == u"find-query"_s; },
        timeoutMs);
    QTest::keyClicks(keys, query);
    QString shown;
    EventLoopWait::until(
        [&] {
            shown = evaluate(view.page(), u"document.querySelector('.find-count').textContent"_s).toString();
            return ourFinalCount(shown)
                   && evaluate(view.page(), u"document.querySelector('.find-query').value"_s).toString() == query;
        },
        timeoutMs);
    evaluate(view.page(), u"document.querySelector('.find-replacement').value = '%1'; 0"_s.arg(replacement));
    return shown.section(u'/', 1).toInt();
}

Timed replaceAllInEditor(const QString& html, const QString& query)
{
    std::unique_ptr<TiptapWebView> view = openEditor(html);
    if (!view)
        return {};
    const int found = openFind(*view, query, u"lamp"_s);
    Timed timed = timeInPage(view->page(), u"document.querySelector('.find-bar [data-action=\"Replace All\"]').click();"
                                           " window.__replaced = %1"_s.arg(found));
    EventLoopWait::until(
        [&] { return ourFinalCount(evaluate(view->page(), u"document.querySelector('.find-count').textContent"_s).toString()); },
        timeoutMs);
    const QString left = evaluate(view->page(), u"document.querySelector('.find-count').textContent"_s).toString();
    if (left != u"0/0"_s)
        std::printf("  the editor shows %s after Replace All\n", qPrintable(left));
    return timed;
}

Timed replaceAllInBarePage(const QString& html, const QString& style, const QString& query)
{
    QTemporaryDir folder;
    std::unique_ptr<BareEditablePage> page = openBarePage(html, folder, style);
    if (!page)
        return {};
    // Every occurrence, ignoring case, in every text node.
    return timeInPage(page->page(), uR"((() => {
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

void compareReplaceAll(const QString& html, const QString& style)
{
    for (const QString& query : {u"harbour"_s, u"the"_s}) {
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
                const Timed timed = replaceAllInBarePage(html, style, query);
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
        if (open) {
            found = openFind(*view, u"the"_s, QString());
        } else {
            // Closed with its button, the keyboard being in the sheet.
            evaluate(view->page(), u"document.querySelector('.find-bar [data-action=\"Close\"]').click(); 0"_s);
        }
        const std::vector<double> keys = typeKeys(*view);
        (open ? openMedians : closedMedians).push_back(median(keys));
        (open ? openMeans : closedMeans).push_back(mean(keys));
        std::printf("  round %d, Find bar %s: renderer per key median %.1f ms, mean %.1f ms, worst %.1f ms\n", round + 1,
                    open ? "open" : "closed", median(keys), mean(keys), worst(keys));
        std::fflush(stdout);
    }
    const double closedMedian = median(closedMedians);
    const double openMedian = median(openMedians);
    std::printf("typing %d keys %d ms apart on %d words, the Find bar open on \"the\" (%d matches) against closed:\n"
                "  renderer per key: median %.1f against %.1f ms (%.2fx, target 1.5x), mean %.1f against %.1f ms (%.2fx)\n",
                typedKeys, keyIntervalMs, words, found, openMedian, closedMedian,
                closedMedian > 0 ? openMedian / closedMedian : 0.0, median(openMeans), median(closedMeans),
                median(closedMeans) > 0 ? median(openMeans) / median(closedMeans) : 0.0);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    EditorWebRuntime::prepareProcess();
    QApplication app(argc, argv);
    QString style;
    {
        // The web engine starts with the first view; that cost is no one's.
        TiptapWebView warmUp;
        warmUp.resize(1000, 800);
        warmUp.show();
        warmUp.updateEditor(u"<p>Warm.</p>"_s, u"warm-up#0"_s, {});
        TiptapBridge* bridge = warmUp.bridge();
        EventLoopWait::until([bridge] { return bridge->isEditorReady(); }, timeoutMs);
        style = editorTextStyle(warmUp.page());
    }
    const QString html = GeneratedProse::html(words);
    std::printf("%d words of prose (%.1f MB of HTML); load average %s\n  the bare page's text: %s\n", words,
                double(html.toUtf8().size()) / 1e6, InTurns::loadAverage().constData(), qPrintable(style));
    std::fflush(stdout);
    compareFindTyping(html, style);
    compareReplaceAll(html, style);
    compareTyping(html);
    std::printf("load average at the end %s\n", InTurns::loadAverage().constData());
    return 0;
}
