/*
 * Drives the transcription view model through choosing a file, picking a language, running,
 * cancelling and saving, with a fake engine in place of real recognition. The first fixture
 * replaces both the saving step and the length measurement with functions of its own, so its paths
 * need no files on disk. TranscribingTest builds on it with a real short WAV and follows complete
 * runs through the model's signals. The engine is shared between test and model, so a test sets
 * its locales before the model loads languages and its result before a run starts.
 */
#include "EventLoopWait.h"
#include "ExternalTool.h"
#include "FakeEngine.h"
#include "RecordingLength.h"
#include "TranscribeAudioModel.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace AudioTranscriber;

// Units that come to zero are dropped and fractions are cut, not rounded: 3903.9 is 3600 + 5 * 60
// + 3 with the 0.9 lost, and 3603 skips the minutes. Seconds stay when nothing else is left, so
// 0.4 gives "0 sec" and not an empty text.
TEST(RecordingLength, AbbreviatedUnitsWithoutZeros)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const std::vector<std::pair<double, QString>> cases{
        {3903.0, "1 hr, 5 min, 3 sec"}, {3903.9, "1 hr, 5 min, 3 sec"}, {3600.0, "1 hr"},
        {3603.0, "1 hr, 3 sec"},         {59.5, "59 sec"},               {0.4, "0 sec"},
        {7200.0, "2 hr"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(lengthText(seconds, english), text) << seconds;
}

// Lengths a test gives, by file name; other names cannot be read.
struct Lengths {
    // Keyed by the bare name: "/rec/memo.m4a" is looked up as "memo.m4a", so the folder in a test
    // path makes no difference.
    std::map<QString, double> seconds;
    std::optional<double> operator()(const QString& path) const
    {
        const auto found = seconds.find(QFileInfo(path).fileName());
        return found == seconds.end() ? std::nullopt : std::optional(found->second);
    }
};

class TranscribeAudioModelTest : public ::testing::Test {
protected:
    // Lengths and language names are compared as US English text, so the default locale must not
    // depend on the machine that runs the tests.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // Also undoes a default that a test body set itself, as the language test does.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // The standard lengths sit on both sides of the limit: two.wav lasts exactly 7200 s and
    // long.wav half a second more. Languages are loaded before the model is returned, so
    // engine->locales has to be set before this call. The save function captures the fixture,
    // which outlives a model held in a test body.
    std::unique_ptr<TranscribeAudioModel> makeModel(Lengths lengths = {{{"memo.m4a", 3903}, {"two.wav", 7200}, {"long.wav", 7200.5}}})
    {
        auto model = std::make_unique<TranscribeAudioModel>(
            engine,
            [this](const QString& html, const QString& title) {
                // Recorded before the outcome is returned, so a failed save counts here as well:
                // handed holds attempts, not successes.
                handed.append({html, title});
                // Read at each call, so a test can make one save fail and let the next one through
                // with the same model.
                return saveFailure;
            },
            lengths);
        model->loadLanguages();
        return model;
    }

    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
    QList<std::pair<QString, QString>> handed;
    QString saveFailure;
};

TEST_F(TranscribeAudioModelTest, ChoosingARecordingAcceptsUpToTwoHoursAndKeepsTheEarlierChoice)
{
    auto model = makeModel();
    EXPECT_EQ(model->fileName(), "No file selected");
    EXPECT_EQ(model->lengthText(), "");
    EXPECT_FALSE(model->canTranscribe());

    model->chooseFile("/rec/memo.m4a");
    EXPECT_EQ(model->fileName(), "memo.m4a");
    EXPECT_EQ(model->lengthText(), "1 hr, 5 min, 3 sec");
    EXPECT_TRUE(model->canTranscribe());

    // Both refusals, too long and unreadable, set an error but leave memo.m4a and its length in
    // place, so the model can still transcribe it.
    model->chooseFile("/rec/long.wav");
    EXPECT_EQ(model->error(), "This recording is longer than 2 hours. Split it into shorter files.");
    EXPECT_EQ(model->fileName(), "memo.m4a");
    model->chooseFile("/rec/notes.txt");
    EXPECT_EQ(model->error(), "This audio file can't be read.");
    EXPECT_EQ(model->lengthText(), "1 hr, 5 min, 3 sec");
    EXPECT_TRUE(model->canTranscribe());

    // Exactly 7200 s is still accepted, and a successful choice clears the error left by the
    // refused one.
    model->chooseFile("/rec/two.wav");
    EXPECT_EQ(model->error(), "");
    EXPECT_EQ(model->fileName(), "two.wav");
    EXPECT_EQ(model->lengthText(), "2 hr");
}

TEST_F(TranscribeAudioModelTest, LanguagesInDisplayOrderWithTheDefaultChosen)
{
    // Neither the engine's order nor the order of the codes is expected: English, French, German
    // is the order of the display names, while by code de-DE would come first.
    engine->locales = {"fr-FR", "en-US", "de-DE"};
    auto model = makeModel();
    EXPECT_EQ(model->locales(), QStringList({"en-US", "fr-FR", "de-DE"}));
    EXPECT_EQ(model->localeNames().first(), "English (United States)");
    EXPECT_FALSE(model->localeID().isEmpty());
    EXPECT_TRUE(model->canPickLanguage());
    EXPECT_EQ(model->noLanguagesText(), "");

    QLocale::setDefault(QLocale::c());  // a desktop without a language still gets names
    EXPECT_EQ(model->localeNames().first(), "English (United States)");
}

TEST_F(TranscribeAudioModelTest, WithoutLanguagesNothingCanBeTranscribed)
{
    engine->locales = {};
    auto model = makeModel();
    // The file itself is readable and short enough, so the missing language is the only thing that
    // keeps canTranscribe() false.
    model->chooseFile("/rec/memo.m4a");
    EXPECT_FALSE(model->canPickLanguage());
    EXPECT_FALSE(model->canTranscribe());
    EXPECT_EQ(model->noLanguagesText(), "No speech recognition languages are installed on this computer.");
}

TEST_F(TranscribeAudioModelTest, TitlesComeFromTheFileName)
{
    // Only the last suffix goes, so "a.b.wav" keeps "a.b". For ".wav" nothing is left before the
    // suffix, and the fixed title "Voice memo" is used.
    const std::vector<std::pair<QString, QString>> titles{
        {"/rec/Interview 3.m4a", "Interview 3"}, {"/rec/a.b.wav", "a.b"}, {"/rec/.wav", "Voice memo"}};
    for (const auto& [path, title] : titles)
        EXPECT_EQ(TranscribeAudioModel::title(path), title) << path.toStdString();
}

void requireSox()
{
    // On a build server a missing sox must fail, or the tests would be skipped there without
    // notice. Elsewhere it only skips them.
    if (!ExternalTool::available("sox")) {
        if (qEnvironmentVariableIsSet("CI"))
            FAIL() << "sox is not installed";
        GTEST_SKIP() << "sox is not installed";
    }
}

// A real two-second recording, since the job measures it before the engine runs.
class TranscribingTest : public TranscribeAudioModelTest {
protected:
    void SetUp() override
    {
        TranscribeAudioModelTest::SetUp();
        requireSox();
        // FAIL and GTEST_SKIP return from requireSox() alone, so SetUp has to look at the outcome
        // itself before it runs sox.
        if (IsSkipped() || HasFatalFailure())
            return;
        recording = folder.filePath("Field notes.wav");
        // Takes sox's null input as silence and cuts it to 2 s. At 1000 samples a second, mono and
        // 16 bit, that is about 4000 bytes of samples.
        const ExternalTool::Output made =
            ExternalTool::run("sox", {"-n", "-r", "1000", "-c", "1", "-b", "16", recording, "trim", "0", "2"});
        ASSERT_TRUE(made.ok()) << made.err.toStdString();
        // No length function is passed, unlike in makeModel(), so the model uses its default one
        // on the file just made.
        model = std::make_unique<TranscribeAudioModel>(
            engine,
            [this](const QString& html, const QString& title) {
                handed.append({html, title});
                return saveFailure;
            });
        model->loadLanguages();
        // Changes while idle, such as those from choosing the file, are left out, so texts holds
        // only what was shown during a run.
        QObject::connect(model.get(), &TranscribeAudioModel::changed, [this] {
            if (model->transcribing())
                texts.append(model->progressText());
        });
        QObject::connect(model.get(), &TranscribeAudioModel::finished, [this] { ++finished; });
        model->chooseFile(recording);
    }
    // Gives up after 5 seconds and returns false, so callers assert on it before they look at
    // results.
    bool waitUntilIdle() { return EventLoopWait::until([this] { return !model->transcribing(); }, 5000); }

    QTemporaryDir folder;
    QString recording;
    // Declared after folder and so destroyed before it: the recording still exists while the model
    // goes away.
    std::unique_ptr<TranscribeAudioModel> model;
    QStringList texts;
    int finished = 0;
};

TEST_F(TranscribingTest, SuccessHandsOverTheTranscriptOnce)
{
    // Chosen around the change of text: 0.0 and 0.019 still read "Preparing…", 0.02 is the first
    // to show a percentage, and 0.429 is cut to 42%. With the text at the start and the closing
    // 100% this makes six entries.
    engine->progressValues = {0.0, 0.019, 0.02, 0.429};
    engine->result = QList<Segment>{{"Hello there.", 0, 1}};
    model->transcribe();
    // Checked before the event loop runs again: the model must be busy, with its choices locked,
    // as soon as transcribe() returns.
    EXPECT_TRUE(model->transcribing());
    EXPECT_FALSE(model->canChoose());
    EXPECT_FALSE(model->canPickLanguage());
    EXPECT_FALSE(model->canTranscribe());
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(texts, QStringList({"Preparing…", "Preparing…", "Preparing…", "Transcribing… 2%", "Transcribing… 42%",
                                 "Transcribing… 100%"}));
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed.first(), std::make_pair(QString("<p>Hello there.</p>"), QString("Field notes")));
    EXPECT_EQ(finished, 1);
}

TEST_F(TranscribingTest, AnErrorKeepsFileAndLanguage)
{
    engine->result = TranscriptionError::of(TranscriptionError::Kind::UnsupportedLanguage);
    // Taken before the run, to show afterwards that the failure did not change the chosen
    // language.
    const QString language = model->localeID();
    model->transcribe();
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(model->error(), TranscriptionError::of(TranscriptionError::Kind::UnsupportedLanguage).message());
    EXPECT_EQ(model->filePath(), recording);
    EXPECT_EQ(model->localeID(), language);
    EXPECT_TRUE(model->canTranscribe());
    EXPECT_TRUE(handed.isEmpty());
    EXPECT_EQ(finished, 0);
}

TEST_F(TranscribingTest, CancellingOrGoingAwayHandsOverNothing)
{
    engine->runUntilCancelled = true;
    model->transcribe();
    // Waits for a first report above zero, so that the cancellation hits an engine that is at work
    // and not one still starting.
    ASSERT_TRUE(EventLoopWait::until([&] { return model->progress() > 0; }, 5000));
    model->cancel();
    // No waiting in between: the model is idle and ready again as soon as cancel() returns, and a
    // cancellation is not shown as an error.
    EXPECT_FALSE(model->transcribing());
    EXPECT_EQ(model->error(), "");
    EXPECT_TRUE(model->canTranscribe());

    model->transcribe();
    ASSERT_TRUE(EventLoopWait::until([&] { return model->progress() > 0; }, 5000));
    // Destroys the model in the middle of its second run, which must end the job without a
    // hand-over.
    model.reset();
    // The condition is never true, so this just runs the event loop for 50 ms and gives late
    // signals a chance to arrive.
    EventLoopWait::until([] { return false; }, 50);
    EXPECT_TRUE(handed.isEmpty());
    EXPECT_EQ(finished, 0);
}

TEST_F(TranscribingTest, AFailedSaveKeepsTheTranscriptForTheNextTry)
{
    engine->result = QList<Segment>{{"Hello there.", 0, 1}};
    saveFailure = "No space left on device";
    model->transcribe();
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(model->error(), "Couldn't save the transcript: No space left on device");
    EXPECT_EQ(finished, 0);

    engine->result = TranscriptionError::of(TranscriptionError::Kind::NoSpeech);  // would show were it run again
    saveFailure.clear();
    model->transcribe();
    // Not even briefly busy: the kept transcript goes straight to the save function, without a new
    // job.
    EXPECT_FALSE(model->transcribing());
    EXPECT_EQ(model->error(), "");
    // The failed attempt and the repeated one, with the same text and title. Only the second
    // raises finished.
    ASSERT_EQ(handed.size(), 2);
    EXPECT_EQ(handed.last(), handed.first());
    EXPECT_EQ(finished, 1);
}

}  // namespace
