// The benchmarks' meters: they must see the stall or the processor time they
// claim to, in the process they claim to.
#include "CpuClock.h"
#include "EngineMemory.h"
#include "EventLoopWait.h"
#include "LateAnswer.h"
#include "MainLoopGapMeter.h"
#include "SchedulerCpu.h"

#include <QElapsedTimer>
#include <QTest>
#include <QWebEnginePage>

// The parsers are tested on fixed lines, through tables in the _data slots. The other tests
// measure live processes, a blocked loop here or a page with its renderer, so they compare against
// bounds with some slack and not against exact figures.
class MetersTest : public QObject {
    Q_OBJECT
private slots:
    void gapMeterSeesABlockedLoop();
    void schedstatLinesAreRead_data();
    void schedstatLinesAreRead();
    void rendererTimeIsTheRenderersNotOurs();
    void engineKindsAreRead_data();
    void engineKindsAreRead();
    void engineMemoryHoldsThePagesRendererAndNotUs();
};

void MetersTest::gapMeterSeesABlockedLoop()
{
    MainLoopGapMeter meter;
    meter.start();
    // The elapsed time ends the wait; the limit of twice that is a backstop.
    const auto runLoopFor = [](int ms) {
        QElapsedTimer wait;
        wait.start();
        EventLoopWait::until([&] { return wait.elapsed() >= ms; }, ms * 2);
    };
    // Some quiet time first lets the timer fire, so that the stall falls between two firings.
    runLoopFor(30);
    // The event loop itself calls this, so the busy wait blocks the loop from within the next
    // runLoopFor, as slow work in a handler would.
    QTimer::singleShot(0, [] {
        QElapsedTimer busy;
        busy.start();
        while (busy.elapsed() < 120) {
        }
    });
    runLoopFor(200);
    meter.stop();
    // The block lasts 120 ms and the meter takes off its interval of 1 ms, so about 119 is the
    // least to expect; 110 leaves some slack.
    QVERIFY2(meter.longestGapMs() >= 110, qPrintable(QString::number(meter.longestGapMs())));
    QVERIFY(meter.gapsOver(100) >= 1);
    // A meter that fired just around the stall would pass the checks above; this one asks that it
    // also fired while the loop was free.
    QVERIFY(meter.gaps().size() > 10);
}

void MetersTest::schedstatLinesAreRead_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<qint64>("nanoseconds");  // -1: unreadable
    QTest::newRow("kernel's form") << QByteArray("1234567 89 10\n") << qint64(1234567);
    QTest::newRow("empty (process gone)") << QByteArray() << qint64(-1);
    QTest::newRow("two fields") << QByteArray("1 2\n") << qint64(-1);
    QTest::newRow("not a number") << QByteArray("x 2 3\n") << qint64(-1);
}

void MetersTest::schedstatLinesAreRead()
{
    QFETCH(QByteArray, line);
    QFETCH(qint64, nanoseconds);
    // A line that cannot be read gives no value, which becomes the -1 of the table, so one column
    // covers both outcomes.
    QCOMPARE(SchedulerCpu::runNanoseconds(line).value_or(-1), nanoseconds);
}

// A page busy with a fixed amount of script work: its renderer's main thread
// takes the time, this process's main thread, waiting, does not.
void MetersTest::rendererTimeIsTheRenderersNotOurs()
{
    QWebEnginePage page;
    bool loaded = false;
    connect(&page, &QWebEnginePage::loadFinished, [&](bool ok) { loaded = ok; });
    page.setHtml(QStringLiteral("<p>busy</p>"));
    // The measurements need a real process id, so a finished load alone does not end the wait.
    QVERIFY(EventLoopWait::until([&] { return loaded && page.renderProcessPid() > 0; }, 20000));
    const qint64 renderer = page.renderProcessPid();
    QVERIFY(SchedulerCpu::descendants().contains(renderer));
    QVERIFY(!SchedulerCpu::descendants().contains(QCoreApplication::applicationPid()));

    // The readings are running totals, so the work is the difference between one taken before the
    // script and one taken after it.
    const auto before = SchedulerCpu::of(renderer);
    QVERIFY(before);
    const double hostBefore = CpuClock::threadMs();
    LateAnswer<QVariant> done;
    // The loop ends in x so that its result is used, and the remainder keeps x small. The answer
    // also marks the end of the work, so the second reading cannot come too early.
    page.runJavaScript(QStringLiteral("let x = 0; for (let i = 0; i < 4e8; ++i) x = (x + i) % 1000003; x"),
                       done.receiver());
    QVERIFY(done.waitFor(60000));
    const double host = CpuClock::threadMs() - hostBefore;
    const auto after = SchedulerCpu::of(renderer);
    QVERIFY(after);
    const double rendererMain = after->mainThread - before->mainThread;
    // The first bound shows that the meter saw the work at all, the second that it did not read
    // this process's thread. With 400 ms in the renderer, a host time of 20 passes and one of 200
    // fails.
    QVERIFY2(rendererMain >= 100 && rendererMain > 2 * host,
             qPrintable(QStringLiteral("renderer %1 ms, host %2 ms").arg(rendererMain).arg(host)));
    // Within one reading: a worker that ends between two readings takes its
    // time out of the later sum.
    QVERIFY(after->allThreads >= after->mainThread);
    // No process has a negative id, and the meter must then give no reading, not one of zero.
    QVERIFY(!SchedulerCpu::of(-5));
}

void MetersTest::engineKindsAreRead_data()
{
    QTest::addColumn<QByteArray>("commandLine");
    QTest::addColumn<bool>("parentIsZygote");
    QTest::addColumn<QString>("kind");
    // The arguments as /proc/<pid>/cmdline holds them, each ended by a NUL.
    const auto commandLine = [](const QByteArrayList& arguments) {
        // Built piece by piece, because a plain string literal would be cut at its first NUL.
        QByteArray line;
        for (const QByteArray& argument : arguments)
            line += argument + '\0';
        return line;
    };
    const QByteArray program("/usr/lib/qt6/libexec/QtWebEngineProcess");
    QTest::newRow("zygote") << commandLine({program, "--type=zygote", "--lang=en"}) << false << QStringLiteral("zygote");
    // A forked child keeps its parent's command line, so its type still reads zygote; the parent
    // alone tells it from the zygote itself.
    QTest::newRow("forked by a zygote") << commandLine({program, "--type=zygote"}) << true << QStringLiteral("renderer");
    QTest::newRow("renderer started apart") << commandLine({program, "--type=renderer"}) << false
                                            << QStringLiteral("renderer");
    QTest::newRow("gpu") << commandLine({program, "--type=gpu-process", "--no-sandbox"}) << false
                         << QStringLiteral("gpu-process");
    // The sub-type becomes part of the kind, so that utility processes can be told apart.
    QTest::newRow("utility") << commandLine({program, "--type=utility", "--utility-sub-type=network.mojom.NetworkService"})
                             << false << QStringLiteral("utility: network.mojom.NetworkService");
    // What is not an engine process gets an empty kind, and so does a process that has ended and
    // left no command line.
    QTest::newRow("another program") << commandLine({"/bin/sh", "-c", "true"}) << false << QString();
    QTest::newRow("gone") << QByteArray() << false << QString();
}

void MetersTest::engineKindsAreRead()
{
    QFETCH(QByteArray, commandLine);
    QFETCH(bool, parentIsZygote);
    QFETCH(QString, kind);
    QCOMPARE(EngineMemory::kindOf(commandLine, parentIsZygote), kind);
}

// The engine's processes listed for a page hold its renderer, with memory,
// and never this process, whose memory is not the engine's.
void MetersTest::engineMemoryHoldsThePagesRendererAndNotUs()
{
    QWebEnginePage page;
    bool loaded = false;
    connect(&page, &QWebEnginePage::loadFinished, [&](bool ok) { loaded = ok; });
    page.setHtml(QStringLiteral("<p>a page</p>"));
    QVERIFY(EventLoopWait::until([&] { return loaded && page.renderProcessPid() > 0; }, 20000));
    const QList<EngineMemory::Process> processes = EngineMemory::processes();
    // Found by process id and not by kind, since the list may hold other renderers.
    const auto renderer = std::find_if(processes.cbegin(), processes.cend(), [&](const EngineMemory::Process& process) {
        return process.pid == page.renderProcessPid();
    });
    QVERIFY(renderer != processes.cend());
    QCOMPARE(renderer->kind, QStringLiteral("renderer"));
    // More than 1 MB shows that a figure was really read, as an unreadable process counts as 0.
    QVERIFY(renderer->pssMb > 1);
    for (const EngineMemory::Process& process : processes)
        QVERIFY(process.pid != QCoreApplication::applicationPid());
    QVERIFY(EngineMemory::totalMb(processes) >= renderer->pssMb);
    // This process can be measured when asked for by id, so its absence from the list is not a
    // failure to read it.
    QVERIFY(EngineMemory::pssMb(QCoreApplication::applicationPid()) > 1);
    QCOMPARE(EngineMemory::pssMb(-5), 0.0);
}

QTEST_MAIN(MetersTest)
#include "MetersTest.moc"
