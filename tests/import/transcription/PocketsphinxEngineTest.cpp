/*
 * Runs the PocketSphinx engine on installed speech recordings and scores its output against their
 * transcripts. Recognition is never exact, so the tests count the words found in the right order
 * and ask for a share of them. Some tests call the engine directly and wait for its result; the
 * one about silence and cancelling goes through a TranscriptionJob, whose signals are awaited in
 * an event loop. Missing models or recordings skip the tests, or fail them where CI is set.
 */
#include "AudioTranscriber.h"
#include "EventLoopWait.h"
#include "ExternalTool.h"
#include "PocketsphinxEngine.h"
#include "TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>

namespace {

using namespace AudioTranscriber;

const QString recordings = QStringLiteral("/usr/share/pocketsphinx/test/data/librivox");

void require(const QString& what, bool present)
{
    if (present)
        return;
    // On CI a missing package has to fail, or the tests could drop out there without notice.
    if (qEnvironmentVariableIsSet("CI"))
        FAIL() << what.toStdString() << " is not installed";
    GTEST_SKIP() << what.toStdString() << " is not installed";
}

// The recordings' ids and the words said in each, from the test data.
QList<std::pair<QString, QStringList>> transcripts()
{
    QList<std::pair<QString, QStringList>> result;
    // A line such as "<s> good morning </s> (rec-01)" gives the words in the first capture and the
    // id in the second. Lines of another shape are passed over.
    static const QRegularExpression line(QStringLiteral(R"(^<s> (.*) </s> \((\S+)\)$)"));
    for (const QString& text : QString::fromUtf8(TestFiles::read(recordings + "/transcription")).split(u'\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = line.match(text.trimmed());
        if (match.hasMatch())
            result.append({match.captured(2), match.captured(1).split(u' ', Qt::SkipEmptyParts)});
    }
    return result;
}

// How many of the expected words the recognised ones hold in the same order
// (the longest common subsequence).
int wordsFoundInOrder(const QStringList& expected, const QStringList& recognised)
{
    // previous[i] holds the best count for the expected words so far against the first i
    // recognised ones. The extra leading zero removes the special case at index 0 and keeps back()
    // valid when nothing was recognised.
    std::vector<int> previous(std::size_t(recognised.size()) + 1, 0);
    for (const QString& word : expected) {
        std::vector<int> current(previous.size(), 0);
        // A match extends the diagonal; otherwise the better neighbour is carried on. For "a b c"
        // against "a x c" the rows are 0 1 1 1, again 0 1 1 1, then 0 1 1 2, so two words are
        // found.
        for (qsizetype index = 0; index < recognised.size(); ++index)
            current[std::size_t(index) + 1] = word == recognised[index] ? previous[std::size_t(index)] + 1
                                                                          : std::max(previous[std::size_t(index) + 1], current[std::size_t(index)]);
        previous = std::move(current);
    }
    return previous.back();
}

QStringList wordsOf(const QList<Segment>& segments)
{
    QStringList words;
    for (const Segment& segment : segments)
        words += segment.text.split(u' ', Qt::SkipEmptyParts);
    return words;
}

QList<Segment> recognise(const QString& path)
{
    PocketsphinxEngine engine;
    const std::atomic_bool never{false};
    // An unknown duration is passed on as 0, and the flag is never set, so the run goes to its
    // end.
    const EngineResult result = engine.transcribe(path, "en-US", duration(path).value_or(0), [](double) {}, never);
    if (const auto* segments = std::get_if<QList<Segment>>(&result))
        return *segments;
    // Records the failure without leaving the function, which FAIL() could not do here because it
    // needs a void return type. The caller then goes on with an empty list.
    ADD_FAILURE() << "no segments for " << path.toStdString();
    return {};
}

void expectWellFormed(const QList<Segment>& segments, double length)
{
    double previousEnd = 0;
    for (const Segment& segment : segments) {
        // Segments may touch but not overlap; the small margin absorbs floating-point rounding.
        EXPECT_GE(segment.start, previousEnd - 1e-9);
        EXPECT_LT(segment.start, segment.end);
        // The last segment may pass the measured length by up to 0.02 seconds.
        EXPECT_LE(segment.end, length + 0.02);
        previousEnd = segment.end;
        // Catches decoder tokens that are not words, such as <sil>, and the number in brackets
        // that marks a second pronunciation, as in "the(2)".
        static const QRegularExpression tokens(QStringLiteral(R"([<>\[\]+()])"));
        EXPECT_FALSE(segment.text.contains(tokens)) << segment.text.toStdString();
    }
}

class PocketsphinxEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip or fatal failure in SetUp keeps the test body from running, so the tests can rely
        // on both being present.
        require("pocketsphinx-en-us", QFile::exists(PocketsphinxEngine::defaultModelsFolder() + "/en-us/en-us.lm.bin"));
        require("pocketsphinx-testdata", QFile::exists(recordings + "/transcription"));
    }

    // The five recordings in one file.
    QString joined()
    {
        const QString path = folder.filePath("joined.wav");
        // The folder belongs to one test, so the file is reused only within that test.
        if (QFile::exists(path))
            return path;
        QStringList arguments;
        for (const auto& [id, words] : transcripts())
            arguments.append(recordings + "/" + id + ".wav");
        // sox joins its inputs in the order given and takes the last name as the output, so the
        // path must come after the recordings.
        arguments.append(path);
        EXPECT_TRUE(ExternalTool::run("sox", arguments).ok());
        return path;
    }

    QTemporaryDir folder;
};

TEST_F(PocketsphinxEngineTest, InstalledLanguages)
{
    EXPECT_EQ(PocketsphinxEngine().supportedLocales(), QStringList{"en-US"});
}

TEST_F(PocketsphinxEngineTest, TheRecordingsAreRecognisedInOrderWithoutFillers)
{
    QStringList expected;
    QStringList recognised;
    for (const auto& [id, words] : transcripts()) {
        const QString path = recordings + "/" + id + ".wav";
        const QList<Segment> segments = recognise(path);
        expectWellFormed(segments, duration(path).value_or(0));
        expected += words;
        recognised += wordsOf(segments);
    }
    // Guards the score below: if no transcript line were parsed, 0 of 0 words would pass. With 71
    // words the limit is 42.6, so at least 43 must be found.
    ASSERT_EQ(expected.size(), 71);
    const int found = wordsFoundInOrder(expected, recognised);
    std::printf("librivox WAV: %d of %lld words found in order\n", found, qlonglong(expected.size()));
    EXPECT_GE(found, 0.6 * expected.size());
}

TEST_F(PocketsphinxEngineTest, OtherFormatsGiveTheSameWords)
{
    require("sox", ExternalTool::available("sox"));
    require("ffmpeg", ExternalTool::available("ffmpeg"));
    const QString source = joined();
    QStringList expected;
    for (const auto& [id, words] : transcripts())
        expected += words;
    // Each command holds the program first and its arguments after it. The FLAC is made with 44100
    // Hz and two channels, so it also differs from the source in rate and layout.
    const std::vector<std::pair<QString, QStringList>> conversions{
        {"joined.ogg", {"sox", source, folder.filePath("joined.ogg")}},
        {"joined.flac", {"sox", source, "-r", "44100", "-c", "2", folder.filePath("joined.flac")}},
        {"joined.mp3", {"ffmpeg", "-loglevel", "error", "-i", source, "-b:a", "96k", folder.filePath("joined.mp3")}},
        {"joined.m4a", {"ffmpeg", "-loglevel", "error", "-i", source, "-c:a", "aac", folder.filePath("joined.m4a")}},
    };
    std::vector<std::future<QList<Segment>>> runs;
    for (const auto& [name, command] : conversions) {
        const ExternalTool::Output made = ExternalTool::run(command.first(), command.mid(1));
        ASSERT_TRUE(made.ok()) << name.toStdString() << ": " << made.err.toStdString();
        // The path is captured by value because the thread outlives this round of the loop. Each
        // run builds its own engine. Should a later conversion fail, the futures wait for their
        // threads when they are destroyed, before the folder goes.
        runs.push_back(std::async(std::launch::async, [path = folder.filePath(name)] { return recognise(path); }));
    }
    for (std::size_t index = 0; index < runs.size(); ++index) {
        // Waits for this run. Runs were added in the order of the conversions, so the index fits
        // both lists.
        const QList<Segment> segments = runs[index].get();
        const QString path = folder.filePath(conversions[index].first);
        expectWellFormed(segments, duration(path).value_or(0));
        const int found = wordsFoundInOrder(expected, wordsOf(segments));
        std::printf("%s: %d of %lld words\n", qPrintable(conversions[index].first), found, qlonglong(expected.size()));
        EXPECT_GE(found, 0.6 * expected.size()) << conversions[index].first.toStdString();
    }
}

TEST_F(PocketsphinxEngineTest, SilenceIsNoSpeechAndALongFileCancelsQuickly)
{
    require("sox", ExternalTool::available("sox"));
    const QString silence = folder.filePath("silence.wav");
    // With -n there is no input file; trim 0 3 cuts three seconds of silence from it.
    ASSERT_TRUE(ExternalTool::run("sox", {"-n", "-r", "16000", "-c", "1", "-b", "16", silence, "trim", "0", "3"}).ok());
    {
        TranscriptionJob job(std::make_shared<PocketsphinxEngine>());
        std::optional<TranscriptionError> error;
        QObject::connect(&job, &TranscriptionJob::failed, [&](const TranscriptionError& failure) { error = failure; });
        job.start(silence, "en-US");
        ASSERT_TRUE(EventLoopWait::until([&] { return error.has_value(); }, 30000));
        EXPECT_EQ(error, TranscriptionError::of(TranscriptionError::Kind::NoSpeech));
    }

    const QString longFile = folder.filePath("long.wav");
    // repeat 20 adds twenty copies to the first, so the recording is 21 times as long as the
    // joined one.
    ASSERT_TRUE(ExternalTool::run("sox", {joined(), longFile, "repeat", "20"}).ok());
    TranscriptionJob job(std::make_shared<PocketsphinxEngine>());
    QStringList events;
    QObject::connect(&job, &TranscriptionJob::progress, [&](double) { events.append("progress"); });
    QObject::connect(&job, &TranscriptionJob::cancelled, [&] { events.append("cancelled"); });
    QObject::connect(&job, &TranscriptionJob::failed, [&] { events.append("failed"); });
    QObject::connect(&job, &TranscriptionJob::finished, [&] { events.append("finished"); });
    job.start(longFile, "en-US");
    // Two events show that recognition is under way, so the cancel reaches a running engine and
    // not one that is still starting.
    ASSERT_TRUE(EventLoopWait::until([&] { return events.size() >= 2; }, 30000));
    QElapsedTimer timer;
    timer.start();
    job.cancel();
    // Long before the recording's end, however loaded the machine.
    ASSERT_TRUE(EventLoopWait::until([&] { return events.contains("cancelled"); }, 5000));
    EXPECT_LT(timer.elapsed(), 5000);
    // The condition is never true, so this just runs the event loop for 200 ms. A late progress or
    // finished signal would be recorded and break the two checks that cancelled comes last and
    // once.
    EventLoopWait::until([] { return false; }, 200);
    EXPECT_EQ(events.last(), "cancelled");
    EXPECT_EQ(events.count("cancelled"), 1);
}

TEST_F(PocketsphinxEngineTest, ADamagedModelIsAnErrorNotACrash)
{
    const QString models = folder.filePath("models");
    QDir().mkpath(models + "/en-us/en-us");
    // The file exists but its content is useless. The language is therefore still listed, and the
    // fault shows only when transcribe() loads the model.
    TestFiles::write(models + "/en-us/en-us.lm.bin", "not a language model");
    TestFiles::write(models + "/en-us/cmudict-en-us.dict", "hello HH AH L OW\n");
    PocketsphinxEngine engine(models);
    EXPECT_EQ(engine.supportedLocales(), QStringList{"en-US"});
    const std::atomic_bool never{false};
    const EngineResult result = engine.transcribe(recordings + "/sense_and_sensibility_01_austen_64kb-0880.wav", "en-US", 3.0,
                                                  [](double) {}, never);
    ASSERT_TRUE(std::holds_alternative<TranscriptionError>(result));
    EXPECT_EQ(std::get<TranscriptionError>(result).kind, TranscriptionError::Kind::UnsupportedLanguage);
    // A language without a model gives the same kind of error, even with the default models
    // folder.
    EXPECT_EQ(std::get<TranscriptionError>(PocketsphinxEngine().transcribe(recordings + "/x.wav", "fr-FR", 1, [](double) {}, never)).kind,
              TranscriptionError::Kind::UnsupportedLanguage);
}

}  // namespace
