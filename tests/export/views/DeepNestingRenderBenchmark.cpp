// Times the styled PDF and the export dialog's live preview of sheets nested
// far past any real one (100,000 divs, 10,000 tables) on the real web
// engine, from the request to the PDF written or the deepest text shown.
// The PDFs are kept in the folder given as the first argument, if any.
#include "AnsweringPanel.h"
#include "DeepSheets.h"
#include "EditorWebRuntime.h"
#include "EventLoopWait.h"
#include "ExportDispatcher.h"
#include "ExportPreviewPane.h"
#include "ExportSheet.h"
#include "HTMLPreview.h"
#include "PdfRenderer.h"
#include "UserDefaults.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWebEngineScript>

#include <cstdio>

namespace {

constexpr int giveUpMs = 300000;

// The PDF written, or why not, and how long it took.
double styledPdf(const DeepSheets::Sheet& sheet, const QString& path, QString* outcome)
{
    AnsweringPanel panel;
    panel.answer = path;
    ExportDispatcher dispatcher(panel, PdfRenderer::shared());
    ExportOptions options;
    options.style = ExportStyle::novel;
    const ExportRequest request{QUuid::createUuid(), QStringLiteral("Deep"), sheet.body, std::nullopt, 1, std::nullopt,
                                {}};
    std::optional<QString> result;
    QElapsedTimer timer;
    timer.start();
    dispatcher.performExport(request, ExportFormat::pdf, options, [&] { result = QStringLiteral("written"); },
                             [&](const QString& reason) { result = reason; });
    EventLoopWait::until([&] { return result.has_value(); }, giveUpMs);
    *outcome = result.value_or(QStringLiteral("no answer"));
    return timer.elapsed();
}

// From the dialog's opening to the deepest text shown in its preview.
double preview(const DeepSheets::Sheet& sheet, ExportFormat format, bool* shown)
{
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(QStringLiteral("defaults.json")));
    const ExportRequest request{QUuid::createUuid(), QStringLiteral("Deep"), sheet.body, std::nullopt, 1, std::nullopt,
                                {}};
    QElapsedTimer timer;
    timer.start();
    ExportSheet dialog(request, nullptr, defaults, {});
    dialog.model().setFormat(format);
    dialog.show();
    std::optional<QString> text;
    bool asking = false;
    *shown = EventLoopWait::until(
        [&] {
            HTMLPreview* view = dialog.previewPane().htmlPreview();
            if (text && text->contains(DeepSheets::deepText))
                return true;
            if (view && !asking) {
                asking = true;
                view->page()->runJavaScript(QStringLiteral("document.body ? document.body.innerText : ''"),
                                            QWebEngineScript::ApplicationWorld, [&](const QVariant& value) {
                                                text = value.toString();
                                                asking = false;
                                            });
            }
            return false;
        },
        giveUpMs);
    return timer.elapsed();
}

}  // namespace

int main(int argc, char** argv)
{
    EditorWebRuntime::prepareProcess();
    QApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    int number = 0;
    for (const DeepSheets::Sheet& sheet : {DeepSheets::nestedDivs(), DeepSheets::nestedTables()}) {
        QString outcome;
        const QString pdfPath = folder + QStringLiteral("/deep-%1.pdf").arg(++number);
        const double pdf = styledPdf(sheet, pdfPath, &outcome);
        std::printf("%-22s styled PDF       %7.0f ms  %s   target < 10000 ms\n", sheet.name, pdf, qPrintable(outcome));
        for (const auto& [format, name] : {std::pair(ExportFormat::pdf, "styled preview"),
                                           std::pair(ExportFormat::epub, "e-book preview")}) {
            bool shown = false;
            const double shownAfter = preview(sheet, format, &shown);
            std::printf("%-22s %-16s %7.0f ms  %s   target < 10000 ms\n", sheet.name, name, shownAfter,
                        shown ? "text shown" : "text NOT shown");
        }
    }
    return 0;
}
