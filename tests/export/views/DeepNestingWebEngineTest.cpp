// Sheets nested far past any real one, printed as the styled PDF and shown
// in the export dialog's live preview on the real web engine: both finish,
// with the text at the deepest point kept.
#include "AnsweringPanel.h"
#include "DeepSheets.h"
#include "EventLoopWait.h"
#include "ExportDispatcher.h"
#include "ExportPreviewPane.h"
#include "ExportSheet.h"
#include "ExternalTool.h"
#include "HTMLPreview.h"
#include "LateAnswer.h"
#include "PdfChecks.h"
#include "PdfRenderer.h"
#include "UserDefaults.h"

#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineScript>

using namespace Qt::StringLiterals;

namespace {

// Far beyond what either needs on a loaded machine once the page is
// bounded; a page the web engine chokes on ends in a crash or a hang.
constexpr int pageWaitMs = 120000;

const DeepSheets::Sheet sheets[] = {DeepSheets::nestedDivs(), DeepSheets::nestedTables()};

QString previewText(HTMLPreview* view)
{
    LateAnswer<QVariant> text;
    view->page()->runJavaScript(u"document.body ? document.body.innerText : ''"_s, QWebEngineScript::ApplicationWorld,
                                text.receiver());
    text.waitFor(10000);
    return text.value().value_or(QVariant()).toString();
}

}  // namespace

class DeepNestingWebEngineTest : public QObject {
    Q_OBJECT

private slots:
    void theStyledPdfKeepsTheDeepestText()
    {
        REQUIRE_PDF_TOOLS();
        QTemporaryDir folder;
        AnsweringPanel panel;
        ExportDispatcher dispatcher(panel, PdfRenderer::shared());
        ExportOptions options;
        options.style = ExportStyle::novel;
        for (const DeepSheets::Sheet& sheet : sheets) {
            panel.answer = folder.filePath(u"deep.pdf"_s);
            const ExportRequest request{QUuid::createUuid(), u"Deep"_s, sheet.body, std::nullopt, 1, std::nullopt, {}};
            std::optional<QString> outcome;
            dispatcher.performExport(request, ExportFormat::pdf, options, [&] { outcome = u"ok"_s; },
                                     [&](const QString& reason) { outcome = reason; });
            QVERIFY2(EventLoopWait::until([&] { return outcome.has_value(); }, pageWaitMs), sheet.name);
            QCOMPARE(*outcome, u"ok"_s);
            QVERIFY2(PdfChecks::text(panel.answer).contains(DeepSheets::deepText), sheet.name);
        }
    }

    void theLivePreviewShowsTheDeepestText()
    {
        for (const ExportFormat format : {ExportFormat::pdf, ExportFormat::epub}) {
            for (const DeepSheets::Sheet& sheet : sheets) {
                QTemporaryDir folder;
                UserDefaults defaults(folder.filePath(u"defaults.json"_s));
                const ExportRequest request{QUuid::createUuid(), u"Deep"_s, sheet.body, std::nullopt, 1, std::nullopt, {}};
                ExportSheet dialog(request, nullptr, defaults, {});
                dialog.model().setFormat(format);
                dialog.show();
                QVERIFY(QTest::qWaitForWindowExposed(&dialog));
                ExportPreviewPane& pane = dialog.previewPane();
                QVERIFY2(EventLoopWait::until(
                             [&] {
                                 return pane.htmlPreview()
                                        && previewText(pane.htmlPreview()).contains(DeepSheets::deepText);
                             },
                             pageWaitMs),
                         sheet.name);
            }
        }
    }
};

QObject* makeDeepNestingWebEngineTest()
{
    return new DeepNestingWebEngineTest;
}

#include "DeepNestingWebEngineTest.moc"
