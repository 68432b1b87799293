#pragma once

#include "ExportStyle.h"
#include "PaperSize.h"
#include "PdfRenderError.h"

#include <QByteArray>
#include <QMarginsF>
#include <QObject>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class PdfEngine;

// Lays HTML pages out as PDF, one job at a time; a new job cancels the one
// before. A save job writes the PDF atomically to a file; a bytes job hands
// the PDF to its completion. Every job ends exactly once, in its completion,
// which always runs on a later turn of the event loop, after the renderer is
// idle again (so it may start a new job at once). A job whose page the web
// engine neither loads nor prints within `answerWait` ends with an error:
// the writer is told instead of waiting for ever. The wait runs on the main
// queue's scheduler.
class PdfRenderer : public QObject {
    Q_OBJECT
public:
    struct Outcome {
        std::optional<PdfRenderError> error;
        QByteArray pdf;  // a bytes job's PDF on success

        bool ok() const { return !error; }
    };
    using Completion = std::function<void(const Outcome&)>;

    struct Job {
        QString path;  // empty: a bytes job
        Completion completion;

        static Job save(QString path, Completion completion) { return {std::move(path), std::move(completion)}; }
        static Job bytes(Completion completion) { return {{}, std::move(completion)}; }
    };

    // How long a loaded page is left to settle before it is printed.
    static constexpr int settleMs = 300;
    // How long the web engine may take to load the page, and then to print
    // it: far beyond what a book-length page needs on a busy machine.
    static constexpr std::chrono::minutes answerWait{3};

    explicit PdfRenderer(std::unique_ptr<PdfEngine> engine, int settleDelayMs = settleMs, QObject* parent = nullptr);
    ~PdfRenderer() override;

    // The renderer on the web engine, made on first use on the main thread.
    static PdfRenderer& shared();

    // Paper and margins (in points) go in the page layout: the web engine
    // takes the page size from CSS @page but ignores its margins.
    void render(const QString& html, const QPageSize& paper, const QMarginsF& marginsPt, Job job);
    // The export options' paper and a style's page margins.
    void render(const QString& html, PaperSize paper, const PageMarginsCm& margins, Job job);

    static QPageSize pageSize(PaperSize paper);
    static QMarginsF pointsOf(const PageMarginsCm& margins);

    bool isIdle() const { return !m_job; }

private:
    enum class Stage { loading, settling, printing };
    struct Pending {
        quint64 id = 0;
        Stage stage = Stage::loading;
        QPageLayout layout;
        Job job;
    };

    // Ends the job if it is still at `stage` once `answerWait` has passed.
    void boundStage(quint64 id, Stage stage);
    void pageLoaded(quint64 id, bool ok, const QString& reason);
    void startPrinting(quint64 id);
    void pdfPrinted(quint64 id, const QByteArray& pdf);
    void renderProcessEnded(quint64 id, const QString& reason);
    bool isCurrent(quint64 id, Stage stage) const;
    // Ends the pending job; the completion runs on a later turn.
    void finish(Outcome outcome, bool releasePage = true);

    std::unique_ptr<PdfEngine> m_engine;
    int m_settleDelayMs;
    std::optional<Pending> m_job;
    quint64 m_lastId = 0;
};
