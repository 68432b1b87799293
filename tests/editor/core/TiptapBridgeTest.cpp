#include "EventLoopWait.h"
#include "LogCapture.h"
#include "PageFlushWait.h"
#include "ManualClockScheduler.h"
#include "RecordingScriptSink.h"
#include "TiptapBridge.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <random>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

QJsonObject parse(const char* json)
{
    return QJsonDocument::fromJson(json).object();
}

using Outcome = TiptapBridge::FlushOutcome;


class TiptapBridgeTest : public ::testing::Test {
protected:
    TiptapBridgeTest()
    {
        bridge.setScriptSink(&page);
        QObject::connect(&bridge, &TiptapBridge::contentChanged, [this](const QString& html, const QString& json) {
            delivered.append({html, json});
        });
        // The page answers a flush at once; it holds nothing back here.
        page.onCommand = [this](const QJsonObject& command) {
            if (command.value(u"type"_s) == u"flush"_s)
                bridge.receive(u"tiptap"_s, QJsonObject{{u"type"_s, u"flushed"_s}, {u"requestId"_s, command.value(u"requestId"_s)}});
        };
    }

    void receive(const char* json) { bridge.receive(u"tiptap"_s, parse(json)); }
    void makeReady()
    {
        receive(R"({"type":"ready"})");
        page.scripts.clear();
    }

    ManualClock clock{QDateTime::fromSecsSinceEpoch(0, Qt::UTC)};
    ManualClockScheduler scheduler{clock};
    RecordingScriptSink page;
    TiptapBridge bridge{&scheduler};
    QList<QPair<QString, QString>> delivered;
};

TEST_F(TiptapBridgeTest, OnlyTheLastDocumentLoadedBeforeReadyIsSentOnReady)
{
    bridge.loadContent(u"<p>first</p>"_s, u"A#0"_s);
    bridge.loadContent(u"<p>second</p>"_s, u"B#0"_s);
    EXPECT_TRUE(page.scripts.isEmpty());

    QStringList sentBeforeReadySignal;
    QObject::connect(&bridge, &TiptapBridge::ready, [&] { sentBeforeReadySignal = page.types(); });
    receive(R"({"type":"ready"})");

    ASSERT_EQ(page.commands().size(), 1);
    EXPECT_EQ(page.commands().first(), parse(R"({"type":"setContent","html":"<p>second</p>","sheetId":"B#0"})"));
    EXPECT_EQ(sentBeforeReadySignal, QStringList{u"setContent"_s});
    EXPECT_EQ(bridge.latestHtml(), u"<p>second</p>"_s);

    // A repeated "ready" means the page was loaded again and holds nothing:
    // it gets the current document again, typed words included.
    receive(R"({"type":"contentChanged","sheetId":"B#0","html":"<p>second, typed</p>","json":{}})");
    receive(R"({"type":"ready"})");
    ASSERT_EQ(page.commands().size(), 2);
    EXPECT_EQ(page.commands().last(),
              parse(R"({"type":"setContent","html":"<p>second, typed</p>","sheetId":"B#0"})"));
    EXPECT_TRUE(bridge.hasPendingChange());
}

TEST_F(TiptapBridgeTest, ARepeatedReadyBeforeAnyDocumentSendsNone)
{
    makeReady();
    receive(R"({"type":"ready"})");
    EXPECT_TRUE(page.scripts.isEmpty());
}

TEST_F(TiptapBridgeTest, AfterReadyADocumentGoesToThePageAtOnce)
{
    makeReady();
    bridge.loadContent(u"<p>x</p>"_s, u"S#1"_s);
    EXPECT_EQ(page.types(), QStringList{u"setContent"_s});
}

// A report is saved as it comes, on a turn of its own, and while reports
// keep coming the newest is saved at the end of each half second: none
// waits for the writer to pause, and none waits longer than the spacing.
TEST_F(TiptapBridgeTest, ReportsAreDeliveredAsTheyComeAndHalfASecondApartAtMost)
{
    struct Case {
        const char* name;
        std::chrono::milliseconds between;  // reports this far apart
        int reports;
    };
    const Case cases[] = {
        {"a lone report", 0ms, 1},
        {"a burst at once", 0ms, 5},
        {"ten seconds of keys a tenth of a second apart", 100ms, 100},
        {"reports slower than the spacing", 700ms, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TiptapBridge bridge{&scheduler};
        bridge.setScriptSink(&page);
        QList<std::pair<QDateTime, QString>> saves;
        QObject::connect(&bridge, &TiptapBridge::contentChanged,
                         [&](const QString& html) { saves.append({clock.now(), html}); });
        bridge.loadContent(u"<p></p>"_s, u"S"_s);
        bridge.receive(u"tiptap"_s, parse(R"({"type":"ready"})"));
        QList<QDateTime> arrivals;
        for (int n = 1; n <= c.reports; ++n) {
            bridge.receive(u"tiptap"_s, QJsonObject{{u"type"_s, u"contentChanged"_s}, {u"sheetId"_s, u"S"_s},
                                                     {u"html"_s, u"<p>%1</p>"_s.arg(n)}});
            arrivals.append(clock.now());
            // Not inside the page's message.
            if (n == 1)
                EXPECT_TRUE(saves.isEmpty());
            scheduler.advance(c.between);
        }
        scheduler.advance(2 * TiptapBridge::writeSpacing());
        ASSERT_FALSE(saves.isEmpty());
        // The first at once; the last report is the last saved.
        EXPECT_EQ(arrivals.first().msecsTo(saves.first().first), 0);
        EXPECT_EQ(saves.last().second, u"<p>%1</p>"_s.arg(c.reports));
        // Each report is saved, or overtaken by a newer one, within the spacing.
        for (int n = 1; n <= c.reports; ++n) {
            const auto save = std::find_if(saves.cbegin(), saves.cend(), [&](const auto& s) {
                return s.second.mid(3).chopped(4).toInt() >= n;
            });
            ASSERT_NE(save, saves.cend());
            EXPECT_LE(arrivals.at(n - 1).msecsTo(save->first), TiptapBridge::writeSpacing().count()) << n;
        }
        for (qsizetype i = 1; i < saves.size(); ++i)
            EXPECT_GE(saves.at(i - 1).first.msecsTo(saves.at(i).first), TiptapBridge::writeSpacing().count());
        EXPECT_FALSE(bridge.hasPendingChange());
        EXPECT_EQ(scheduler.pendingCount(), 0u);
    }
}

TEST_F(TiptapBridgeTest, FlushDeliversAWaitingReportOnceAndOnlyOnce)
{
    receive(R"({"type":"contentChanged","html":"<p>now</p>"})");
    bridge.flushPendingChange();
    ASSERT_EQ(delivered.size(), 1);
    EXPECT_EQ(delivered.first().first, u"<p>now</p>"_s);

    bridge.flushPendingChange();
    scheduler.advance(1s);
    EXPECT_EQ(delivered.size(), 1);
}

// What a flush that asks the page delivers, however the page behaves: the
// report it still held back arrives before its answer, and a page that is
// silent, gone or not there yet leaves what the host holds.
TEST_F(TiptapBridgeTest, AFlushFromThePageDeliversTheWordsItHeldBack)
{
    // A silent page holds the test up for a few seconds only, longer than
    // the keys may lag behind an answer.
    TiptapBridge::setPatientFlushWait(3s);
    const auto restore = qScopeGuard([] { TiptapBridge::setPatientFlushWait(TiptapBridge::defaultPatientFlushWait); });
    struct Case {
        const char* name;
        bool ready;
        std::function<void(TiptapBridge&, const QJsonObject& flush)> page;  // runs on the next turn
        bool rendererEndedBefore;
        QStringList sent;
        QString deliveredHtml;
        qsizetype logLines;
        Outcome outcome;
        bool keysHanded = false;
    };
    const auto answer = [](TiptapBridge& to, const QJsonObject& flush, const char* html) {
        if (html)
            to.receive(u"tiptap"_s, parse(html));
        to.receive(u"tiptap"_s, QJsonObject{{u"type"_s, u"flushed"_s}, {u"requestId"_s, flush.value(u"requestId"_s)}});
    };
    const Case cases[] = {
        {"the page sends its last report, then answers", true,
         [&](TiptapBridge& to, const QJsonObject& flush) {
             answer(to, flush, R"({"type":"contentChanged","sheetId":"S","html":"<p>held, last</p>"})");
         },
         false, {u"flush"_s}, u"<p>held, last</p>"_s, 0, Outcome::complete},
        {"the page held nothing new", true,
         [&](TiptapBridge& to, const QJsonObject& flush) { answer(to, flush, nullptr); }, false, {u"flush"_s},
         u"<p>held</p>"_s, 0, Outcome::complete},
        {"an answer to another flush does not end the wait; the page's own does", true,
         [&](TiptapBridge& to, const QJsonObject& flush) {
             to.receive(u"tiptap"_s, parse(R"({"type":"flushed","requestId":99})"));
             to.receive(u"tiptap"_s, parse(R"({"type":"contentChanged","sheetId":"S","html":"<p>after 99</p>"})"));
             QTimer::singleShot(20, &to, [&to, flush] {
                 to.receive(u"tiptap"_s, QJsonObject{{u"type"_s, u"flushed"_s}, {u"requestId"_s, flush.value(u"requestId"_s)}});
             });
         },
         false, {u"flush"_s}, u"<p>after 99</p>"_s, 0, Outcome::complete},
        {"the page never answers", true, [](TiptapBridge&, const QJsonObject&) {}, false, {u"flush"_s},
         u"<p>held</p>"_s, 1, Outcome::unanswered},
        // The keys the window handed the page travel apart from the request
        // and may come after its answer; the page's fence follows them.
        {"keys handed before the flush come after the answer", true,
         [&](TiptapBridge& to, const QJsonObject& flush) {
             answer(to, flush, nullptr);
             QTimer::singleShot(20, &to, [&to] {
                 to.receive(u"tiptap"_s, parse(R"({"type":"contentChanged","sheetId":"S","html":"<p>keys</p>"})"));
                 to.receive(u"tiptap"_s, parse(R"({"type":"inputFenced","count":1})"));
             });
         },
         false, {u"flush"_s}, u"<p>keys</p>"_s, 0, Outcome::complete, true},
        {"a fence that never comes holds the answer back for a moment only", true,
         [&](TiptapBridge& to, const QJsonObject& flush) { answer(to, flush, nullptr); }, false, {u"flush"_s},
         u"<p>held</p>"_s, 1, Outcome::keysMayBeMissing, true},
        {"the renderer ends while the host waits", true,
         [](TiptapBridge& to, const QJsonObject&) { to.pageProcessEnded(); }, false, {u"flush"_s}, u"<p>held</p>"_s, 1,
         Outcome::unanswered},
        {"the renderer had ended", true, {}, true, {}, u"<p>held</p>"_s, 1, Outcome::unanswered},
        {"the page is not ready", false, {}, false, {}, u"<p>held</p>"_s, 0, Outcome::complete},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        RecordingScriptSink silentPage;
        TiptapBridge fresh(&scheduler);
        fresh.setScriptSink(&silentPage);
        QList<QString> got;
        QObject::connect(&fresh, &TiptapBridge::contentChanged, [&](const QString& html) { got.append(html); });
        fresh.loadContent(u"<p>start</p>"_s, u"S"_s);
        if (test.ready)
            fresh.receive(u"tiptap"_s, parse(R"({"type":"ready"})"));
        fresh.receive(u"tiptap"_s, parse(R"({"type":"contentChanged","sheetId":"S","html":"<p>held</p>"})"));
        silentPage.scripts.clear();
        silentPage.onCommand = [&](const QJsonObject& command) {
            if (command.value(u"type"_s) == u"flush"_s && test.page)
                QTimer::singleShot(0, &fresh, [&fresh, &test, command] { test.page(fresh, command); });
        };
        silentPage.keysHanded = test.keysHanded;
        LogCapture log;
        if (test.rendererEndedBefore)
            fresh.pageProcessEnded();
        EXPECT_EQ(flushAndWait(fresh), test.outcome);
        EXPECT_EQ(silentPage.fences, test.keysHanded ? 1 : 0);
        EXPECT_EQ(silentPage.types(), test.sent);
        if (!test.sent.isEmpty()) {
            EXPECT_EQ(silentPage.commands().first(), parse(R"({"type":"flush","requestId":1})"));
        }
        EXPECT_EQ(got, QList<QString>{test.deliveredHtml});
        EXPECT_FALSE(fresh.hasPendingChange());
        EXPECT_EQ(log.linesStartingWith(u"[Tiptap] "_s).size(), test.logLines)
            << log.lines().join(u'\n').toStdString();

        // A late answer, or a second flush with nothing new, delivers nothing more.
        fresh.receive(u"tiptap"_s, parse(R"({"type":"flushed","requestId":1})"));
        scheduler.advance(1s);
        EXPECT_EQ(got.size(), 1);
    }
}

TEST_F(TiptapBridgeTest, ReadOnlyAsksThePageForNothing)
{
    makeReady();
    bridge.setReadOnly(true);
    EXPECT_EQ(flushAndWait(bridge), Outcome::complete);
    EXPECT_TRUE(page.scripts.isEmpty());
}

// The flush's caller goes on from a turn of its own, never from inside the
// page's message that answered it.
TEST_F(TiptapBridgeTest, AFlushEndsOnATurnOfItsOwn)
{
    makeReady();
    bool done = false;
    bridge.flushFromPage([&](Outcome) { done = true; });
    EXPECT_FALSE(done);  // the page above answered inside the request
    EXPECT_TRUE(EventLoopWait::until([&] { return done; }, 5000));
}

// The answer to a fence can be lost (a key the engine dropped): the flush
// that waited for it gives up after the grace and says the keys may be
// missing, and the next flush does not wait for it again.
TEST(TiptapBridgeFlush, ALostFenceHoldsUpOneFlushOnly)
{
    RecordingScriptSink page;
    TiptapBridge bridge;
    bridge.setScriptSink(&page);
    bridge.receive(u"tiptap"_s, parse(R"({"type":"ready"})"));
    // The page counts the fences that reach it; the first one never does.
    int fencesLost = 1;
    int fencesArrived = 0;
    int fencesHandedOver = 0;
    page.onCommand = [&](const QJsonObject& command) {
        if (command.value(u"type"_s) != u"flush"_s)
            return;
        const bool fenced = page.fences > std::exchange(fencesHandedOver, page.fences);
        QTimer::singleShot(0, &bridge, [&, fenced, id = command.value(u"requestId"_s)] {
            if (fenced && fencesLost-- <= 0)
                bridge.receive(u"tiptap"_s, QJsonObject{{u"type"_s, u"inputFenced"_s}, {u"count"_s, ++fencesArrived}});
            bridge.receive(u"tiptap"_s, QJsonObject{{u"type"_s, u"flushed"_s}, {u"requestId"_s, id}});
        });
    };
    LogCapture log;
    const auto graceLines = [&] { return log.linesStartingWith(u"[Tiptap] the keys handed"_s).size(); };
    page.keysHanded = true;
    EXPECT_EQ(flushAndWait(bridge), Outcome::keysMayBeMissing);
    EXPECT_EQ(graceLines(), 1);
    // Nothing typed since: nothing to wait for.
    EXPECT_EQ(flushAndWait(bridge), Outcome::complete);
    // Keys again: their fence is the first the page reports.
    page.keysHanded = true;
    EXPECT_EQ(flushAndWait(bridge), Outcome::complete);
    EXPECT_EQ(graceLines(), 1);
}

// On the way out no one can be told that keys may be missing: a request that
// overtook a long paste is answered at once, and the paste, its report and
// its fence come seconds later, past the grace; the flush takes them within
// its bound. A fence that is lost ends such a flush at its bound.
TEST(TiptapBridgeFlush, AFlushOnTheWayOutWaitsForTheKeysWithinItsBound)
{
    struct Case {
        const char* name;
        bool fenceComes;
        Outcome outcome;
        QString delivered;
    };
    const Case cases[] = {
        {"the page handles the keys long after its answer", true, Outcome::complete, u"<p>pasted</p>"_s},
        {"the fence is lost", false, Outcome::keysMayBeMissing, u"<p>held</p>"_s},
    };
    const auto late = TiptapBridge::fenceGrace + 500ms;
    const auto bound = late + 1500ms;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        RecordingScriptSink page;
        TiptapBridge bridge;
        bridge.setScriptSink(&page);
        bridge.loadContent(u"<p>start</p>"_s, u"S"_s);
        bridge.receive(u"tiptap"_s, parse(R"({"type":"ready"})"));
        bridge.receive(u"tiptap"_s, parse(R"({"type":"contentChanged","sheetId":"S","html":"<p>held</p>"})"));
        QList<QString> got;
        QObject::connect(&bridge, &TiptapBridge::contentChanged, [&](const QString& html) { got.append(html); });
        page.onCommand = [&](const QJsonObject& command) {
            if (command.value(u"type"_s) != u"flush"_s)
                return;
            QTimer::singleShot(0, &bridge, [&bridge, id = command.value(u"requestId"_s)] {
                bridge.receive(u"tiptap"_s, QJsonObject{{u"type"_s, u"flushed"_s}, {u"requestId"_s, id}});
            });
            if (test.fenceComes)
                QTimer::singleShot(late, &bridge, [&bridge] {
                    bridge.receive(u"tiptap"_s,
                                   parse(R"({"type":"contentChanged","sheetId":"S","html":"<p>pasted</p>"})"));
                    bridge.receive(u"tiptap"_s, parse(R"({"type":"inputFenced","count":1})"));
                });
        };
        page.keysHanded = true;
        LogCapture log;
        std::optional<Outcome> outcome;
        bridge.flushFromPage(bound, [&](Outcome ended) { outcome = ended; }, TiptapBridge::LateKeys::withinBound);
        EXPECT_TRUE(EventLoopWait::until([&] { return outcome.has_value(); }, 30000));
        EXPECT_EQ(outcome, test.outcome);
        ASSERT_FALSE(got.isEmpty());
        EXPECT_EQ(got.last().toStdString(), test.delivered.toStdString());
        EXPECT_FALSE(bridge.hasPendingChange());
        EXPECT_EQ(log.linesStartingWith(u"[Tiptap] the keys handed"_s).size(), test.fenceComes ? 0 : 1)
            << log.lines().join(u'\n').toStdString();
    }
}

// An editor taken away while its flush waits (the page's answer comes after
// the window closed it): the flush ends without touching it.
TEST(TiptapBridgeFlush, ABridgeGoneDuringTheWaitEndsTheFlush)
{
    RecordingScriptSink page;
    auto* bridge = new TiptapBridge;
    QPointer<TiptapBridge> watch(bridge);
    bridge->setScriptSink(&page);
    bridge->receive(u"tiptap"_s, parse(R"({"type":"ready"})"));
    page.onCommand = [bridge](const QJsonObject&) { QTimer::singleShot(0, [bridge] { delete bridge; }); };
    EXPECT_EQ(flushAndWait(*bridge), Outcome::unanswered);
    EXPECT_TRUE(watch.isNull());
}

TEST_F(TiptapBridgeTest, LoadingADocumentDiscardsAWaitingReport)
{
    receive(R"({"type":"contentChanged","html":"<p>old</p>"})");
    bridge.loadContent(u"<p>new</p>"_s, u"N"_s);
    scheduler.advance(1s);
    bridge.flushPendingChange();
    EXPECT_TRUE(delivered.isEmpty());
}

TEST_F(TiptapBridgeTest, AReportForAnotherSheetChangesNothing)
{
    bridge.loadContent(u"<p>mine</p>"_s, u"MINE"_s);
    makeReady();
    QStringList left;
    QObject::connect(&bridge, &TiptapBridge::leftDocumentReported,
                     [&](const QString& id, const QString& html) { left << id << html; });
    receive(R"({"type":"contentChanged","sheetId":"OTHER","html":"<p>theirs</p>","json":{}})");
    // The sheet left a moment ago still gets its last words.
    EXPECT_EQ(left, (QStringList{u"OTHER"_s, u"<p>theirs</p>"_s}));
    EXPECT_EQ(bridge.latestHtml(), u"<p>mine</p>"_s);
    EXPECT_EQ(bridge.latestJson(), QString());
    EXPECT_FALSE(bridge.hasPendingChange());
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

// After its first report on a document the page sends each text as an edit
// of its report before; the host applies them in turn.
TEST_F(TiptapBridgeTest, EditsOfTheReportBeforeAreAppliedToTheTextHeld)
{
    bridge.loadContent(u"<p>one</p>"_s, u"S"_s);
    makeReady();
    receive(R"({"type":"contentChanged","sheetId":"S","report":1,"html":"<p>one</p>","json":"{\"c\":[1]}"})");
    receive(R"({"type":"contentChanged","sheetId":"S","report":2,"base":1,
                "htmlEdit":{"from":6,"to":6,"text":"!"},"jsonEdit":{"from":7,"to":7,"text":",2"}})");
    receive(R"({"type":"contentChanged","sheetId":"S","report":3,"base":2,
                "htmlEdit":{"from":0,"to":3,"text":"<h1>"},"jsonEdit":{"from":6,"to":7,"text":""}})");
    EXPECT_EQ(bridge.latestHtml(), u"<h1>one!</p>"_s);
    EXPECT_EQ(bridge.latestJson(), u"{\"c\":[,2]}"_s);
    EXPECT_EQ(flushAndWait(bridge), Outcome::complete);
    EXPECT_EQ(delivered, (QList<QPair<QString, QString>>{{u"<h1>one!</p>"_s, u"{\"c\":[,2]}"_s}}));
    EXPECT_FALSE(page.types().contains(u"reportWhole"_s));
}

// An edit the host cannot apply (made against a report it does not hold, or
// reaching past its text) changes nothing: the host asks the page for the
// text whole, once, keeps the text it holds, and a flush waits for the whole
// text before it ends. What it holds stays waiting to be delivered.
TEST_F(TiptapBridgeTest, AnEditThatDoesNotFitAsksForTheWholeTextAndTheFlushWaitsForIt)
{
    struct Case {
        const char* name;
        const char* edit;
    };
    const Case cases[] = {
        {"made against another report",
         R"({"type":"contentChanged","sheetId":"S","report":3,"base":2,"htmlEdit":{"from":0,"to":0,"text":"x"}})"},
        {"reaching past the text",
         R"({"type":"contentChanged","sheetId":"S","report":3,"base":1,"htmlEdit":{"from":3,"to":99,"text":"x"}})"},
        {"with an unreadable edit",
         R"({"type":"contentChanged","sheetId":"S","report":3,"base":1,"htmlEdit":"x","json":"{}"})"},
        {"with no number", R"({"type":"contentChanged","sheetId":"S","htmlEdit":{"from":0,"to":0,"text":"x"}})"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        RecordingScriptSink quietPage;
        TiptapBridge fresh(&scheduler);
        fresh.setScriptSink(&quietPage);
        QStringList got;
        QObject::connect(&fresh, &TiptapBridge::contentChanged, [&](const QString& html) { got.append(html); });
        fresh.loadContent(u"<p>start</p>"_s, u"S"_s);
        fresh.receive(u"tiptap"_s, parse(R"({"type":"ready"})"));
        fresh.receive(u"tiptap"_s, parse(R"({"type":"contentChanged","sheetId":"S","report":1,"html":"<p>good</p>","json":"{}"})"));
        fresh.flushPendingChange();
        quietPage.scripts.clear();

        fresh.receive(u"tiptap"_s, parse(test.edit));
        // A later edit in flight does not fit either; it asks for nothing more.
        fresh.receive(u"tiptap"_s, parse(R"({"type":"contentChanged","sheetId":"S","report":4,"base":3,"htmlEdit":{"from":0,"to":0,"text":"y"}})"));
        EXPECT_EQ(quietPage.types(), QStringList{u"reportWhole"_s});
        EXPECT_EQ(fresh.latestHtml(), u"<p>good</p>"_s);
        EXPECT_EQ(fresh.latestJson(), u"{}"_s);
        EXPECT_TRUE(fresh.hasPendingChange());
        scheduler.advance(3s);
        EXPECT_EQ(got, QStringList{u"<p>good</p>"_s});

        std::optional<Outcome> outcome;
        fresh.flushFromPage([&](Outcome ended) { outcome = ended; });
        fresh.receive(u"tiptap"_s, QJsonObject{{u"type"_s, u"flushed"_s}, {u"requestId"_s, 1}});
        QCoreApplication::processEvents();
        EXPECT_EQ(outcome, std::nullopt);  // answered, but the whole text has not come

        fresh.receive(u"tiptap"_s, parse(R"({"type":"contentChanged","sheetId":"S","report":5,"html":"<p>whole</p>","json":"{\"w\":1}"})"));
        EXPECT_TRUE(EventLoopWait::until([&] { return outcome.has_value(); }, 5000));
        EXPECT_EQ(outcome, Outcome::complete);
        EXPECT_EQ(got, (QStringList{u"<p>good</p>"_s, u"<p>whole</p>"_s}));
        EXPECT_EQ(fresh.latestJson(), u"{\"w\":1}"_s);

        // Edits of the whole text fit again.
        fresh.receive(u"tiptap"_s, parse(R"({"type":"contentChanged","sheetId":"S","report":6,"base":5,"htmlEdit":{"from":3,"to":3,"text":"a "}})"));
        EXPECT_EQ(fresh.latestHtml(), u"<p>a whole</p>"_s);
        EXPECT_EQ(quietPage.types(), (QStringList{u"reportWhole"_s, u"flush"_s}));
    }
}

// A long text sent whole comes in parts, then the report with the last
// piece of each text: the host takes the texts joined, and the edits after
// fit them.
TEST_F(TiptapBridgeTest, AReportSentInPartsIsTakenJoined)
{
    bridge.loadContent(u"<p>one</p>"_s, u"S"_s);
    makeReady();
    receive(R"({"type":"contentPart","report":1,"part":0,"html":"<p>o"})");
    receive(R"({"type":"contentPart","report":1,"part":1,"html":"ne</p><p>t"})");
    receive(R"({"type":"contentPart","report":1,"part":2,"json":"{\"c\":"})");
    EXPECT_EQ(bridge.latestHtml(), u"<p>one</p>"_s);
    EXPECT_FALSE(bridge.hasPendingChange());
    receive(R"({"type":"contentChanged","sheetId":"S","report":1,"parts":3,"html":"wo</p>","json":"[1]}"})");
    EXPECT_EQ(bridge.latestHtml(), u"<p>one</p><p>two</p>"_s);
    EXPECT_EQ(bridge.latestJson(), u"{\"c\":[1]}"_s);
    receive(R"({"type":"contentChanged","sheetId":"S","report":2,"base":1,
                "htmlEdit":{"from":20,"to":20,"text":"!"},"jsonEdit":{"from":7,"to":7,"text":",2"}})");
    EXPECT_EQ(flushAndWait(bridge), Outcome::complete);
    EXPECT_EQ(delivered, (QList<QPair<QString, QString>>{{u"<p>one</p><p>two</p>!"_s, u"{\"c\":[1,2]}"_s}}));
    EXPECT_FALSE(page.types().contains(u"reportWhole"_s));
}

// A report whose parts did not all come in turn is never taken as the text:
// the host keeps what it holds and asks for the text whole, as for an edit
// that does not fit.
TEST_F(TiptapBridgeTest, AReportWhosePartsDidNotAllComeAsksForTheWholeText)
{
    struct Case {
        const char* name;
        std::vector<const char*> messages;
    };
    const Case cases[] = {
        {"a part missing",
         {R"({"type":"contentPart","report":1,"part":0,"html":"<p>a"})",
          R"({"type":"contentChanged","sheetId":"S","report":1,"parts":2,"html":"</p>","json":"{}"})"}},
        {"a part out of turn",
         {R"({"type":"contentPart","report":1,"part":1,"html":"<p>b"})",
          R"({"type":"contentPart","report":1,"part":0,"html":"<p>a"})",
          R"({"type":"contentPart","report":1,"part":2,"html":"c"})",
          R"({"type":"contentChanged","sheetId":"S","report":1,"parts":3,"html":"</p>","json":"{}"})"}},
        {"the parts of another report",
         {R"({"type":"contentPart","report":1,"part":0,"html":"<p>a"})",
          R"({"type":"contentChanged","sheetId":"S","report":2,"parts":1,"html":"</p>","json":"{}"})"}},
        {"parts sent by the page before it was loaded anew",
         {R"({"type":"contentPart","report":1,"part":0,"html":"<p>a"})", R"({"type":"ready"})",
          R"({"type":"contentChanged","sheetId":"S","report":1,"parts":1,"html":"</p>","json":"{}"})"}},
        {"no parts at all", {R"({"type":"contentChanged","sheetId":"S","report":1,"parts":1,"html":"</p>","json":"{}"})"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        RecordingScriptSink quietPage;
        TiptapBridge fresh(&scheduler);
        fresh.setScriptSink(&quietPage);
        QStringList got;
        QObject::connect(&fresh, &TiptapBridge::contentChanged, [&](const QString& html) { got.append(html); });
        fresh.loadContent(u"<p>held</p>"_s, u"S"_s);
        fresh.receive(u"tiptap"_s, parse(R"({"type":"ready"})"));
        quietPage.scripts.clear();
        for (const char* message : test.messages)
            fresh.receive(u"tiptap"_s, parse(message));
        EXPECT_EQ(fresh.latestHtml(), u"<p>held</p>"_s);
        EXPECT_TRUE(quietPage.types().contains(u"reportWhole"_s));
        scheduler.advance(3s);
        EXPECT_TRUE(got.isEmpty() || got == QStringList{u"<p>held</p>"_s});
        // The whole text sent again is taken.
        fresh.receive(u"tiptap"_s, parse(R"({"type":"contentPart","report":5,"part":0,"html":"<p>who"})"));
        fresh.receive(u"tiptap"_s, parse(R"({"type":"contentChanged","sheetId":"S","report":5,"parts":1,"html":"le</p>","json":"{}"})"));
        EXPECT_EQ(fresh.latestHtml(), u"<p>whole</p>"_s);
    }
}

// The page numbers its reports on each document afresh and sends the first
// whole: an edit that comes after a document was loaded, made against the
// text before it, is not applied to the new one.
TEST_F(TiptapBridgeTest, AnEditFromBeforeALoadIsNotAppliedToTheDocumentLoaded)
{
    bridge.loadContent(u"<p>one</p>"_s, u"S#1"_s);
    makeReady();
    receive(R"({"type":"contentChanged","sheetId":"S#1","report":1,"html":"<p>one</p>","json":"{}"})");
    bridge.loadContent(u"<p>reverted</p>"_s, u"S#1"_s);
    page.scripts.clear();
    receive(R"({"type":"contentChanged","sheetId":"S#1","report":2,"base":1,"htmlEdit":{"from":3,"to":3,"text":"x"}})");
    EXPECT_EQ(bridge.latestHtml(), u"<p>reverted</p>"_s);
    EXPECT_EQ(page.types(), QStringList{u"reportWhole"_s});
}

// The last reports on a sheet the page has left come as edits of what the
// host held of it: they reach that sheet's road as whole texts. Once the page
// reports on a later sheet, the earlier ones get no more.
TEST_F(TiptapBridgeTest, EditsOfASheetLeftReachItsRoadWhole)
{
    QStringList left;
    QObject::connect(&bridge, &TiptapBridge::leftDocumentReported,
                     [&](const QString& id, const QString& html, const QString& json) { left << id << html << json; });
    bridge.loadContent(u"<p>a</p>"_s, u"A"_s);
    makeReady();
    receive(R"({"type":"contentChanged","sheetId":"A","report":1,"html":"<p>a</p>","json":"[1]"})");
    bridge.loadContent(u"<p>b</p>"_s, u"B"_s);
    receive(R"({"type":"contentChanged","sheetId":"A","report":2,"base":1,
                "htmlEdit":{"from":8,"to":8,"text":"<p>more</p>"},"jsonEdit":{"from":2,"to":2,"text":",2"}})");
    receive(R"({"type":"contentChanged","sheetId":"A","report":3,"base":2,"htmlEdit":{"from":8,"to":8,"text":"!"}})");
    EXPECT_EQ(left, (QStringList{u"A"_s, u"<p>a</p><p>more</p>"_s, u"[1,2]"_s,  //
                                 u"A"_s, u"<p>a</p>!<p>more</p>"_s, u"[1,2]"_s}));
    EXPECT_EQ(bridge.latestHtml(), u"<p>b</p>"_s);
    EXPECT_FALSE(bridge.hasPendingChange());

    // B, then C: what B reports after C was loaded still reaches B's road.
    receive(R"({"type":"contentChanged","sheetId":"B","report":4,"html":"<p>b</p>","json":"[]"})");
    bridge.loadContent(u"<p>c</p>"_s, u"C"_s);
    left.clear();
    receive(R"({"type":"contentChanged","sheetId":"B","report":5,"base":4,"htmlEdit":{"from":8,"to":8,"text":"."}})");
    EXPECT_EQ(left, (QStringList{u"B"_s, u"<p>b</p>."_s, u"[]"_s}));

    // A reported after B, so nothing more of A can come: an edit of A now fits nothing.
    left.clear();
    LogCapture log;
    receive(R"({"type":"contentChanged","sheetId":"A","report":6,"base":3,"htmlEdit":{"from":0,"to":0,"text":"?"}})");
    EXPECT_TRUE(left.isEmpty());
    EXPECT_EQ(log.linesStartingWith(u"[Tiptap] "_s).size(), 1);
}

// The host asked for a sheet's text whole and another sheet was loaded
// before it came: the flush that waited ends without delivering the old text
// as the new sheet's, the edits still in flight are passed over quietly, and
// the whole text reaches the sheet left.
TEST_F(TiptapBridgeTest, AWholeTextAskedForASheetLeftReachesItsRoad)
{
    QStringList left;
    QObject::connect(&bridge, &TiptapBridge::leftDocumentReported,
                     [&](const QString& id, const QString& html) { left << id << html; });
    page.onCommand = {};
    bridge.loadContent(u"<p>a</p>"_s, u"A"_s);
    makeReady();
    receive(R"({"type":"contentChanged","sheetId":"A","report":1,"html":"<p>a</p>","json":"[]"})");
    bridge.flushPendingChange();
    delivered.clear();
    receive(R"({"type":"contentChanged","sheetId":"A","report":3,"base":2,"htmlEdit":{"from":0,"to":0,"text":"x"}})");
    std::optional<Outcome> outcome;
    bridge.flushFromPage([&](Outcome ended) { outcome = ended; });
    receive(R"({"type":"flushed","requestId":1})");

    bridge.loadContent(u"<p>b</p>"_s, u"B"_s);
    EXPECT_TRUE(EventLoopWait::until([&] { return outcome.has_value(); }, 5000));
    EXPECT_TRUE(delivered.isEmpty());
    LogCapture log;
    receive(R"({"type":"contentChanged","sheetId":"A","report":4,"base":3,"htmlEdit":{"from":0,"to":0,"text":"y"}})");
    receive(R"({"type":"contentChanged","sheetId":"A","report":5,"html":"<p>a, whole</p>","json":"[]"})");
    EXPECT_EQ(left, (QStringList{u"A"_s, u"<p>a, whole</p>"_s}));
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_EQ(bridge.latestHtml(), u"<p>b</p>"_s);
    EXPECT_TRUE(delivered.isEmpty());
}

TEST_F(TiptapBridgeTest, OnceASheetIsLoadedAReportWithoutItsIdIsDropped)
{
    // Before any sheet, a report without an id is taken.
    receive(R"({"type":"contentChanged","html":"<p>before</p>"})");
    bridge.flushPendingChange();
    ASSERT_EQ(delivered.size(), 1);

    // A reloaded page reports an empty document without the id: it must not
    // empty the sheet.
    bridge.loadContent(u"<p>mine</p>"_s, u"MINE"_s);
    makeReady();
    for (const char* report : {R"({"type":"contentChanged","html":"<p></p>"})",
                               R"({"type":"contentChanged","sheetId":7,"html":"<p></p>"})"}) {
        receive(report);
        bridge.flushPendingChange();
    }
    EXPECT_EQ(delivered.size(), 1);
    EXPECT_EQ(bridge.latestHtml(), u"<p>mine</p>"_s);
    EXPECT_FALSE(bridge.hasPendingChange());
}

TEST_F(TiptapBridgeTest, ReadOnlyRecordsReportsButNeverDeliversThem)
{
    bridge.setReadOnly(true);
    receive(R"({"type":"contentChanged","html":"<p>kept</p>"})");
    scheduler.advance(1s);
    bridge.flushPendingChange();
    EXPECT_TRUE(delivered.isEmpty());
    EXPECT_EQ(bridge.latestHtml(), u"<p>kept</p>"_s);
}

TEST_F(TiptapBridgeTest, TheJsonOfAReportBecomesText)
{
    struct Case {
        const char* report;
        QString json;
    };
    const Case cases[] = {
        {R"({"type":"contentChanged","json":null})", QString()},
        {R"({"type":"contentChanged"})", QString()},
        {R"({"type":"contentChanged","json":"{\"as\":\"text\"}"})", uR"({"as":"text"})"_s},
        // Text passes through as it came, never read and written out again.
        {R"({"type":"contentChanged","json":"{ \"b\": 1, \"a\": [ 2 ] }"})", uR"({ "b": 1, "a": [ 2 ] })"_s},
        {R"({"type":"contentChanged","json":{"type":"doc","content":[]}})", uR"({"content":[],"type":"doc"})"_s},
        {R"({"type":"contentChanged","json":[1,2]})", u"[1,2]"_s},
        {R"({"type":"contentChanged","json":12})", QString()},
        {R"({"type":"contentChanged","json":true})", QString()},
    };
    for (const Case& c : cases) {
        receive(c.report);
        bridge.flushPendingChange();
        EXPECT_EQ(delivered.last().second, c.json) << c.report;
    }
}

TEST_F(TiptapBridgeTest, CommandsWithoutAPageAreLostQuietly)
{
    TiptapBridge orphan{&scheduler};
    orphan.send(parse(R"({"type":"focus"})"));

    QPointer<RecordingScriptSink> gone = new RecordingScriptSink;
    orphan.setScriptSink(gone);
    delete gone.data();
    orphan.send(parse(R"({"type":"focus"})"));
    SUCCEED();
}

TEST_F(TiptapBridgeTest, SmallCommandsCarryTheirKeys)
{
    bridge.setLink(u"https://a.example"_s);
    bridge.setLink(u"https://b.example"_s, u"B"_s);
    bridge.insertImage(u"data:image/png;base64,AA=="_s, u"Photo"_s);
    bridge.initReadAloud(u"Voice"_s, 1.5);

    const QList<QJsonObject> sent = page.commands();
    ASSERT_EQ(sent.size(), 4);
    EXPECT_EQ(sent[0], parse(R"({"type":"setLink","href":"https://a.example"})"));
    EXPECT_EQ(sent[1], parse(R"({"type":"setLink","href":"https://b.example","text":"B"})"));
    EXPECT_EQ(sent[2], parse(R"({"type":"insertImage","src":"data:image/png;base64,AA==","alt":"Photo"})"));
    EXPECT_EQ(sent[3].value(u"voiceName"_s).toString(), u"Voice"_s);
    EXPECT_EQ(sent[3].value(u"rate"_s).toDouble(), 1.5);
    EXPECT_FALSE(sent[3].value(u"uiLang"_s).toString().isEmpty());
}

TEST_F(TiptapBridgeTest, ASplitIsNotRequestedBeforeThePageIsReady)
{
    bool called = false;
    receive(R"({"type":"contentChanged","html":"<p>typed</p>"})");
    EXPECT_FALSE(bridge.requestSplit([&](std::optional<SplitParts>) { called = true; }));
    EXPECT_TRUE(page.scripts.isEmpty());
    EXPECT_FALSE(called);
}

TEST_F(TiptapBridgeTest, ASplitReplyReachesItsCompletionExactlyOnce)
{
    makeReady();
    receive(R"({"type":"contentChanged","html":"<p>typed</p>"})");
    QList<std::optional<SplitParts>> answers;
    ASSERT_TRUE(bridge.requestSplit([&](std::optional<SplitParts> parts) { answers.append(parts); }));
    // Its caller flushed the page first: the split is all it asks.
    EXPECT_EQ(page.commands(), QList<QJsonObject>{parse(R"({"type":"split","requestId":1})")});

    receive(R"({"type":"split","requestId":1,"ok":true,"whole":"<p>ab</p>","before":"<p>a</p>","after":"<p>b</p>"})");
    receive(R"({"type":"split","requestId":1,"ok":true,"whole":"x","before":"y","after":"z"})");
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers.first(), (SplitParts{u"<p>ab</p>"_s, u"<p>a</p>"_s, u"<p>b</p>"_s}));
}

TEST_F(TiptapBridgeTest, AFailedOrIncompleteSplitAnswersWithNothing)
{
    makeReady();
    const char* replies[] = {
        R"({"type":"split","requestId":1,"ok":false,"whole":"w","before":"b","after":"a"})",
        R"({"type":"split","requestId":2,"ok":true,"whole":"w","after":"a"})",
        R"({"type":"split","requestId":3,"ok":"true","whole":"w","before":"b","after":"a"})",
        R"({"type":"split","requestId":4,"ok":true,"whole":"w","before":5,"after":"a"})",
    };
    for (const char* reply : replies) {
        int calls = 0;
        std::optional<SplitParts> answer = SplitParts{};
        ASSERT_TRUE(bridge.requestSplit([&](std::optional<SplitParts> parts) {
            ++calls;
            answer = parts;
        }));
        receive(reply);
        receive(reply);
        EXPECT_EQ(calls, 1) << reply;
        EXPECT_FALSE(answer.has_value()) << reply;
    }
}

TEST_F(TiptapBridgeTest, RepliesWithoutAWaitingRequestAreIgnored)
{
    makeReady();
    // The request stays unanswered: the bridge answers it with nothing as it
    // goes, on a turn after this test, so the count lives apart from its frame.
    const auto answered = std::make_shared<int>(0);
    int& calls = *answered;
    bridge.requestSplit([answered](std::optional<SplitParts>) { ++*answered; });
    receive(R"({"type":"split","ok":true,"whole":"w","before":"b","after":"a"})");
    receive(R"({"type":"split","requestId":1.5,"ok":true,"whole":"w","before":"b","after":"a"})");
    receive(R"({"type":"split","requestId":99,"ok":true,"whole":"w","before":"b","after":"a"})");
    receive(R"({"type":"content","requestId":1,"html":"<p>x</p>"})");
    EXPECT_EQ(calls, 0);
}

TEST_F(TiptapBridgeTest, AContentReplyReachesItsCompletion)
{
    makeReady();
    QStringList got;
    ASSERT_TRUE(bridge.requestContent([&](const QString& html, const QString& json) { got << html << json; }));
    EXPECT_EQ(page.commands().last(), parse(R"({"type":"getContent","requestId":1})"));
    receive(R"({"type":"content","requestId":1,"html":"<p>x</p>","json":{"a":1}})");
    EXPECT_EQ(got, (QStringList{u"<p>x</p>"_s, u"{\"a\":1}"_s}));
}

TEST_F(TiptapBridgeTest, StatsKeepOnlyWholeNumbers)
{
    QList<TiptapStats> reports;
    QObject::connect(&bridge, &TiptapBridge::statsReported, [&](const TiptapStats& s) { reports.append(s); });
    receive(R"({"type":"stats","words":12,"chars":60,"selectionWords":2,"selectionChars":9})");
    receive(R"({"type":"stats","words":1.5,"chars":"60","selectionWords":true})");
    receive(R"({"type":"stats","words":1e3,"chars":1e300,"selectionWords":-4})");
    ASSERT_EQ(reports.size(), 3);
    EXPECT_EQ(reports[0], (TiptapStats{12, 60, 2, 9}));
    EXPECT_EQ(reports[1], (TiptapStats{0, 0, 0, 0}));
    EXPECT_EQ(reports[2], (TiptapStats{1000, 0, -4, 0}));
}

TEST_F(TiptapBridgeTest, OutlineListsCountOnlyWhenEveryElementIsAnObject)
{
    QList<DocumentOutline> reports;
    QObject::connect(&bridge, &TiptapBridge::outlineReported, [&](const DocumentOutline& o) { reports.append(o); });
    receive(R"({"type":"outline",
                "headings":[{"level":2,"text":"One","pos":0},{"text":"Two"}],
                "annotations":[{"note":"n","text":"t","from":3,"to":5}]})");
    receive(R"({"type":"outline",
                "headings":[{"level":1,"text":"One","pos":0},"stray"],
                "annotations":[{"note":"n","text":"t","from":3,"to":5}]})");
    receive(R"({"type":"outline","headings":{"level":1},"annotations":[{}]})");

    ASSERT_EQ(reports.size(), 3);
    EXPECT_EQ(reports[0].headings, (QList<DocumentOutline::Heading>{{2, u"One"_s, 0}, {1, u"Two"_s, 0}}));
    EXPECT_EQ(reports[0].annotations, (QList<DocumentOutline::Annotation>{{u"n"_s, u"t"_s, 3, 5}}));
    EXPECT_TRUE(reports[1].headings.isEmpty());
    EXPECT_EQ(reports[1].annotations.size(), 1);
    EXPECT_TRUE(reports[2].headings.isEmpty());
    EXPECT_EQ(reports[2].annotations, (QList<DocumentOutline::Annotation>{{QString(), QString(), 0, 0}}));
}

TEST_F(TiptapBridgeTest, RequestsAndSwitchesTakeTheirDefaults)
{
    QList<LinkRequest> links;
    QList<AnnotationRequest> notes;
    QStringList events;
    QObject::connect(&bridge, &TiptapBridge::linkRequested, [&](const LinkRequest& r) { links.append(r); });
    QObject::connect(&bridge, &TiptapBridge::annotationRequested, [&](const AnnotationRequest& r) { notes.append(r); });
    QObject::connect(&bridge, &TiptapBridge::imageRequested, [&] { events.append(u"image"_s); });
    QObject::connect(&bridge, &TiptapBridge::spellCheckChanged,
                     [&](bool on) { events.append(u"spellCheck "_s + (on ? u"on"_s : u"off"_s)); });
    QObject::connect(&bridge, &TiptapBridge::readAloudStateChanged, [&](const QString& s) { events.append(s); });
    QObject::connect(&bridge, &TiptapBridge::readAloudSettingsChanged, [&](const QString& voice, double rate) {
        events.append(u"voice '%1' at %2"_s.arg(voice).arg(rate));
    });

    receive(R"({"type":"requestLink","href":"https://x.example","hasSelection":true})");
    receive(R"({"type":"requestLink"})");
    receive(R"({"type":"requestAnnotate","note":"why","hasSelection":1})");
    receive(R"({"type":"requestImage"})");
    receive(R"({"type":"spellCheckChanged","enabled":"yes"})");
    receive(R"({"type":"readAloudState"})");
    receive(R"({"type":"readAloudSettings","voiceName":"Ava","rate":1})");
    receive(R"({"type":"readAloudSettings","rate":"fast"})");

    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links[0].href, u"https://x.example"_s);
    EXPECT_TRUE(links[0].hasSelection);
    EXPECT_EQ(links[1].href, QString());
    EXPECT_NE(links[0].id, links[1].id);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0].note, u"why"_s);
    EXPECT_FALSE(notes[0].hasSelection);
    EXPECT_EQ(events, (QStringList{u"image"_s, u"spellCheck off"_s, u"stopped"_s, u"voice 'Ava' at 1"_s,
                                   u"voice '' at 1"_s}));
}

TEST_F(TiptapBridgeTest, APageErrorIsLogged)
{
    LogCapture log;
    receive(R"({"type":"error","message":"unreadable command: %1 {x}"})");
    EXPECT_EQ(log.linesStartingWith(u"[Tiptap] "_s), QStringList{u"[Tiptap] JS error: unreadable command: %1 {x}"_s});
}

TEST_F(TiptapBridgeTest, MessagesOnOtherChannelsOrWithoutATypeAreIgnored)
{
    int signals_ = 0;
    QObject::connect(&bridge, &TiptapBridge::ready, [&] { ++signals_; });
    bridge.receive(u"twConsole"_s, parse(R"({"type":"ready"})"));
    bridge.receive(u"tiptap"_s, QJsonValue(u"ready"_s));
    bridge.receive(u"tiptap"_s, QJsonArray{parse(R"({"type":"ready"})")});
    receive(R"({"type":7})");
    receive(R"({"kind":"ready"})");
    receive(R"({"type":"selectionChanged"})");
    receive(R"({"type":"somethingNew","html":"<p>x</p>"})");
    EXPECT_EQ(signals_, 0);
    EXPECT_FALSE(bridge.isEditorReady());
}

// Random bodies whose "type" is missing, not a string or not one the page
// sends never reach a callback and never fail.
TEST_F(TiptapBridgeTest, RandomBodiesNeverReachACallback)
{
    int calls = 0;
    auto count = [&] { ++calls; };
    QObject::connect(&bridge, &TiptapBridge::ready, count);
    QObject::connect(&bridge, &TiptapBridge::statsReported, count);
    QObject::connect(&bridge, &TiptapBridge::linkRequested, count);
    QObject::connect(&bridge, &TiptapBridge::annotationRequested, count);
    QObject::connect(&bridge, &TiptapBridge::imageRequested, count);
    QObject::connect(&bridge, &TiptapBridge::spellCheckChanged, count);
    QObject::connect(&bridge, &TiptapBridge::readAloudStateChanged, count);
    QObject::connect(&bridge, &TiptapBridge::readAloudSettingsChanged, count);
    QObject::connect(&bridge, &TiptapBridge::outlineReported, count);

    std::mt19937 random(20240611);
    const QStringList keys{u"type"_s, u"html"_s, u"json"_s, u"sheetId"_s, u"requestId"_s, u"ok"_s, u"words"_s,
                           u"headings"_s, u"x"_s};
    std::function<QJsonValue(int)> value = [&](int depth) -> QJsonValue {
        switch (random() % (depth > 3 ? 5 : 7)) {
        case 0: return QJsonValue::Null;
        case 1: return bool(random() % 2);
        case 2: return double(random() % 2000) / 7.0 - 100.0;
        case 3: return QString::number(random());
        case 4: return u"ready"_s;
        case 5: {
            QJsonArray list;
            for (int i = int(random() % 4); i > 0; --i)
                list.append(value(depth + 1));
            return list;
        }
        default: {
            QJsonObject object;
            for (int i = int(random() % 5); i > 0; --i)
                object.insert(keys[random() % keys.size()], value(depth + 1));
            return object;
        }
        }
    };
    for (int i = 0; i < 3000; ++i) {
        QJsonValue body = value(0);
        if (body.isObject()) {
            QJsonObject object = body.toObject();
            const QJsonValue type = object.value(u"type"_s);
            if (type.isString())  // keep only types the page never sends
                object.insert(u"type"_s, u"unknown-"_s + type.toString());
            body = object;
        }
        bridge.receive(u"tiptap"_s, body);
    }
    scheduler.advance(1s);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(delivered.isEmpty());
}

TEST(TiptapBridgeRelease, AnnouncesReleaseOnTheNextTurnThenGoesAway)
{
    QPointer<TiptapBridge> bridge = new TiptapBridge;
    int released = 0;
    QObject::connect(bridge, &TiptapBridge::released, [&] { ++released; });
    bridge->releaseLater();
    EXPECT_EQ(released, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(released, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(bridge.isNull());
}

}  // namespace
