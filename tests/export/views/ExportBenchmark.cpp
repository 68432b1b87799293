// Exports 200,000 words to each format through the export dispatcher (PDF
// through the real renderer, offscreen) with a 1 ms timer on the main
// thread, beside the writer alone, run and written in one go. Prints the
// total, the writer alone and the longest main-thread stall.
#include "DocxWriter.h"
#include "EditorWebRuntime.h"
#include "EpubWriter.h"
#include "EventLoopWait.h"
#include "ExportBodyText.h"
#include "ExportDispatcher.h"
#include "ExportHTMLPage.h"
#include "MainLoopGapMeter.h"
#include "ManuscriptHtml.h"
#include "ManuscriptPdf.h"
#include "MarkdownWriter.h"
#include "PdfRenderer.h"
#include "AtomicFile.h"
#include "UserDefaults.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Answers the dispatcher's question for a file at once with a fixed path, so that no dialog waits
// for a person and adds to the measured time.
class FixedSavePanel final : public SavePanel {
public:
    explicit FixedSavePanel(QString path) : m_path(std::move(path)) {}
    // The request is not looked at: each format is saved to the same path, over the file before
    // it.
    std::optional<QString> chooseFile(const Request&) override { return m_path; }

private:
    QString m_path;
};

struct Case {
    const char* name;
    ExportFormat format;
    ExportStyle style;
};

// The writer alone: the bytes built and written here, the PDF waited for.
QByteArray writerAlone(const Case& c, const ExportRequest& request, const ExportOptions& options)
{
    const QString& body = request.bodyHTML;
    // Makes the renderer's late answer into a plain return value. The callback writes to a local
    // variable, which is why the function waits here; after ten minutes without an outcome the
    // bytes are empty.
    auto laidOut = [&](const QString& html) {
        std::optional<PdfRenderer::Outcome> outcome;
        PdfRenderer::shared().render(html, options.paper, ExportStyles::pageMargins(options.style),
                                     PdfRenderer::Job::bytes([&](const PdfRenderer::Outcome& o) { outcome = o; }));
        EventLoopWait::until([&] { return outcome.has_value(); }, 600000);
        return outcome ? outcome->pdf : QByteArray();
    };
    const bool manuscript = options.style == ExportStyle::manuscript;
    switch (c.format) {
    case ExportFormat::pdf:
        // A manuscript PDF has a maker of its own, which takes a document with the contact
        // details; the other styles go through the HTML page and the lambda above.
        if (manuscript) {
            std::optional<ManuscriptPdf::Result> result;
            ManuscriptPdf::make(
                ExportDispatcher::manuscriptDocument(request.title, body, options, ManuscriptContact::load()),
                options.paper, [&](const ManuscriptPdf::Result& r) { result = r; }, PdfRenderer::shared());
            EventLoopWait::until([&] { return result.has_value(); }, 600000);
            return result ? result->pdf : QByteArray();
        }
        return laidOut(exportHTMLDocument(request.title, body, options));
    case ExportFormat::docx:
        return docxPackage(body, options).bytes;
    case ExportFormat::epub:
        // The request must yield chapters here, as the result is used directly. The language and
        // the time are given by hand because the writer is called without the dispatcher.
        return makeEpub(request.title, *request.chapters(), options.epubTheme, QStringLiteral("en"),
                        QDateTime::currentDateTimeUtc());
    case ExportFormat::markdown:
        return markdownDocument(body).toUtf8();
    case ExportFormat::html:
        if (manuscript)
            return manuscriptHTML(
                       ExportDispatcher::manuscriptDocument(request.title, body, options, ManuscriptContact::load()),
                       options.paper)
                .toUtf8();
        return exportHTMLDocument(request.title, body, options).toUtf8();
    }
    return {};
}

}  // namespace

int main(int argc, char** argv)
{
    EditorWebRuntime::prepareProcess();
    QApplication app(argc, argv);
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(QStringLiteral("defaults.json")));
    // The writer alone loads the manuscript contact without naming any defaults. With these as the
    // standard ones the run does not depend on the settings of whoever starts it.
    UserDefaults::setStandard(&defaults);
    ManuscriptContact::save({QStringLiteral("Ann Lee"), QStringLiteral("1 Quay Street"), {}, {}}, defaults);

    const QString body = exportBodyOfWords(200'000);
    // No chapter sources: an e-book of it is one chapter of the whole body.
    const ExportRequest request{QUuid::createUuid(), QStringLiteral("Night Train"), body, std::nullopt, 500,
                                std::nullopt, {}, {}};
    const QString path = folder.filePath(QStringLiteral("out"));
    FixedSavePanel panel(path);
    // Both sides of the comparison use the same shared renderer, so the ratio shows what the
    // dispatcher adds and not a second engine starting up.
    ExportDispatcher dispatcher(panel, PdfRenderer::shared());

    const Case cases[] = {
        {"PDF", ExportFormat::pdf, ExportStyle::swissKnife},
        {"PDF manuscript", ExportFormat::pdf, ExportStyle::manuscript},
        {"Word (DOCX)", ExportFormat::docx, ExportStyle::swissKnife},
        {"EPUB", ExportFormat::epub, ExportStyle::swissKnife},
        {"Markdown", ExportFormat::markdown, ExportStyle::swissKnife},
        {"HTML", ExportFormat::html, ExportStyle::swissKnife},
        {"HTML manuscript", ExportFormat::html, ExportStyle::manuscript},
    };
    std::printf("%-16s %9s %9s %7s %10s\n", "format", "total ms", "writer ms", "ratio", "stall ms");
    for (const Case& c : cases) {
        ExportOptions options;
        options.style = c.style;
        // The times start far above any real one, so the first round always replaces them; the
        // stall starts at 0 because its largest value is kept.
        double total = 1e18;
        double alone = 1e18;
        double stall = 0;
        // Two rounds, keeping the shortest times, so that one-time costs of the first round weigh
        // less. For the stall the worse round counts.
        for (int round = 0; round < 2; ++round) {
            QElapsedTimer timer;
            timer.start();
            const QByteArray bytes = writerAlone(c, request, options);
            (void)AtomicFile::write(path, bytes);
            alone = std::min(alone, double(timer.elapsed()));

            // Started only now, since the writer alone works on the main thread and its own
            // blocking must not count as a stall of the export.
            MainLoopGapMeter stalls;
            stalls.start();
            timer.start();
            bool done = false;
            // Both callbacks set the flag, so a failed export prints its reason and ends the wait
            // too.
            dispatcher.performExport(request, c.format, options, [&] { done = true; },
                                     [&](const QString& reason) {
                                         std::printf("failed: %s\n", qPrintable(reason));
                                         done = true;
                                     });
            EventLoopWait::until([&] { return done; }, 600000);
            total = std::min(total, double(timer.elapsed()));
            stalls.stop();
            stall = std::max(stall, stalls.longestGapMs());
        }
        // A total of 1100 ms beside 1000 ms for the writer prints as 1.10x, just at the target.
        std::printf("%-16s %9.0f %9.0f %6.2fx %10.1f\n", c.name, total, alone, total / alone, stall);
    }
    // The targets are printed for the reader to compare; they do not change the exit code.
    std::printf("targets: total <= 1.1x the writer alone; stall <= 50 ms\n");
    // The defaults are a local variable of main, so the standard pointer is cleared before they
    // go.
    UserDefaults::setStandard(nullptr);
    return 0;
}
