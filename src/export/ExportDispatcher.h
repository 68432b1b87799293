#pragma once

#include "ExportFormat.h"
#include "ExportOptions.h"
#include "ExportRequest.h"
#include "ExportStyle.h"
#include "SavePanel.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

class PdfRenderer;
struct ManuscriptDocument;

// Runs one export after the export dialog: asks where to save, builds the
// chosen format and writes it. Files are built on a worker and written
// atomically there, or laid out by the PDF renderer; the outcome comes back
// once, on the main thread. Past half a second the work asks for a progress
// window with Cancel; a cancelled export writes nothing, calls neither
// action and says that it was cancelled. One work at a time: an export or a
// print started while an export runs takes its place, and the export it
// stopped ends in its failure action, which says so (or, when its file was
// already being written, in the outcome of that write).
class ExportDispatcher final : public QObject {
    Q_OBJECT
public:
    using Success = std::function<void()>;
    using Failure = std::function<void(const QString& reason)>;

    static constexpr int progressDelayMs = 500;

    ExportDispatcher(SavePanel& savePanel, PdfRenderer& renderer, QObject* parent = nullptr);
    ~ExportDispatcher() override;

    // Nothing happens when the writer cancels the save panel.
    void performExport(const ExportRequest& request, ExportFormat format, const ExportOptions& options,
                       Success onSuccess, Failure onFailure);

    // Printing lays its page out before the print dialog: past half a
    // second the same window shows "Preparing “My Book” for printing…".
    // Cancel sets the returned flag (the caller then drops the layout);
    // printingPrepared() ends the wait.
    std::shared_ptr<const std::atomic<bool>> beginPrinting(const QString& title);
    void printingPrepared();

    bool isBusy() const { return m_busy; }
    // Stops the work at its next step: the bytes built are dropped before
    // they are written, neither action is called, and cancelled() tells
    // the writer so.
    void cancel();

    // The save panel's request for a format and a title: "Export PDF",
    // "My Book.pdf" (a name safe for a file, "Untitled" when nothing is left).
    static SavePanel::Request panelRequest(ExportFormat format, const QString& title);
    // The book's language: the first preferred language, "en" when there is
    // none or it is the C locale.
    static QString bookLanguage(const QStringList& uiLanguages);

    // The manuscript of an export; the manuscript title, when there is one,
    // replaces the request's title inside the document only.
    static ManuscriptDocument manuscriptDocument(const QString& title, const QString& bodyHTML,
                                                 const ExportOptions& options, const ManuscriptContact& contact);

signals:
    // Asks for the progress window ("Exporting “My Book.pdf”…").
    void progressShown(const QString& text);
    void progressHidden();
    // The writer cancelled the work under way: "The export of “My
    // Book.pdf” was cancelled. Nothing was written."
    void cancelled(const QString& text);

private:
    // A file's bytes, or why they could not be made.
    struct Built {
        Built(QByteArray bytes) : bytes(std::move(bytes)) {}
        static Built failed(QString error);
        QByteArray bytes;
        QString error;
    };
    // A page for the PDF renderer, and what turns its PDF into the file.
    struct PdfPage {
        QString html;
        std::function<Built(const QByteArray& pdf)> finish;
    };

    // One export or print preparation under way.
    struct Run {
        // Set once the work is cancelled or another took its place; workers read it.
        std::atomic<bool> stopped{false};
        // The rest lives on the main thread.
        QString fileName;  // an export's file; empty while printing prepares
        Failure onFailure;  // an export's, told when another work takes its place
        bool writing = false;  // its worker may be writing the file now
        // Set by the worker as it goes on to the file: past that, a stop
        // no longer keeps the file from being written.
        std::atomic<bool> fileBegun{false};
        // Why it stopped, when another work took its place while it wrote:
        // the write's end tells what came of the file.
        QString supersededText;
        // Set when the writer cancelled while its worker was writing.
        QString cancelledText;
    };

    void runOnWorker(std::function<Built()> build, const QString& destination, Success onSuccess,
                     Failure onFailure);
    void writeOnWorker(std::function<Built()> build, const QString& destination, const std::shared_ptr<Run>& run,
                       Success onSuccess, Failure onFailure);
    // The page is made on a worker, laid out by the renderer on this thread,
    // and its PDF finished and written on a worker.
    void exportPdf(std::function<PdfPage()> makePage, PaperSize paper, const PageMarginsCm& margins,
                   const QString& destination, Success onSuccess, Failure onFailure);
    // Word, HTML and PDF in the manuscript style: the submission manuscript
    // instead of the styled page.
    void exportManuscript(ExportFormat format, const QString& title, const QString& bodyHTML,
                          const ExportOptions& options, const QString& destination, Success onSuccess,
                          Failure onFailure);
    // Starts an export (with the failure action to tell if another work
    // takes its place) or a print preparation (none). `beginning` names the
    // work for the export it may stop: "the export of “My Book.md”".
    void begin(const QString& progressText, const QString& cancelledText, const QString& beginning,
               const QString& fileName = {}, Failure onFailure = {});
    void beginExport(const QString& destination, Failure onFailure);
    // Stops the work under way for the one beginning; an export stopped so
    // is told through its failure action.
    void supersede(const QString& beginning);
    static QString exportingText(const QString& destination);
    static QString cancelledText(const QString& destination);
    static QString supersededText(const QString& fileName, const QString& beginning);
    void end();

    SavePanel& m_savePanel;
    PdfRenderer& m_renderer;
    QTimer m_progressTimer;
    QString m_progressText;
    QString m_cancelledText;
    bool m_busy = false;
    std::shared_ptr<Run> m_run;
};
