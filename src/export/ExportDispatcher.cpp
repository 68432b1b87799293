/*
 * Takes an export from the save panel to a file, and keeps the progress and cancel state that
 * printing shares. Most formats are built and written in one worker call; a PDF has its page built
 * on a worker, is laid out by the renderer, and is then finished and written on a worker. Each
 * piece of work has a Run, shared with its worker and handlers, whose flags settle who reports the
 * outcome. m_run is the newest one, and m_busy, the progress texts and the timer belong to it.
 * Beginning new work supersedes the old, which must then leave that shared state alone.
 */
#include "ExportDispatcher.h"

#include "AtomicFile.h"
#include "DocxWriter.h"
#include "EpubWriter.h"
#include "ExportHTMLPage.h"
#include "FileNames.h"
#include "ManuscriptDocument.h"
#include "ManuscriptDocx.h"
#include "ManuscriptHtml.h"
#include "ManuscriptLayout.h"
#include "ManuscriptPdf.h"
#include "MarkdownWriter.h"
#include "PdfRenderer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLocale>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// What a worker's write came to.
struct WriteOutcome {
    // Empty together with cancelled being false means the file was written.
    QString error;
    bool cancelled = false;
};

}  // namespace

ExportDispatcher::ExportDispatcher(SavePanel& savePanel, PdfRenderer& renderer, QObject* parent)
    : QObject(parent), m_savePanel(savePanel), m_renderer(renderer)
{
    // Work that ends before the delay is over never shows a progress window. The text is read when
    // the timer fires, so it names the work current at that moment.
    m_progressTimer.setSingleShot(true);
    m_progressTimer.setInterval(progressDelayMs);
    connect(&m_progressTimer, &QTimer::timeout, this, [this] { emit progressShown(m_progressText); });
}

ExportDispatcher::~ExportDispatcher()
{
    // The worker shares ownership of the Run, so the flag can still be read after this object is
    // gone, and a worker that has not yet made its last check writes nothing.
    if (m_run)
        m_run->stopped = true;
}

SavePanel::Request ExportDispatcher::panelRequest(ExportFormat format, const QString& title)
{
    const QString extension = ExportFormats::fileExtension(format);
    return {QStringLiteral("Export ") + ExportFormats::rawValue(format),
            ProjectStore::fileNameBase(title, QStringLiteral("Untitled")) + u'.' + extension, extension};
}

ManuscriptDocument ExportDispatcher::manuscriptDocument(const QString& title, const QString& bodyHTML,
                                                       const ExportOptions& options, const ManuscriptContact& contact)
{
    // Uses only its arguments, so workers can call it; the parse of a long body stays off the main
    // thread that way.
    const ManuscriptLayout::Body body = ManuscriptLayout::parse(bodyHTML);
    return ManuscriptDocument::build(body.blocks, body.words, options.manuscriptTitle.value_or(title), contact,
                                     options.manuscript);
}

QString ExportDispatcher::bookLanguage(const QStringList& uiLanguages)
{
    if (uiLanguages.isEmpty())
        return QStringLiteral("en");
    // Only the first preference counts: "de-DE" before "en" gives "de-DE". "C" and "POSIX" name no
    // language, hence the fallback.
    const QString first = uiLanguages.first();
    if (first == QLatin1String("C") || first == QLatin1String("POSIX"))
        return QStringLiteral("en");
    return first;
}

void ExportDispatcher::performExport(const ExportRequest& request, ExportFormat format, const ExportOptions& options,
                                     Success onSuccess, Failure onFailure)
{
    const std::optional<QString> chosen = m_savePanel.chooseFile(panelRequest(format, request.title));
    // A dismissed panel calls neither callback, and work already running goes on, as begin() has
    // not been reached.
    if (!chosen)
        return;
    const QString destination = *chosen;
    const QString title = request.title;
    const QString body = request.bodyHTML;
    // The old callback is moved into the lambda before the assignment replaces it, so the wrapper
    // calls the caller's function and not itself. The panel hears of the file first, and only
    // after a successful write.
    onSuccess = [panel = &m_savePanel, destination, onSuccess = std::move(onSuccess)] {
        panel->exported(destination);
        onSuccess();
    };

    if (options.style == ExportStyle::manuscript && format != ExportFormat::epub && format != ExportFormat::markdown) {
        exportManuscript(format, title, body, options, destination, std::move(onSuccess), std::move(onFailure));
        return;
    }

    switch (format) {
    case ExportFormat::pdf:
        exportPdf([title, body, options] {
                      // The plain PDF needs no finishing, so its finish step hands the rendered
                      // bytes on unchanged.
                      return PdfPage{exportHTMLDocument(title, body, options),
                                     [](const QByteArray& pdf) { return Built(pdf); }};
                  },
                  options.paper, ExportStyles::pageMargins(options.style), destination, std::move(onSuccess),
                  std::move(onFailure));
        return;
    case ExportFormat::docx:
        runOnWorker(
            [body, options] {
                const DocxPackage package = docxPackage(body, options);
                return package.ok() ? Built(package.bytes) : Built::failed(package.error);
            },
            destination, std::move(onSuccess), std::move(onFailure));
        return;
    case ExportFormat::epub: {
        // Language, theme and time are fixed here, and the worker gets them as values.
        const QString language = bookLanguage(QLocale().uiLanguages());
        const EpubTheme theme = options.epubTheme;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        runOnWorker(
            [=] {
                // The worker has its own copy of the request and gathers the chapters there. A
                // request that gives no chapter list becomes one chapter at level 0, holding the
                // whole body under the export's title.
                const QList<EpubChapter> chapters = request.chapters().value_or(QList<EpubChapter>{{title, body, 0}});
                return makeEpub(title, chapters, theme, language, now);
            },
            destination, std::move(onSuccess), std::move(onFailure));
        return;
    }
    case ExportFormat::markdown:
        runOnWorker([body] { return markdownDocument(body).toUtf8(); }, destination, std::move(onSuccess),
                    std::move(onFailure));
        return;
    case ExportFormat::html:
        runOnWorker([title, body, options] { return exportHTMLDocument(title, body, options).toUtf8(); },
                    destination, std::move(onSuccess), std::move(onFailure));
        return;
    }
}

void ExportDispatcher::exportManuscript(ExportFormat format, const QString& title, const QString& bodyHTML,
                                        const ExportOptions& options, const QString& destination, Success onSuccess,
                                        Failure onFailure)
{
    // The stored contact is read here, on the main thread; the worker gets a copy.
    const ManuscriptContact contact = ManuscriptContact::load();
    switch (format) {
    case ExportFormat::docx:
        runOnWorker(
            [=] {
                return ManuscriptDocx::package(manuscriptDocument(title, bodyHTML, options, contact),
                                               options.paper == PaperSize::letter);
            },
            destination, std::move(onSuccess), std::move(onFailure));
        return;
    case ExportFormat::html:
        runOnWorker([=] { return manuscriptHTML(manuscriptDocument(title, bodyHTML, options, contact), options.paper)
                                     .toUtf8(); },
                    destination, std::move(onSuccess), std::move(onFailure));
        return;
    case ExportFormat::pdf:
        // Laid out in memory and stamped with the running headers there: no
        // temporary file, and a cancelled export never reaches the file.
        exportPdf(
            [=] {
                const ManuscriptDocument document = manuscriptDocument(title, bodyHTML, options, contact);
                // The finish step keeps the document the page was made from, so the running
                // headers match the laid-out text and the body is not parsed twice.
                return PdfPage{manuscriptHTML(document, options.paper), [document](const QByteArray& pdf) {
                                   const ManuscriptPdf::Result stamped =
                                       ManuscriptPdf::addRunningHeaders(pdf, document);
                                   return stamped.ok() ? Built(stamped.pdf) : Built::failed(stamped.error->message);
                               }};
            },
            options.paper, ManuscriptPdf::pageMargins, destination, std::move(onSuccess), std::move(onFailure));
        return;
    case ExportFormat::epub:
    case ExportFormat::markdown:
        break;  // these ignore the style
    }
}

void ExportDispatcher::cancel()
{
    if (m_run) {
        // Raised even when m_busy is false: a print that is already prepared still holds this
        // flag.
        m_run->stopped = true;
        // Its worker is past its last look at the stop and writes the file:
        // what came of it is told when the write ends, not "Nothing was
        // written" now.
        if (m_busy && m_run->fileBegun) {
            // The worker marks fileBegun just before its final check of the stop, so the write may
            // still turn out cancelled. The finished handler in writeOnWorker() tells which, and
            // until then the work stays busy.
            m_run->cancelledText = m_cancelledText;
            return;
        }
    }
    if (!m_busy)
        return;
    // Nothing has reached the file here, so the end can be told at once; the worker's handlers
    // later find the stop and stay silent.
    end();
    emit cancelled(m_cancelledText);
}

QString ExportDispatcher::exportingText(const QString& destination)
{
    return QCoreApplication::translate("ExportDispatcher", "Exporting \u201C%1\u201D\u2026")
        .arg(QFileInfo(destination).fileName());
}

QString ExportDispatcher::cancelledText(const QString& destination)
{
    return QCoreApplication::translate("ExportDispatcher",
                                       "The export of \u201C%1\u201D was cancelled. Nothing was written.")
        .arg(QFileInfo(destination).fileName());
}

QString ExportDispatcher::supersededText(const QString& fileName, const QString& beginning)
{
    return QCoreApplication::translate("ExportDispatcher",
                                       "The export of \u201C%1\u201D was cancelled when %2 began. Nothing was written.")
        .arg(fileName, beginning);
}

void ExportDispatcher::supersede(const QString& beginning)
{
    // Clearing m_run first means the old run's handlers no longer find themselves current and
    // leave the progress window alone.
    const std::shared_ptr<Run> run = std::exchange(m_run, nullptr);
    if (!run)
        return;
    run->stopped = true;
    // Work that ended, was cancelled or only prepared a print has nothing to tell.
    if (!m_busy || !run->onFailure)
        return;
    const QString text = supersededText(run->fileName, beginning);
    // The file may be written already, so the text is only left in the run, and the finished
    // handler uses it if the worker did stop in time.
    if (run->writing) {
        run->supersededText = text;
        return;
    }
    // Told on a later turn, like every outcome, once the new work has begun.
    QMetaObject::invokeMethod(
        this, [onFailure = run->onFailure, text] { onFailure(text); }, Qt::QueuedConnection);
}

void ExportDispatcher::begin(const QString& progressText, const QString& cancelledText, const QString& beginning,
                             const QString& fileName, Failure onFailure)
{
    // The progress window already on screen names the new work at once.
    const bool progressShowing = m_busy && !m_progressTimer.isActive();
    // Has to come before the members below change, as it judges the old run by the old m_busy. The
    // same holds for progressShowing: with m_busy already true, an idle dispatcher would look as
    // if its window were up.
    supersede(beginning);
    m_run = std::make_shared<Run>();
    m_run->fileName = fileName;
    m_run->onFailure = std::move(onFailure);
    m_busy = true;
    m_progressText = progressText;
    m_cancelledText = cancelledText;
    // If the old work was still within its delay, start() restarts the timer, so the delay counts
    // from the new work.
    if (progressShowing)
        emit progressShown(m_progressText);
    else
        m_progressTimer.start();
}

void ExportDispatcher::beginExport(const QString& destination, Failure onFailure)
{
    const QString fileName = QFileInfo(destination).fileName();
    begin(exportingText(destination), cancelledText(destination),
          QCoreApplication::translate("ExportDispatcher", "the export of \u201C%1\u201D").arg(fileName), fileName,
          std::move(onFailure));
}

std::shared_ptr<const std::atomic<bool>> ExportDispatcher::beginPrinting(const QString& title)
{
    const QString shownTitle = title.isEmpty() ? QCoreApplication::translate("ExportDispatcher", "Untitled") : title;
    begin(QCoreApplication::translate("ExportDispatcher", "Preparing \u201C%1\u201D for printing\u2026").arg(shownTitle),
          QCoreApplication::translate("ExportDispatcher", "Printing \u201C%1\u201D was cancelled.").arg(shownTitle),
          QCoreApplication::translate("ExportDispatcher", "printing \u201C%1\u201D").arg(shownTitle));
    // Points at the flag but shares ownership of the whole Run, so it stays valid after m_run has
    // moved on. No failure callback is given, which is why supersede() tells nothing for a print.
    return {m_run, &m_run->stopped};
}

void ExportDispatcher::printingPrepared()
{
    // A cancelled print has been through end() already; a second call would emit progressHidden()
    // again.
    if (m_busy)
        end();
}

void ExportDispatcher::end()
{
    m_busy = false;
    // Must be asked before stop(): an inactive timer means it has fired and the window is up, an
    // active one that there is nothing to hide. m_run is kept, and m_busy alone says that the work
    // is over.
    if (!m_progressTimer.isActive())
        emit progressHidden();
    m_progressTimer.stop();
}

ExportDispatcher::Built ExportDispatcher::Built::failed(QString error)
{
    Built built{QByteArray()};
    // A non-empty error is what marks the failure; the empty bytes are then never written.
    built.error = std::move(error);
    return built;
}

void ExportDispatcher::runOnWorker(std::function<Built()> build, const QString& destination, Success onSuccess,
                                   Failure onFailure)
{
    // Creates the run that the next line passes on. The callback goes both to the run and to the
    // finished handler, and run->writing decides which of the two reports a supersession, so it is
    // told once.
    beginExport(destination, onFailure);
    writeOnWorker(std::move(build), destination, m_run, std::move(onSuccess), std::move(onFailure));
}

void ExportDispatcher::writeOnWorker(std::function<Built()> build, const QString& destination,
                                     const std::shared_ptr<Run>& run, Success onSuccess, Failure onFailure)
{
    // Set before the worker starts: from here on supersede() leaves the telling to the finished
    // handler.
    run->writing = true;
    auto* watcher = new QFutureWatcher<WriteOutcome>(this);
    // Connected before the future is set, so that a worker that finishes at once is not missed. As
    // a child of the dispatcher the watcher goes with it, and no handler runs on a destroyed
    // object.
    connect(watcher, &QFutureWatcher<WriteOutcome>::finished, this,
            [this, watcher, run, onSuccess = std::move(onSuccess), onFailure = std::move(onFailure)] {
                const WriteOutcome outcome = watcher->result();
                watcher->deleteLater();
                // Asked before run->stopped, which is also set for a cancelled run. A run both
                // cancelled and then superseded ends here too, so it is reported once.
                if (!run->cancelledText.isEmpty()) {
                    // Cancelled while its worker wrote; work begun since
                    // keeps the progress window.
                    if (m_run == run)
                        end();
                    if (outcome.cancelled)
                        emit cancelled(run->cancelledText);
                    else if (outcome.error.isEmpty())
                        onSuccess();
                    else
                        onFailure(outcome.error);
                    return;
                }
                // A run cancelled before its file was begun had its end() and its message from
                // cancel(). Calling end() here could hide the progress of newer work.
                if (run->stopped) {
                    // Another work took its place while it wrote: what came
                    // of the file is told; a cancelled one stays silent.
                    if (run->supersededText.isEmpty())
                        return;
                    if (outcome.cancelled)
                        onFailure(run->supersededText);
                    else if (outcome.error.isEmpty())
                        onSuccess();
                    else
                        onFailure(outcome.error);
                    return;
                }
                // An unstopped run is still the current one. The state is cleared before the
                // callback, which may begin another export that a later end() would cut short.
                end();
                if (outcome.error.isEmpty())
                    onSuccess();
                else
                    onFailure(outcome.error);
            });
    // The worker holds only the stop flag and its own copies.
    watcher->setFuture(QtConcurrent::run([build = std::move(build), destination, run] {
        // The build is not interrupted; a stop raised meanwhile takes effect once it returns.
        const Built built = build();
        // Marked before the stop is read, as the cancel sets the stop before
        // it reads the mark: one of the two sees the other.
        run->fileBegun = true;
        // If cancel() found fileBegun false, its stop came before the mark and is seen here, so
        // "Nothing was written" holds. If it found the mark, it waits for this outcome instead.
        if (run->stopped)
            return WriteOutcome{QString(), true};
        // Returning before the write leaves a file already at the destination as it was.
        if (!built.error.isEmpty())
            return WriteOutcome{built.error, false};
        return WriteOutcome{AtomicFile::write(destination, built.bytes).error, false};
    }));
}

void ExportDispatcher::exportPdf(std::function<PdfPage()> makePage, PaperSize paper, const PageMarginsCm& margins,
                                 const QString& destination, Success onSuccess, Failure onFailure)
{
    // One run covers all three stages: the page on a worker, the layout by the renderer, the
    // finish and write on a worker.
    beginExport(destination, onFailure);
    // Until the PDF is laid out nothing can reach the file: a stop is
    // silent here, the export it stopped already told.
    const std::shared_ptr<Run> run = m_run;
    auto* watcher = new QFutureWatcher<PdfPage>(this);
    connect(watcher, &QFutureWatcher<PdfPage>::finished, this,
            [this, watcher, run, paper, margins, destination, onSuccess = std::move(onSuccess),
             onFailure = std::move(onFailure)] {
                const PdfPage page = watcher->result();
                watcher->deleteLater();
                if (run->stopped)
                    return;
                // The PDF comes back as bytes, so a cancelled export never
                // reaches the file.
                m_renderer.render(
                    page.html, paper, margins,
                    PdfRenderer::Job::bytes([this, run, destination, finish = page.finish, onSuccess,
                                             onFailure](const PdfRenderer::Outcome& outcome) {
                        // Asked again, as the stop may have come during the layout. It returns
                        // without end(), since m_busy may belong to newer work by now.
                        if (run->stopped)
                            return;
                        if (!outcome.ok()) {
                            // The finished handler of writeOnWorker() is not reached on this path,
                            // so the progress has to be ended here.
                            end();
                            onFailure(outcome.error->message);
                            return;
                        }
                        // Carries on with the same run. runOnWorker() would begin a new one, and
                        // this export would supersede itself.
                        writeOnWorker([finish, pdf = outcome.pdf] { return finish(pdf); }, destination, run,
                                      onSuccess, onFailure);
                    }));
            });
    watcher->setFuture(QtConcurrent::run(std::move(makePage)));
}
