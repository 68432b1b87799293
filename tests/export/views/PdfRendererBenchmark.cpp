// Times the PDF renderer on 200,000 words of export HTML (the 0.3 s settling
// wait included) beside a bare web page that loads the same HTML from a
// file and prints it with the same page layout.
#include "EditorWebRuntime.h"
#include "EventLoopWait.h"
#include "ExportBodyText.h"
#include "PdfRenderer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QWebEnginePage>

#include <cstdio>

namespace {

const QMarginsF margins(68, 68, 68, 68);

QString exportPage()
{
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"UTF-8\"><style>@page { size: A4; margin: 2.4cm; }"
                          " body { font-family: serif; font-size: 12pt; line-height: 1.5; }</style></head><body>"
                          "<article class=\"tw-doc\">")
           + exportBodyOfWords(200'000) + QStringLiteral("</article></body></html>");
}

double timeRenderer(const QString& html, qsizetype* bytes)
{
    QElapsedTimer timer;
    timer.start();
    std::optional<PdfRenderer::Outcome> outcome;
    PdfRenderer::shared().render(html, QPageSize(QPageSize::A4), margins,
                                 PdfRenderer::Job::bytes([&](const PdfRenderer::Outcome& o) { outcome = o; }));
    EventLoopWait::until([&] { return outcome.has_value(); }, 600000);
    *bytes = outcome ? outcome->pdf.size() : 0;
    return timer.elapsed();
}

double timeBarePage(const QString& file, qsizetype* bytes)
{
    QElapsedTimer timer;
    timer.start();
    QWebEnginePage page;
    bool loaded = false;
    QByteArray pdf;
    bool printed = false;
    QObject::connect(&page, &QWebEnginePage::loadFinished, [&](bool) { loaded = true; });
    page.load(QUrl::fromLocalFile(file));
    EventLoopWait::until([&] { return loaded; }, 600000);
    page.printToPdf(
        [&](const QByteArray& result) {
            pdf = result;
            printed = true;
        },
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, margins, QPageLayout::Point));
    EventLoopWait::until([&] { return printed; }, 600000);
    *bytes = pdf.size();
    return timer.elapsed();
}

}  // namespace

int main(int argc, char** argv)
{
    EditorWebRuntime::prepareProcess();
    QApplication app(argc, argv);
    const QString html = exportPage();
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("page.html"));
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(html.toUtf8());
    out.close();

    double renderer = 1e18;
    double bare = 1e18;
    qsizetype rendererBytes = 0;
    qsizetype bareBytes = 0;
    for (int round = 0; round < 2; ++round) {
        bare = std::min(bare, timeBarePage(file, &bareBytes));
        renderer = std::min(renderer, timeRenderer(html, &rendererBytes));
    }
    std::printf("%.1f MB of HTML\n", html.toUtf8().size() / 1e6);
    std::printf("bare page       %7.0f ms  (%lld bytes of PDF)\n", bare, qlonglong(bareBytes));
    std::printf("PdfRenderer     %7.0f ms  (%lld bytes of PDF)  %.2fx the bare page; target <= 1.25x\n", renderer,
                qlonglong(rendererBytes), renderer / bare);
    return 0;
}
