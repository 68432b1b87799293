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
#include <QWebEnginePage>
#include <QWebEngineScript>

using namespace Qt::StringLiterals;

namespace {

// Far beyond what either needs on a loaded machine once the page is
// bounded; a page the web engine chokes on ends in a crash or a hang.
constexpr int pageWaitMs = 120000;

const DeepSheets::Sheet sheets[] = {DeepSheets::nestedDivs(), DeepSheets::nestedTables()};

QString pageText(QWebEnginePage* page)
{
    LateAnswer<QVariant> text;
    page->runJavaScript(u"document.body ? document.body.innerText : ''"_s, QWebEngineScript::ApplicationWorld,
                        text.receiver());
    text.waitFor(10000);
    return text.value().value_or(QVariant()).toString();
}

QString previewText(HTMLPreview* view)
{
    return pageText(view->page());
}

const DeepSheets::WordSheet wordSheets[] = {DeepSheets::wordsInNestedDivs(), DeepSheets::wordsInNestedQuotes()};

// What a check found: the words missing, the first few named.
QByteArray missingReport(const DeepSheets::WordSheet& sheet, const QStringList& missing)
{
    return QByteArray(sheet.name) + ": " + QByteArray::number(missing.size())
        + " words run into others or lost: " + missing.mid(0, 8).join(u' ').toUtf8();
}

// The text of the export dialog's live preview of the sheet in the format,
// once it shows `awaited`; nothing when it never does.
std::optional<QString> previewShowing(ExportFormat format, const QString& body, const QString& awaited)
{
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(u"defaults.json"_s));
    const ExportRequest request{QUuid::createUuid(), u"Deep"_s, body, std::nullopt, 1, std::nullopt, {}};
    ExportSheet dialog(request, nullptr, defaults, {});
    dialog.model().setFormat(format);
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog))
        return std::nullopt;
    ExportPreviewPane& pane = dialog.previewPane();
    QString shown;
    const bool seen = EventLoopWait::until(
        [&] {
            if (!pane.htmlPreview())
                return false;
            shown = previewText(pane.htmlPreview());
            return shown.contains(awaited);
        },
        pageWaitMs);
    return seen ? std::optional(shown) : std::nullopt;
}

// Exports the sheet in the format to the panel's answer, on the real engine.
bool exported(ExportDispatcher& dispatcher, ExportFormat format, const QString& body)
{
    ExportOptions options;
    options.style = ExportStyle::novel;
    const ExportRequest request{QUuid::createUuid(), u"Deep"_s, body, std::nullopt, 1, std::nullopt, {}};
    std::optional<QString> outcome;
    dispatcher.performExport(request, format, options, [&] { outcome = u"ok"_s; },
                             [&](const QString& reason) { outcome = reason; });
    return EventLoopWait::until([&] { return outcome.has_value(); }, pageWaitMs) && *outcome == u"ok"_s;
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

    // Every word of a sheet nested past the page's bound comes out as a word
    // of its own, in the PDF as pdftotext reads it and in the HTML page as
    // the browser shows it, and no quote is squeezed to nothing.
    void everyWordOfADeepSheetStandsApart()
    {
        REQUIRE_PDF_TOOLS();
        QTemporaryDir folder;
        AnsweringPanel panel;
        ExportDispatcher dispatcher(panel, PdfRenderer::shared());
        for (const DeepSheets::WordSheet& sheet : wordSheets) {
            panel.answer = folder.filePath(u"deep.pdf"_s);
            QVERIFY2(exported(dispatcher, ExportFormat::pdf, sheet.body), sheet.name);
            const QStringList missingInPdf = DeepSheets::missingWords(sheet, PdfChecks::text(panel.answer));
            QVERIFY2(missingInPdf.isEmpty(), "PDF, " + missingReport(sheet, missingInPdf));

            panel.answer = folder.filePath(u"deep.html"_s);
            QVERIFY2(exported(dispatcher, ExportFormat::html, sheet.body), sheet.name);
            QWebEnginePage page;
            bool loaded = false;
            connect(&page, &QWebEnginePage::loadFinished, &page, [&] { loaded = true; });
            page.load(QUrl::fromLocalFile(panel.answer));
            QVERIFY2(EventLoopWait::until([&] { return loaded; }, pageWaitMs), sheet.name);
            const QStringList missingInPage = DeepSheets::missingWords(sheet, pageText(&page));
            QVERIFY2(missingInPage.isEmpty(), "HTML page, " + missingReport(sheet, missingInPage));
        }
    }

    void theLivePreviewShowsTheDeepestText()
    {
        for (const ExportFormat format : {ExportFormat::pdf, ExportFormat::epub}) {
            for (const DeepSheets::Sheet& sheet : sheets)
                QVERIFY2(previewShowing(format, sheet.body, DeepSheets::deepText), sheet.name);
            for (const DeepSheets::WordSheet& sheet : wordSheets) {
                const std::optional<QString> shown = previewShowing(format, sheet.body, sheet.words.last());
                QVERIFY2(shown, sheet.name);
                const QStringList missing = DeepSheets::missingWords(sheet, *shown);
                QVERIFY2(missing.isEmpty(), ExportFormats::rawValue(format).toUtf8() + " preview, "
                                                + missingReport(sheet, missing));
            }
        }
    }
};

QObject* makeDeepNestingWebEngineTest()
{
    return new DeepNestingWebEngineTest;
}

#include "DeepNestingWebEngineTest.moc"
