/*
 * Runs transcription jobs against a fake engine and checks which signals come out, in what order
 * and on which thread. RecordingFiles makes silent WAVs and unreadable files, and Recorder listens
 * to a job and keeps what it says. A Recorder is attached before start(), then the test waits for
 * one of the three endings: finished, failed or cancelled. Where silence afterwards matters, the
 * event loop runs a little longer and the list of events must not grow. Measuring lengths and
 * sorting the engine's languages are tested on their own.
 */
#include "AudioTranscriber.h"
#include "EventLoopWait.h"
#include "ExternalTool.h"
#include "FakeEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace AudioTranscriber;

// Silent mono WAVs made with sox at 1 kHz: two hours take 14 MB.
class RecordingFiles {
public:
    // The length is text because it goes to sox unchanged. At 1000 samples a second "7200.5" is
    // exactly 7,200,500 samples, so half a second over the limit is met without rounding.
    QString silence(const QString& name, const QString& seconds)
    {
        const QString path = folder.filePath(name);
        const ExternalTool::Output made =
            ExternalTool::run("sox", {"-n", "-r", "1000", "-c", "1", "-b", "16", path, "trim", "0", seconds});
        // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a
        // function that returns a path.
        EXPECT_TRUE(made.ok()) << made.err.toStdString();
        return path;
    }
    QString text(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        // Closed by its destructor on return, so the bytes are written out before the caller uses
        // the path.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QTemporaryDir folder;
};

void requireSox()
{
    if (!ExternalTool::available("sox")) {
        if (qEnvironmentVariableIsSet("CI"))
            FAIL() << "sox is not installed";
        GTEST_SKIP() << "sox is not installed";
    }
}

// Everything a job said, in order, and on which thread.
struct Recorder {
    // The connections name no receiver object, so each function runs directly on the thread that
    // emits the signal. That is what makes the thread check below meaningful.
    explicit Recorder(TranscriptionJob& job)
    {
        QObject::connect(&job, &TranscriptionJob::progress, [this](double value) {
            events.append(u"progress " + QString::number(value));
            progress.append(value);
            // Once false it stays false, so a single report from another thread is enough to fail
            // the test.
            onMainThread = onMainThread && QThread::currentThread() == qApp->thread();
        });
        QObject::connect(&job, &TranscriptionJob::finished, [this](const QList<Segment>& result) {
            events.append(QStringLiteral("finished"));
            segments = result;
        });
        QObject::connect(&job, &TranscriptionJob::failed, [this](const TranscriptionError& failure) {
            events.append(QStringLiteral("failed"));
            error = failure;
        });
        QObject::connect(&job, &TranscriptionJob::cancelled, [this] { events.append(QStringLiteral("cancelled")); });
    }
    // Progress does not count as an end. Which ending came, and whether anything followed it, is
    // left to the tests.
    bool ended() const
    {
        return events.contains("finished") || events.contains("failed") || events.contains("cancelled");
    }
    bool waitForEnd(int timeoutMs = 10000) { return EventLoopWait::until([this] { return ended(); }, timeoutMs); }

    QStringList events;
    QList<double> progress;
    QList<Segment> segments;
    // Stays empty unless failed arrives, so a cancelled job can be told from a failed one.
    std::optional<TranscriptionError> error;
    bool onMainThread = true;
};

TEST(TranscriptionDuration, ExactLengthsAndUnreadableFiles)
{
    requireSox();
    RecordingFiles files;
    // Compared without tolerance: 7200 and 7200.5 can both be held exactly in a double, and the
    // two-hour limit depends on that precision.
    EXPECT_EQ(duration(files.silence("two-hours.wav", "7200")), 7200.0);
    EXPECT_EQ(duration(files.silence("longer.wav", "7200.5")), 7200.5);
    EXPECT_EQ(duration(files.text("text.wav", "this is no audio at all, only words")), std::nullopt);
    EXPECT_EQ(duration(files.text("empty.wav", "")), std::nullopt);
    // This path is only composed, the file is never made. It gives the same empty result as a file
    // that holds no audio.
    EXPECT_EQ(duration(files.folder.filePath("missing.wav")), std::nullopt);
}

TEST(TranscriptionJob, RefusesBeforeRecognising)
{
    requireSox();
    RecordingFiles files;
    // An expected error means that the job must refuse the file, nullopt that it must accept it.
    // The last two cases differ by half a second around the limit.
    const std::vector<std::pair<QString, std::optional<TranscriptionError>>> cases{
        {files.text("text.wav", "words"), TranscriptionError::of(TranscriptionError::Kind::UnreadableAudio)},
        {files.silence("longer.wav", "7200.5"), TranscriptionError::tooLong()},
        {files.silence("two-hours.wav", "7200"), std::nullopt},
    };
    for (const auto& [path, expected] : cases) {
        // A new engine for each case, so receivedTotal is still -1 unless this very job reached
        // the engine.
        auto engine = std::make_shared<FakeEngine>();
        // Holds real words, since a job without any would end in NoSpeech even for an accepted
        // length.
        engine->result = QList<Segment>{{"words", 0, 1}};
        TranscriptionJob job(engine);
        Recorder recorder(job);
        job.start(path, "en-US");
        ASSERT_TRUE(recorder.waitForEnd());
        if (expected) {
            EXPECT_EQ(recorder.events, QStringList{"failed"});
            EXPECT_EQ(recorder.error, expected);
            EXPECT_EQ(engine->receivedTotal, -1) << "the engine never ran";
        } else {
            EXPECT_EQ(recorder.events.last(), "finished");
            // The length measured by the job is what the engine receives as its total.
            EXPECT_EQ(engine->receivedTotal, 7200.0);
        }
    }
}

class FakeEngineJob : public ::testing::Test {
protected:
    void SetUp() override
    {
        requireSox();
        // requireSox() can only leave itself, so a skip or failure is checked here before sox is
        // used.
        if (!IsSkipped() && !HasFatalFailure())
            recording = files.silence("short.wav", "2");
    }
    RecordingFiles files;
    QString recording;
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
};

TEST_F(FakeEngineJob, SuccessEndsWithOneFullProgressAfterTheEngines)
{
    // The step back from 0.3 to 0.2 is deliberate: the job passes reports on as they come, without
    // sorting or dropping them, and adds a single 1.0 of its own at the end.
    engine->progressValues = {0.0, 0.3, 0.2, 0.99};
    engine->result = QList<Segment>{{"Hello there.", 0, 1}, {"Next part", 3.5, 4}};
    TranscriptionJob job(engine);
    Recorder recorder(job);
    job.start(recording, "en-US");
    ASSERT_TRUE(recorder.waitForEnd());
    EXPECT_EQ(recorder.progress, (QList<double>{0.0, 0.3, 0.2, 0.99, 1.0}));
    EXPECT_EQ(recorder.events.last(), "finished");
    EXPECT_TRUE(recorder.onMainThread);
    EXPECT_NE(engine->workerThread, QThread::currentThreadId());
    // The pause from 1 to 3.5 is 2.5 s and follows a full stop, hence two paragraphs.
    EXPECT_EQ(html(recorder.segments), "<p>Hello there.</p><p>Next part</p>");
}

TEST_F(FakeEngineJob, NothingFollowsAnError)
{
    // An engine error is passed on as it is. A list with only blank segments and an empty list
    // both turn into NoSpeech, although the engine reported success.
    const std::vector<std::pair<EngineResult, TranscriptionError>> cases{
        {TranscriptionError::of(TranscriptionError::Kind::UnsupportedLanguage), TranscriptionError::of(TranscriptionError::Kind::UnsupportedLanguage)},
        {QList<Segment>{{"  ", 0, 1}, {"\t", 1, 2}}, TranscriptionError::of(TranscriptionError::Kind::NoSpeech)},
        {QList<Segment>(), TranscriptionError::of(TranscriptionError::Kind::NoSpeech)},
    };
    for (const auto& [result, expected] : cases) {
        engine->progressValues = {0.4};
        engine->result = result;
        TranscriptionJob job(engine);
        Recorder recorder(job);
        job.start(recording, "en-US");
        ASSERT_TRUE(recorder.waitForEnd());
        EventLoopWait::until([] { return false; }, 50);
        // The whole list is compared, so a closing progress of 1.0 before the failure, or anything
        // after it, would show.
        EXPECT_EQ(recorder.events, (QStringList{"progress 0.4", "failed"}));
        EXPECT_EQ(recorder.error, expected);
    }
}

TEST_F(FakeEngineJob, CancelEndsAtOnceAndSilencesTheEngine)
{
    engine->runUntilCancelled = true;
    TranscriptionJob job(engine);
    Recorder recorder(job);
    job.start(recording, "en-US");
    // Three reports prove that the engine is in its loop before the job is cancelled.
    ASSERT_TRUE(EventLoopWait::until([&] { return recorder.progress.size() >= 3; }, 5000));
    QElapsedTimer timer;
    timer.start();
    job.cancel();
    // The engine would run for ever: only the cancellation ends it, however loaded the machine.
    ASSERT_TRUE(recorder.waitForEnd(5000));
    EXPECT_LT(timer.elapsed(), 5000);
    // Counted once the job has ended. The engine may still be stopping on its own thread, so the
    // next 100 ms would bring up a report that slipped through.
    const qsizetype reports = recorder.events.size();
    EventLoopWait::until([] { return false; }, 100);
    EXPECT_EQ(recorder.events.size(), reports) << "nothing after the cancellation";
    EXPECT_EQ(recorder.events.last(), "cancelled");
    EXPECT_FALSE(recorder.error);
}

TEST(TranscriptionLocaleList, SortedFromTheEngine)
{
    FakeEngine engine;
    engine.locales = {"fr-FR", "en-US", "de-DE"};
    // A QLocale built without arguments copies the current default, which is put back at the end
    // so that other tests don't inherit US English.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(supportedLocales(engine), QStringList({"en-US", "fr-FR", "de-DE"}));
    QLocale::setDefault(previous);
}

}  // namespace
