// Times the PDF renderer on 200,000 words of export HTML (the 0.3 s settling
// wait included) beside a bare web page that loads the same HTML from a file
// and prints it with the same page layout, measured two ways, each in turns
// (each round the other goes first):
// - warm: in one process whose web engine is already running, with the
//   renderer and the bare page each made once and used again every round;
// - whole process: this program started again with `--once ours|bare` lays
//   the page out once from a fresh start and writes the PDF to a file.
// Both pages are marked shown, as the renderer marks its page, so that
// neither renderer runs at a hidden page's lower priority.
#include "EditorWebRuntime.h"
#include "EventLoopWait.h"
#include "ExportBodyText.h"
#include "InTurns.h"
#include "PdfRenderer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWebEnginePage>

#include <cstdio>

namespace {

constexpr int waitMs = 600000;
constexpr int warmRounds = 4;
constexpr int processRounds = 3;
const QMarginsF margins(68, 68, 68, 68);

QString exportPage()
{
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"UTF-8\"><style>@page { size: A4; margin: 2.4cm; }"
                          " body { font-family: serif; font-size: 12pt; line-height: 1.5; }</style></head><body>"
                          "<article class=\"tw-doc\">")
           + exportBodyOfWords(200'000) + QStringLiteral("</article></body></html>");
}

QByteArray renderOurs(const QString& html)
{
    std::optional<PdfRenderer::Outcome> outcome;
    PdfRenderer::shared().render(html, QPageSize(QPageSize::A4), margins,
                                 PdfRenderer::Job::bytes([&](const PdfRenderer::Outcome& o) { outcome = o; }));
    EventLoopWait::until([&] { return outcome.has_value(); }, waitMs);
    return outcome ? outcome->pdf : QByteArray();
}

QByteArray printBare(QWebEnginePage& page, const QString& file)
{
    bool loaded = false;
    QByteArray pdf;
    bool printed = false;
    const QMetaObject::Connection connection =
        QObject::connect(&page, &QWebEnginePage::loadFinished, [&](bool) { loaded = true; });
    page.load(QUrl::fromLocalFile(file));
    page.setVisible(true);
    EventLoopWait::until([&] { return loaded; }, waitMs);
    QObject::disconnect(connection);
    page.printToPdf(
        [&](const QByteArray& result) {
            pdf = result;
            printed = true;
        },
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, margins, QPageLayout::Point));
    EventLoopWait::until([&] { return printed; }, waitMs);
    return pdf;
}

// One layout from a fresh process: `--once ours|bare <html file> <pdf file>`.
int once(const QString& which, const QString& file, const QString& output)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return 1;
    QByteArray pdf;
    if (which == QLatin1String("ours")) {
        pdf = renderOurs(QString::fromUtf8(in.readAll()));
    } else {
        QWebEnginePage page;
        pdf = printBare(page, file);
    }
    QFile out(output);
    return !pdf.isEmpty() && out.open(QIODevice::WriteOnly) && out.write(pdf) == pdf.size() ? 0 : 1;
}

void print(const char* what, const InTurns::Times& times)
{
    std::printf("%s, medians of %zu rounds in turns:\n", what, times.ours.size());
    std::printf("  bare page     %7.0f ms\n", times.peerMedian());
    std::printf("  PdfRenderer   %7.0f ms  %.2fx the bare page; target <= 1.25x\n", times.oursMedian(), times.ratio());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    EditorWebRuntime::prepareProcess();
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 5 && arguments[1] == QLatin1String("--once"))
        return once(arguments[2], arguments[3], arguments[4]);

    const QString html = exportPage();
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("page.html"));
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(html.toUtf8());
    out.close();
    std::printf("%.1f MB of HTML\n", html.toUtf8().size() / 1e6);

    const auto runOnce = [&](const QString& which) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(app.applicationFilePath(),
                      {QStringLiteral("--once"), which, file, folder.filePath(which + QStringLiteral(".pdf"))});
        if (!process.waitForFinished(waitMs) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            qFatal("the %s layout failed", qPrintable(which));
    };
    print("whole process, from its start to the PDF written",
          InTurns::run(
              processRounds, [&] { runOnce(QStringLiteral("ours")); }, [&] { runOnce(QStringLiteral("bare")); }));

    QWebEnginePage page;
    qsizetype oursBytes = renderOurs(html).size();  // both warmed up before they are timed
    qsizetype bareBytes = printBare(page, file).size();
    print("warm, in one process",
          InTurns::run(warmRounds, [&] { oursBytes = renderOurs(html).size(); },
                  [&] { bareBytes = printBare(page, file).size(); }));
    std::printf("PDF: %lld bytes ours, %lld bytes the bare page's\n", qlonglong(oursBytes), qlonglong(bareBytes));
    return 0;
}
