/*
 * Drives one PDF job at a time through loading, settling and printing. The engine's signals and
 * two kinds of timer move the job on, and each handler first checks that the report's id, and
 * mostly its stage, still match m_job; a stale one is ignored. Every ending goes through finish(),
 * which clears m_job and queues the completion.
 */
#include "PdfRenderer.h"

#include "AtomicFile.h"
#include "GeneratedPageProfile.h"
#include "PdfEngine.h"
#include "Scheduler.h"
#include "WebEnginePdfEngine.h"

#include <QPointer>
#include <QTimer>

PdfRenderer::PdfRenderer(std::unique_ptr<PdfEngine> engine, int settleDelayMs, QObject* parent)
    : QObject(parent)
    , m_engine(std::move(engine))
    , m_settleDelayMs(settleDelayMs)
{
    connect(m_engine.get(), &PdfEngine::loaded, this, &PdfRenderer::pageLoaded);
    connect(m_engine.get(), &PdfEngine::printed, this, &PdfRenderer::pdfPrinted);
    connect(m_engine.get(), &PdfEngine::renderProcessEnded, this, &PdfRenderer::renderProcessEnded);
}

PdfRenderer::~PdfRenderer() = default;

PdfRenderer& PdfRenderer::shared()
{
    // The parent owns the renderer, so it is deleted along with the profile; the static pointer
    // itself frees nothing.
    static PdfRenderer* renderer =
        new PdfRenderer(std::make_unique<WebEnginePdfEngine>(), settleMs, &GeneratedPageProfile::shared());
    return *renderer;
}

void PdfRenderer::render(const QString& html, const QPageSize& paper, const QMarginsF& marginsPt, Job job)
{
    // The page is not released, as the load below replaces it. The old job's completion is only
    // queued, so it can't start another job in the middle of this call.
    if (m_job)
        finish({PdfRenderError::cancelled(), {}}, false);
    const quint64 id = ++m_lastId;
    // Stored before the engine is called, so that a report sent from within load() already finds
    // its job.
    m_job = Pending{id, Stage::loading, QPageLayout(paper, QPageLayout::Portrait, marginsPt, QPageLayout::Point),
                    std::move(job)};
    boundStage(id, Stage::loading);
    m_engine->load(id, html);
}

void PdfRenderer::render(const QString& html, PaperSize paper, const PageMarginsCm& margins, Job job)
{
    render(html, pageSize(paper), pointsOf(margins), std::move(job));
}

QPageSize PdfRenderer::pageSize(PaperSize paper)
{
    return QPageSize(paper == PaperSize::letter ? QPageSize::Letter : QPageSize::A4);
}

QMarginsF PdfRenderer::pointsOf(const PageMarginsCm& margins)
{
    // An inch is 72 points or 2.54 cm, so a 2 cm margin becomes about 56.7 points.
    constexpr double pointsPerCm = 72.0 / 2.54;
    return QMarginsF(margins.left * pointsPerCm, margins.top * pointsPerCm, margins.right * pointsPerCm,
                     margins.bottom * pointsPerCm);
}

void PdfRenderer::boundStage(quint64 id, Stage stage)
{
    // A job enters each stage once, so its id and the stage tell whether the
    // wait is still the one this task was set for; nothing needs cancelling.
    Scheduler::mainQueue().schedule(answerWait, [renderer = QPointer<PdfRenderer>(this), id, stage] {
        // The scheduler keeps this task for the whole wait, even past the renderer's life, hence
        // the guarded pointer.
        if (!renderer || !renderer->isCurrent(id, stage))
            return;
        const QString reason = stage == Stage::loading ? tr("the page did not load within %1 minutes")
                                                       : tr("the page was not printed within %1 minutes");
        renderer->finish({PdfRenderError::noAnswer(reason.arg(answerWait.count())), {}});
    });
}

bool PdfRenderer::isCurrent(quint64 id, Stage stage) const
{
    return m_job && m_job->id == id && m_job->stage == stage;
}

void PdfRenderer::pageLoaded(quint64 id, bool ok, const QString& reason)
{
    if (!isCurrent(id, Stage::loading))
        return;
    if (!ok) {
        finish({PdfRenderError::loadFailed(reason), {}});
        return;
    }
    // Leaving the loading stage makes a second load report, or the load's time limit, fall through
    // without effect.
    m_job->stage = Stage::settling;
    // The job may be replaced during the delay, so the id goes along and is checked again in
    // startPrinting().
    QTimer::singleShot(m_settleDelayMs, this, [this, id] { startPrinting(id); });
}

void PdfRenderer::startPrinting(quint64 id)
{
    if (!isCurrent(id, Stage::settling))
        return;
    m_job->stage = Stage::printing;
    boundStage(id, Stage::printing);
    m_engine->printToPdf(id, m_job->layout);
}

void PdfRenderer::pdfPrinted(quint64 id, const QByteArray& pdf)
{
    if (!isCurrent(id, Stage::printing))
        return;
    if (pdf.isEmpty()) {
        finish({PdfRenderError::noBytes(), {}});
        return;
    }
    // A bytes job ends here with the PDF in its outcome; a save job's outcome carries no bytes,
    // even on success.
    if (m_job->job.path.isEmpty()) {
        finish({std::nullopt, pdf});
        return;
    }
    const AtomicFile::Result written = AtomicFile::write(m_job->job.path, pdf);
    finish({written ? std::nullopt : std::optional(PdfRenderError::writeFailed(written.error)), {}});
}

void PdfRenderer::renderProcessEnded(quint64 id, const QString& reason)
{
    // The page process can stop at any stage, so only the id is compared.
    if (m_job && m_job->id == id)
        finish({PdfRenderError::renderProcessEnded(reason), {}});
}

// Needs a pending job, which the callers check for.
void PdfRenderer::finish(Outcome outcome, bool releasePage)
{
    // Taken out before the reset, which destroys the job and whatever it still holds.
    Completion completion = std::move(m_job->job.completion);
    m_job.reset();
    if (releasePage)
        m_engine->release();
    if (!completion)
        return;
    QMetaObject::invokeMethod(
        this, [completion = std::move(completion), outcome = std::move(outcome)] { completion(outcome); },
        Qt::QueuedConnection);
}
