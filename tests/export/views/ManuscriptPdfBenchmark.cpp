// Times the header pass of a 200,000-word manuscript (stamps, overlay,
// writing the PDF) beside the renderer's time for the same page.
#include "EditorWebRuntime.h"
#include "EventLoopWait.h"
#include "ExportBodyText.h"
#include "ManuscriptHtml.h"
#include "ManuscriptLayout.h"
#include "ManuscriptPdf.h"
#include "PdfRenderer.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    EditorWebRuntime::prepareProcess();
    QApplication app(argc, argv);
    const ManuscriptLayout::Body body = ManuscriptLayout::parse(exportBodyOfWords(200'000));
    ManuscriptContact contact;
    contact.legalName = QStringLiteral("Ann Lee");
    const ManuscriptDocument document =
        ManuscriptDocument::build(body.blocks, body.words, QStringLiteral("Night Train"), contact, {});

    // Starts after the document is built, so parsing and building are left out. manuscriptHTML()
    // runs as an argument of the call below and does count towards the render.
    QElapsedTimer timer;
    timer.start();
    std::optional<PdfRenderer::Outcome> rendered;
    PdfRenderer::shared().render(manuscriptHTML(document, PaperSize::letter), QPageSize(QPageSize::Letter),
                                 QMarginsF(72, 72, 72, 72),
                                 PdfRenderer::Job::bytes([&](const PdfRenderer::Outcome& o) { rendered = o; }));
    // Waits up to ten minutes. The result is not needed here, since the check on rendered below
    // covers both a timeout and a failed render.
    EventLoopWait::until([&] { return rendered.has_value(); }, 600000);
    const double render = timer.elapsed();
    if (!rendered || !rendered->ok()) {
        std::printf("the render failed\n");
        return 1;
    }
    // The fastest of three rounds is kept, as the one least disturbed by other work on the
    // machine; the start value is above any real time.
    double headers = 1e18;
    qsizetype bytes = 0;
    for (int round = 0; round < 3; ++round) {
        timer.restart();
        const ManuscriptPdf::Result headed = ManuscriptPdf::addRunningHeaders(rendered->pdf, document);
        headers = std::min<double>(headers, timer.elapsed());
        bytes = headed.pdf.size();
    }
    std::printf("%d words, %lld bytes rendered, %lld bytes headed\n", body.words, qlonglong(rendered->pdf.size()),
                qlonglong(bytes));
    std::printf("render         %7.0f ms\n", render);
    // The share compares that best round with the single render: 500 ms beside 10000 ms would
    // print 5.0%.
    std::printf("header pass    %7.0f ms  (%.1f%% of the render; target <= 10%%)\n", headers, 100 * headers / render);
    return 0;
}
