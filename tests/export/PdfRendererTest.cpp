/*
 * The tests drive PdfRenderer through a whole job by hand: render starts a load, the fake engine
 * is told to report it finished, a turn of the event loop brings the print, and another turn
 * delivers the outcome to the job's completion. Nothing moves on by itself, so a test can
 * supersede a job, fail it or leave it unanswered between two steps. Time for the answer bound
 * comes from a manual scheduler, while spin lets queued work run. Job numbers recorded by the fake
 * let a test answer an old job after a newer one has begun.
 */
#include "FakePdfEngine.h"
#include "ManualClockScheduler.h"
#include "PdfRenderer.h"
#include "TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The renderer with a fake engine and no settling delay; each completion
// is recorded, with whether the renderer was idle when it ran.
class PdfRendererTest : public ::testing::Test {
protected:
    PdfRendererTest()
    {
        auto engine = std::make_unique<FakePdfEngine>();
        // The raw pointer has to be taken before the move, since the renderer owns the engine
        // afterwards. It stays usable as long as the renderer does.
        fake = engine.get();
        renderer = std::make_unique<PdfRenderer>(std::move(engine), 0);
    }

    // Both lists grow by one per call, so the same index in outcomes and idleInCompletion refers
    // to the same completion. The closure holds this and must not outlive the fixture.
    PdfRenderer::Completion record()
    {
        return [this](const PdfRenderer::Outcome& outcome) {
            outcomes.append(outcome);
            idleInCompletion.append(renderer->isIdle());
        };
    }

    void render(PdfRenderer::Job job, const QString& html = u"<p>x</p>"_s)
    {
        renderer->render(html, QPageSize(QPageSize::A4), QMarginsF(68, 68, 68, 68), std::move(job));
    }

    static void spin()
    {
        // Several passes are needed because a handled event may queue the next step for a later
        // turn. One call thus carries a job from a finished load to its print request, or from a
        // finished print to its completion.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    QString path(const QString& name) const { return QDir(folder.path()).filePath(name); }

    // The bound on the web engine's answers runs on this clock.
    ManualClock clock{QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC)};
    // The order of these members matters: the scheduler refers to the clock, and the installation
    // refers to the scheduler. The renderer is declared later and so is destroyed first, while its
    // scheduler and folder still exist. It is created in the constructor body, after the scheduler
    // has been installed.
    ManualClockScheduler scheduler{clock};
    ScopedScheduler installed{scheduler};
    QTemporaryDir folder;
    FakePdfEngine* fake = nullptr;
    std::unique_ptr<PdfRenderer> renderer;
    QList<PdfRenderer::Outcome> outcomes;
    QList<bool> idleInCompletion;
};

TEST_F(PdfRendererTest, SaveJobWritesThePdfBeforeItsCompletion)
{
    const QString target = path(u"out.pdf"_s);
    // The file is looked for inside the completion, since a check after spin could not tell
    // whether it was written before or after the callback ran.
    bool existedInCompletion = false;
    renderer->render(u"<p>x</p>"_s, QPageSize(QPageSize::Letter), QMarginsF(72, 72, 72, 72),
                     PdfRenderer::Job::save(target, [&](const PdfRenderer::Outcome& outcome) {
                         outcomes.append(outcome);
                         existedInCompletion = QFile::exists(target);
                     }));
    // Stopping here on a wrong count protects the index on the next line; the later size
    // assertions do the same.
    ASSERT_EQ(fake->loads.size(), 1);
    fake->finishLoad(fake->loads[0].job);
    EXPECT_TRUE(fake->prints.isEmpty());  // the settling step comes on a later turn
    spin();
    ASSERT_EQ(fake->prints.size(), 1);
    EXPECT_EQ(fake->layouts[0].pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(fake->layouts[0].margins(QPageLayout::Point), QMarginsF(72, 72, 72, 72));
    fake->finishPrint(fake->prints[0], "%PDF-1.4 x");
    EXPECT_TRUE(outcomes.isEmpty());  // never inside the engine's report
    spin();
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_TRUE(outcomes[0].ok());
    EXPECT_TRUE(existedInCompletion);
    EXPECT_EQ(TestFiles::read(target), "%PDF-1.4 x");
    // The engine is released once for a finished job, not once per step.
    EXPECT_EQ(fake->releases, 1);
}

TEST_F(PdfRendererTest, BytesJobHandsThePdfOverAndIsIdleInItsCompletion)
{
    render(PdfRenderer::Job::bytes(record()));
    fake->finishLoad(fake->loads[0].job);
    spin();
    fake->finishPrint(fake->prints[0], "%PDF-bytes");
    spin();
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_EQ(outcomes[0].pdf, "%PDF-bytes");
    // Idle at this moment means that the renderer has already let go of the job when it calls
    // back, which is what allows a completion to start another one.
    EXPECT_TRUE(idleInCompletion[0]);
    // A bytes job leaves no file in the test's folder.
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST_F(PdfRendererTest, ANewJobCancelsThePendingOneExactlyOnce)
{
    const QString first = path(u"first.pdf"_s);
    const QString second = path(u"second.pdf"_s);
    // Two renders follow each other without a turn of the event loop between them, so the first
    // job is replaced while its load is still pending.
    render(PdfRenderer::Job::save(first, record()));
    render(PdfRenderer::Job::save(second, record()));
    EXPECT_TRUE(outcomes.isEmpty());  // completions never run inside render
    spin();
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_EQ(outcomes[0].error->kind, PdfRenderError::Kind::cancelled);

    // The old job's late load is ignored; the new one goes on.
    fake->finishLoad(fake->loads[0].job);
    spin();
    EXPECT_TRUE(fake->prints.isEmpty());
    fake->finishLoad(fake->loads[1].job);
    spin();
    // Comparing the whole list shows two things at once: one print was requested, and it belongs
    // to the second job.
    ASSERT_EQ(fake->prints, QList<quint64>{fake->loads[1].job});
    fake->finishPrint(fake->loads[1].job, "%PDF-2");
    spin();
    ASSERT_EQ(outcomes.size(), 2);
    EXPECT_TRUE(outcomes[1].ok());
    // The cancelled job must not create its target, even though its load was reported as
    // successful.
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_TRUE(QFile::exists(second));
}

TEST_F(PdfRendererTest, AJobSupersededWhilePrintingNeverWritesItsFile)
{
    const QString first = path(u"first.pdf"_s);
    render(PdfRenderer::Job::save(first, record()));
    fake->finishLoad(fake->loads[0].job);
    spin();
    ASSERT_EQ(fake->prints.size(), 1);
    render(PdfRenderer::Job::bytes(record()));
    // The bytes arrive under the first job's number after the second has taken over. They must
    // neither be written to the first file nor be handed to the second job, whose page has not
    // loaded; the cancellation therefore stays the single outcome.
    fake->finishPrint(fake->prints[0], "%PDF-late");
    spin();
    EXPECT_FALSE(QFile::exists(first));
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_EQ(outcomes[0].error->kind, PdfRenderError::Kind::cancelled);
}

TEST_F(PdfRendererTest, TheSettlingStepServesOnlyTheJobWhosePageLoaded)
{
    render(PdfRenderer::Job::bytes(record()));
    fake->finishLoad(fake->loads[0].job);  // settling step scheduled for job 1
    // The second job arrives between the first page's load and its settling step. A step that
    // printed whatever job is current would request a print for a page that is still loading.
    render(PdfRenderer::Job::bytes(record()));
    spin();
    EXPECT_TRUE(fake->prints.isEmpty());
}

TEST_F(PdfRendererTest, EveryFailureReachesTheCompletionWithItsReason)
{
    struct Case {
        const char* name;
        std::function<void(FakePdfEngine&, quint64)> fail;
        PdfRenderError::Kind kind;
        QString inMessage;
    };
    // The cases fail at different stages: the first two end the job during loading, the third
    // passes loading and settling and then gets an empty print result.
    const QList<Case> cases{
        {"load failed", [](FakePdfEngine& f, quint64 job) { f.finishLoad(job, false, u"net::ERR_ABORTED"_s); },
         PdfRenderError::Kind::loadFailed, u"net::ERR_ABORTED"_s},
        {"process ended", [](FakePdfEngine& f, quint64 job) { f.endProcess(job, u"it crashed"_s); },
         PdfRenderError::Kind::renderProcessEnded, u"it crashed"_s},
        {"no bytes",
         [](FakePdfEngine& f, quint64 job) {
             f.finishLoad(job);
             spin();
             f.finishPrint(job, {});
         },
         PdfRenderError::Kind::noBytes, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        outcomes.clear();
        const QString target = path(u"never.pdf"_s);
        render(PdfRenderer::Job::save(target, record()));
        // One fake and one renderer serve the whole loop, so the job at hand is the last load. The
        // idle check at the end of a round confirms that the next round starts afresh.
        c.fail(*fake, fake->loads.last().job);
        spin();
        ASSERT_EQ(outcomes.size(), 1);
        ASSERT_TRUE(outcomes[0].error);
        EXPECT_EQ(outcomes[0].error->kind, c.kind);
        EXPECT_TRUE(outcomes[0].error->message.contains(c.inMessage));
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_TRUE(renderer->isIdle());
    }
}

TEST_F(PdfRendererTest, AFailedWriteKeepsTheOldFileAndPassesItsReasonOn)
{
    // A folder where the file's folder must be: the write cannot succeed.
    const QString blocker = path(u"blocker"_s);
    // With a plain file at this path, "blocker/out.pdf" has no folder it could be created in,
    // whatever the user's permissions.
    TestFiles::write(blocker, "not a folder");
    render(PdfRenderer::Job::save(blocker + u"/out.pdf"_s, record()));
    fake->finishLoad(fake->loads[0].job);
    spin();
    fake->finishPrint(fake->prints[0], "%PDF");
    spin();
    ASSERT_EQ(outcomes.size(), 1);
    ASSERT_TRUE(outcomes[0].error);
    EXPECT_EQ(outcomes[0].error->kind, PdfRenderError::Kind::writeFailed);
    EXPECT_FALSE(outcomes[0].error->message.isEmpty());

    const QString existing = path(u"existing.pdf"_s);
    TestFiles::write(existing, "old bytes");
    outcomes.clear();
    render(PdfRenderer::Job::save(existing, record()));
    // This second job ends at loading, before there are bytes to write, so the existing file must
    // keep its content.
    fake->finishLoad(fake->loads.last().job, false, u"gone"_s);
    spin();
    EXPECT_EQ(TestFiles::read(existing), "old bytes");
    // The two files are blocker and existing.pdf; a third would be a leftover from writing.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 2);  // no temporary file beside it
}

// A web engine that never answers: the job ends with an error that says so
// once the bound has passed, never before, and not for an answered job.
TEST_F(PdfRendererTest, AJobTheWebEngineLeavesUnansweredEndsWithAnError)
{
    struct Case {
        const char* name;
        // The function returns void, as the ASSERT macro inside the second case requires. Such an
        // assertion leaves the lambda alone, not the surrounding test.
        std::function<void(quint64 job)> stall;  // before the last stretch of the wait
        QString inMessage;
    };
    const QList<Case> cases{
        {"the page never loads", [](quint64) {}, u"did not load"_s},
        {"the page loads slowly and is never printed",
         [this](quint64 job) {
             // Loading's own wait does not count against printing.
             scheduler.advance(PdfRenderer::answerWait - 1s);
             // The load is answered one second before its bound, and printing then gets a full
             // wait of its own. The error is thus due at twice answerWait less one second after
             // the start.
             fake->finishLoad(job);
             spin();
             ASSERT_EQ(fake->prints.size(), 1);
         },
         u"was not printed"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        outcomes.clear();
        // Prints from an earlier case would spoil the count in stall and the check for late
        // answers below. The release count is instead compared with its value at the start of the
        // round.
        fake->prints.clear();
        const int releases = fake->releases;
        const QString target = path(u"never.pdf"_s);
        render(PdfRenderer::Job::save(target, record()));
        c.stall(fake->loads.last().job);
        // The two advances bracket the limit: at one millisecond short there must be no outcome,
        // and the last millisecond brings it.
        scheduler.advance(PdfRenderer::answerWait - 1ms);
        spin();
        EXPECT_TRUE(outcomes.isEmpty());
        scheduler.advance(1ms);
        spin();
        ASSERT_EQ(outcomes.size(), 1);
        ASSERT_TRUE(outcomes[0].error);
        EXPECT_EQ(outcomes[0].error->kind, PdfRenderError::Kind::noAnswer);
        const std::string message = outcomes[0].error->message.toStdString();
        EXPECT_TRUE(outcomes[0].error->message.contains(u"could not render the PDF"_s)) << message;
        EXPECT_TRUE(outcomes[0].error->message.contains(c.inMessage)) << message;
        EXPECT_TRUE(renderer->isIdle());
        EXPECT_EQ(fake->releases, releases + 1);
        EXPECT_FALSE(QFile::exists(target));

        // The engine's late answer changes nothing.
        fake->finishLoad(fake->loads.last().job);
        spin();
        // The first case has no print to answer, because its load comes after the job has ended
        // and must not lead to one. The second still has an open print, whose late bytes must not
        // be written.
        if (!fake->prints.isEmpty())
            fake->finishPrint(fake->prints.last(), "%PDF-late");
        spin();
        EXPECT_EQ(outcomes.size(), 1);
        EXPECT_FALSE(QFile::exists(target));
    }
}

TEST_F(PdfRendererTest, TheBoundOfAnEndedJobLeavesTheNextOneAlone)
{
    // An answered job's bound passes without a second ending.
    render(PdfRenderer::Job::bytes(record()));
    fake->finishLoad(fake->loads[0].job);
    spin();
    fake->finishPrint(fake->prints[0], "%PDF-1");
    spin();
    // A full wait passes after the job has succeeded. A bound left running would now add a second
    // outcome.
    scheduler.advance(PdfRenderer::answerWait);
    spin();
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_TRUE(outcomes[0].ok());

    // A cancelled job's bound passes while the job after it still loads.
    render(PdfRenderer::Job::bytes(record()));
    // The third job starts one minute after the second. Advancing by answerWait less one minute
    // then brings the clock to the second job's limit, with one minute left for the third. The
    // second job's outcome must remain a cancellation, and the third must still be loading.
    scheduler.advance(1min);
    render(PdfRenderer::Job::bytes(record()));
    scheduler.advance(PdfRenderer::answerWait - 1min);
    spin();
    ASSERT_EQ(outcomes.size(), 2);
    EXPECT_EQ(outcomes[1].error->kind, PdfRenderError::Kind::cancelled);
    EXPECT_FALSE(renderer->isIdle());
    fake->finishLoad(fake->loads.last().job);
    spin();
    fake->finishPrint(fake->prints.last(), "%PDF-3");
    spin();
    ASSERT_EQ(outcomes.size(), 3);
    EXPECT_EQ(outcomes[2].pdf, "%PDF-3");
}

TEST_F(PdfRendererTest, ACompletionMayStartTheNextJob)
{
    // The inner render runs while the renderer is still calling the first job's completion.
    // Clearing the job state after that call would wipe out the new job; the second load and the
    // busy state show that it survives.
    render(PdfRenderer::Job::bytes([this](const PdfRenderer::Outcome&) {
        render(PdfRenderer::Job::bytes(record()));
    }));
    fake->finishLoad(fake->loads[0].job, false, u"x"_s);
    spin();
    EXPECT_EQ(fake->loads.size(), 2);
    EXPECT_FALSE(renderer->isIdle());
}

}  // namespace
