/*
 * Drives the transcription dialog with its outer parts replaced: a fake engine instead of speech
 * recognition, a member variable instead of the file panel, and a list that collects what would be
 * saved. Only the recordings are real; sox makes them, and the dialog reads their lengths. A test
 * sets up the engine, makes the sheet, chooses a file and then clicks or types, waiting on the
 * model where the work goes on in the background. init() gives each test a new engine and an empty
 * list.
 */
#include "TranscribeAudioSheet.h"

#include "EventLoopWait.h"
#include "ExternalTool.h"
#include "FakeEngine.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace AudioTranscriber;

class TranscribeAudioSheetTest : public QObject {
    Q_OBJECT

private:
    static QPushButton* button(QWidget& sheet, const QString& text)
    {
        for (QPushButton* candidate : sheet.findChildren<QPushButton*>()) {
            if (candidate->text() == text)
                return candidate;
        }
        return nullptr;
    }
    // Needs a visible label with exactly this text, so a message that is present but hidden does
    // not count.
    static bool shows(QWidget& sheet, const QString& text)
    {
        for (QLabel* label : sheet.findChildren<QLabel*>()) {
            if (label->isVisible() && label->text() == text)
                return true;
        }
        return false;
    }

    // The sheet over a fake engine, choosing `m_nextChoice`; its lengths come
    // from the real decoder.
    std::unique_ptr<TranscribeAudioSheet> makeSheet()
    {
        // Both lambdas read the members when they are called, so a test can change the next choice
        // or the save failure after the sheet exists. The engine is handed over here, so it has to
        // be set up or replaced beforehand.
        auto sheet = std::make_unique<TranscribeAudioSheet>(
            m_engine, [this] { return m_nextChoice; },
            [this](const QString& html, const QString& title) {
                // Noted before the outcome is returned, so a save that fails leaves an entry too.
                m_handed.append(title + u':' + html);
                return m_saveFailure;
            });
        sheet->show();
        return sheet;
    }
    void choose(TranscribeAudioSheet& sheet, const QString& path)
    {
        m_nextChoice = path;
        QTest::mouseClick(button(sheet, "Choose…"), Qt::LeftButton);
    }
    // Writes silence of the given length. At 1000 samples a second, mono and 16 bits, even 3903
    // seconds take only about 3903 × 1000 × 2 = 7.8 million bytes. A failed run is logged and the
    // path is returned all the same.
    QString recording(const QString& name, const QString& seconds)
    {
        const QString path = m_folder.filePath(name);
        const ExternalTool::Output made =
            ExternalTool::run("sox", {"-n", "-r", "1000", "-c", "1", "-b", "16", path, "trim", "0", seconds});
        if (!made.ok())
            qWarning() << made.err;
        return path;
    }

    QTemporaryDir m_folder;
    std::shared_ptr<FakeEngine> m_engine;
    QString m_nextChoice;
    QStringList m_handed;
    QString m_saveFailure;
    // Path of the recording that the tests share. It is made once, in initTestCase().
    QString m_short;

private slots:
    void initTestCase()
    {
        // The tests compare English texts and expect English (United States) in the picker, so the
        // machine's own locale must not decide.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        if (!ExternalTool::available("sox")) {
            // On a build server a missing tool is an error, so that these tests are not silently
            // left out. Elsewhere the whole class is skipped.
            if (qEnvironmentVariableIsSet("CI"))
                QFAIL("sox is not installed");
            QSKIP("sox is not installed");
        }
        // 3903 = 3600 + 5 × 60 + 3, shown by the dialog as "1 hr, 5 min, 3 sec".
        m_short = recording("A rather long name for a recording made on the train home.wav", "3903");
    }
    void init()
    {
        m_engine = std::make_shared<FakeEngine>();
        m_handed.clear();
        m_saveFailure.clear();
    }

    void choosingShowsTheRecordingOrWhyNot()
    {
        auto sheet = makeSheet();
        QCOMPARE(sheet->width(), TranscribeAudioSheet::sheetWidth);
        QVERIFY(shows(*sheet, "No file selected"));
        QVERIFY(!button(*sheet, "Transcribe")->isEnabled());
        QVERIFY(button(*sheet, "Transcribe")->isDefault());
        QCOMPARE(sheet->findChild<QComboBox*>()->currentText(), QString("English (United States)"));
        QTest::qWait(0);
        sheet->grab().save("/tmp/transcribe-empty.png");

        choose(*sheet, m_short);
        QVERIFY(shows(*sheet, "1 hr, 5 min, 3 sec"));
        QVERIFY(button(*sheet, "Transcribe")->isEnabled());
        QTest::qWait(0);
        sheet->grab().save("/tmp/transcribe-chosen.png");

        // Plain text under a .wav name: the contents decide whether a file is accepted, not the
        // suffix.
        const QString words = m_folder.filePath("words.wav");
        QFile file(words);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("no sound at all");
        file.close();
        choose(*sheet, words);
        QVERIFY(shows(*sheet, "This audio file can't be read."));
        // The recording chosen before stays in place next to the error, and can still be
        // transcribed.
        QVERIFY(shows(*sheet, "1 hr, 5 min, 3 sec"));
        QVERIFY(button(*sheet, "Transcribe")->isEnabled());
        QTest::qWait(0);
        sheet->grab().save("/tmp/transcribe-error.png");

        m_nextChoice.clear();  // cancelled panel
        QTest::mouseClick(button(*sheet, "Choose…"), Qt::LeftButton);
        // Still the first recording: neither the unreadable file nor the cancelled panel has
        // replaced it.
        QCOMPARE(sheet->model().filePath(), m_short);
    }

    void withoutLanguagesThePickerSaysSo()
    {
        m_engine->locales = {};
        auto sheet = makeSheet();
        choose(*sheet, m_short);
        QVERIFY(!sheet->findChild<QComboBox*>()->isEnabled());
        // A readable recording is chosen, so it is the lack of languages that keeps the button
        // off.
        QVERIFY(!button(*sheet, "Transcribe")->isEnabled());
        QVERIFY(shows(*sheet, "No speech recognition languages are installed on this computer."));
    }

    void transcribingThenClosingHandsOverNothing()
    {
        // Keeps the engine busy until it is cancelled, so the running state lasts long enough to
        // be checked.
        m_engine->runUntilCancelled = true;
        auto sheet = makeSheet();
        choose(*sheet, m_short);
        QTest::mouseClick(button(*sheet, "Transcribe"), Qt::LeftButton);
        QVERIFY(EventLoopWait::until([&] { return sheet->model().progress() > 0; }, 5000));
        QVERIFY(!button(*sheet, "Choose…")->isEnabled());
        QVERIFY(!button(*sheet, "Transcribe")->isEnabled());
        QVERIFY(!sheet->findChild<QComboBox*>()->isEnabled());
        QVERIFY(sheet->findChild<QProgressBar*>()->isVisible());
        QVERIFY(shows(*sheet, "Transcribing… 50%"));
        QTest::qWait(0);
        sheet->grab().save("/tmp/transcribe-running.png");

        QTest::keyClick(sheet.get(), Qt::Key_Escape);
        QVERIFY(!sheet->isVisible());
        QVERIFY(!sheet->model().transcribing());
        // The condition is never true, so this just runs the event loop for 50 ms and gives a late
        // result the chance to arrive.
        EventLoopWait::until([] { return false; }, 50);
        QVERIFY(m_handed.isEmpty());
    }

    void aSavedTranscriptClosesTheDialogAFailedOneStays()
    {
        m_engine->result = QList<Segment>{{"Hello there.", 0, 1}};
        m_saveFailure = "No space left on device";
        auto sheet = makeSheet();
        const QString memo = recording("memo.wav", "2");
        choose(*sheet, memo);
        // Return presses the default button, Transcribe.
        QTest::keyClick(sheet.get(), Qt::Key_Return);
        QVERIFY(EventLoopWait::until([&] { return !sheet->model().transcribing(); }, 5000));
        QVERIFY(sheet->isVisible());
        QVERIFY(shows(*sheet, "Couldn't save the transcript: No space left on device"));

        m_saveFailure.clear();
        // No wait follows, so the save and the closing must both happen within this click.
        QTest::mouseClick(button(*sheet, "Transcribe"), Qt::LeftButton);
        QVERIFY(!sheet->isVisible());
        QCOMPARE(sheet->result(), int(QDialog::Accepted));
        // Two equal entries, one for the failed save and one for the good one. The title is the
        // file name without its suffix.
        QCOMPARE(m_handed, QStringList({"memo:<p>Hello there.</p>", "memo:<p>Hello there.</p>"}));
    }
};

QTEST_MAIN(TranscribeAudioSheetTest)
#include "TranscribeAudioSheetTest.moc"
