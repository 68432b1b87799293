/*
 * Drives the shared PDF renderer, the generated page and the printing functions on a real web
 * engine, then reads the resulting PDFs back with external tools. Several tests go through
 * render(), which turns a callback-driven job into a blocking call; their files share one
 * temporary folder, so names must differ from test to test. main() prepares the process, creates
 * the QApplication, and runs this class and the test objects that five factories return. The sum
 * of their results is the exit code.
 */
#include "EditorWebRuntime.h"
#include "EventLoopWait.h"
#include "ExportHTMLPage.h"
#include "ExportOptions.h"
#include "ExternalTool.h"
#include "FakePrintDialog.h"
#include "GeneratedPage.h"
#include "LateAnswer.h"
#include "PdfChecks.h"
#include "PdfPrinting.h"
#include "PdfRenderer.h"
#include "TestFiles.h"
#include "WebEnginePdfEngine.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>

using namespace Qt::StringLiterals;

namespace {

constexpr double cm = 72.0 / 2.54;
// A render takes seconds; on a heavily loaded machine many times that.
constexpr int renderWaitMs = 120000;

// The business style's export page of two sheets, each on a page of its own.
QString twoSheetPage()
{
    ExportOptions options;
    options.style = ExportStyle::business;
    options.paper = PaperSize::a4;
    options.sheetPageBreaks = true;
    return exportHTMLDocument(u"Two Sheets"_s,
                              u"<section class=\"tw-sheet\"><p>SHEETTEXT1 begins here.</p></section>"
                              "<section class=\"tw-sheet\"><p>SHEETTEXT2 begins here.</p></section>"_s,
                              options);
}

// Body and paragraphs have no margins of their own, so the distance from the paper's edge to the
// text comes from the job's margins alone and can be measured on the PDF.
QString manyLines(int count)
{
    QString body;
    for (int i = 0; i < count; ++i)
        body += u"<p style=\"margin:0\">LINE%1</p>"_s.arg(i);
    return u"<html><body style=\"margin:0;font:12pt serif\">"_s + body + u"</body></html>"_s;
}

// About 3 MB of JPEG: noise does not compress.
QByteArray noiseJpeg()
{
    QImage image(2000, 1500, QImage::Format_RGB32);
    // A fixed seed draws the same noise on each run, which keeps the JPEG's size, and the test
    // that checks it, repeatable.
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        // Format_RGB32 stores a pixel as one 32-bit 0xffRRGGBB value, so a row can be filled as
        // quint32; the top byte has to stay 0xff.
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = 0xff000000u | random.generate();
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // Quality 100 keeps most of the noise; a lower one would smooth it away and shrink the file
    // below what the large page test asks for.
    image.save(&buffer, "JPEG", 100);
    return jpeg;
}

}  // namespace

// QTest runs the private slots as tests and takes a slot ending in _data as the row table of its
// namesake. The helpers therefore stand in the plain private section, where they are not run.
class ExportWebEngineTest : public QObject {
    Q_OBJECT

private:
    // Runs a job on the shared renderer and waits for its completion.
    PdfRenderer::Outcome render(const QString& html, const QPageSize& paper, const QMarginsF& margins,
                                const QString& path = {})
    {
        // The path picks the kind of job: without one the PDF comes back as bytes in the outcome,
        // with one the renderer saves it there.
        LateAnswer<PdfRenderer::Outcome> outcome;
        PdfRenderer::shared().render(html, paper, margins,
                                     path.isEmpty() ? PdfRenderer::Job::bytes(outcome.receiver())
                                                    : PdfRenderer::Job::save(path, outcome.receiver()));
        // A timeout becomes an ordinary failed outcome, so a caller that checks ok() fails instead
        // of hanging.
        if (!outcome.waitFor(renderWaitMs)) {
            qWarning("the render did not end within %d s", renderWaitMs / 1000);
            return {PdfRenderError::loadFailed(u"timed out"_s), {}};
        }
        // Logged here because some callers check only ok() and would otherwise lose the reason.
        if (outcome.value()->error)
            qWarning("render failed: %s", qPrintable(outcome.value()->error->message));
        return *outcome.value();
    }

    QString path(const QString& name) const { return QDir(m_folder.path()).filePath(name); }

    // Shared by the tests of this class and deleted with its contents when the test object goes.
    QTemporaryDir m_folder;

private slots:
    void saveJobLaysOutPaperAndMargins()
    {
        REQUIRE_PDF_TOOLS();
        const QString a4 = path(u"a4.pdf"_s);
        const PdfRenderer::Outcome outcome = render(twoSheetPage(), PdfRenderer::pageSize(PaperSize::a4),
                                                    PdfRenderer::pointsOf(ExportStyles::pageMargins(ExportStyle::business)), a4);
        QVERIFY2(outcome.ok(), qPrintable(outcome.error ? outcome.error->message : QString()));
        const QList<QSizeF> sizes = PdfChecks::pageSizes(a4);
        QVERIFY(sizes.size() >= 2);
        // These are the sizes written in the PDF, not the exact ones: 210 by 297 mm would be
        // 595.28 by 841.89 points. QCOMPARE allows only rounding noise, so the computed values
        // would not match.
        QCOMPARE(sizes[0], QSizeF(594.96, 841.92));
        const QString text = PdfChecks::text(a4);
        QVERIFY(text.contains(u"SHEETTEXT1"_s));
        QVERIFY(text.contains(u"SHEETTEXT2"_s));
        const QList<PdfChecks::Page> pages = PdfChecks::words(a4);
        // The smallest left edge of any word is where the text column starts. The start value is
        // larger than any coordinate, so the first word replaces it. The expected 68 points are
        // 2.4 cm (2.4 × 28.35 = 68.03).
        double left = 1e9;
        for (const PdfChecks::Word& word : pages[0].words)
            left = std::min(left, word.box.left());
        QVERIFY2(std::abs(left - 68.0) <= 1.0, qPrintable(QString::number(left)));

        // Letter, with the swiss knife style's 3 cm at the bottom.
        const QString letter = path(u"letter.pdf"_s);
        QVERIFY(render(manyLines(80), PdfRenderer::pageSize(PaperSize::letter),
                       PdfRenderer::pointsOf(ExportStyles::pageMargins(ExportStyle::swissKnife)), letter)
                    .ok());
        const QList<PdfChecks::Page> letterPages = PdfChecks::words(letter);
        QVERIFY(letterPages.size() >= 2);
        QCOMPARE(letterPages[0].size, QSizeF(612, 792));
        double bottom = 0;
        for (const PdfChecks::Word& word : letterPages[0].words)
            bottom = std::max(bottom, word.box.bottom());
        // With 3 cm being 85.04 points, the lowest word has to end above 676.96 and no lower than
        // 706.96 points from the top. The first limit catches text that breaks into the margin,
        // the second a margin that is too large; the latter works only because 80 lines more than
        // fill the page.
        QVERIFY2(bottom <= 792 - 3 * cm && bottom > 792 - 3 * cm - 30, qPrintable(QString::number(bottom)));
    }

    void bytesJobAndEmptyPage()
    {
        REQUIRE_PDF_TOOLS();
        // No HTML and no path: an empty document still has to give a valid PDF of one blank page,
        // returned as bytes.
        const PdfRenderer::Outcome empty = render(QString(), QPageSize(QPageSize::A4), {});
        QVERIFY2(empty.ok(), qPrintable(empty.error ? empty.error->message : QString()));
        QVERIFY(empty.pdf.startsWith("%PDF"));
        // The tools behind PdfChecks read files, so the bytes are written out first.
        TestFiles::write(path(u"empty.pdf"_s), empty.pdf);
        QCOMPARE(PdfChecks::pageCount(path(u"empty.pdf"_s)), 1);
        QVERIFY(QDir(m_folder.path()).entryList({u"*.pdf"_s}).contains(u"empty.pdf"_s));
    }

    void aLargePageIsServedWhole()
    {
        REQUIRE_PDF_TOOLS();
        const QByteArray jpeg = noiseJpeg();
        QVERIFY(jpeg.size() > 2'500'000);
        // Base64 adds a third, so the page holds more than 3.3 million characters. That is beyond
        // the 2 MB QWebEnginePage::setHtml can take, so the page must reach the engine in some
        // other way. The marker stands after the image, so finding it shows that the end of the
        // page arrived too.
        const QString html = u"<html><body><img style=\"width:10cm\" src=\"data:image/jpeg;base64,"_s
                             + QString::fromLatin1(jpeg.toBase64()) + u"\"><p>END-MARK-XYZ</p></body></html>"_s;
        const QString large = path(u"large.pdf"_s);
        QVERIFY(render(html, QPageSize(QPageSize::A4), QMarginsF(72, 72, 72, 72), large).ok());
        QVERIFY(PdfChecks::text(large).contains(u"END-MARK-XYZ"_s));
        const QString images = PdfChecks::run(u"pdfimages"_s, {u"-list"_s, large});
        QVERIFY2(images.count(u'\n') >= 3, qPrintable(images));  // two header lines and the image
    }

    void aPageLoadsNothingBeyondItselfAndNeverNavigates()
    {
        REQUIRE_PDF_TOOLS();
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        int connections = 0;
        connect(&server, &QTcpServer::newConnection, this, [&] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time; otherwise the count could come out too low.
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                ++connections;
                socket->close();
            }
        });
        // If the page loaded this style sheet, its paragraph would be hidden and OWNPAGE missing
        // from the PDF's text.
        TestFiles::write(path(u"style.css"_s), "p { display: none; }");
        const QString port = QString::number(server.serverPort());
        // Each way out of the page leaves a trace: the refresh and the first image would connect
        // to the server, the style sheet would hide the paragraph, and the inline script or the
        // broken image's onerror would replace the body with SCRIPTRAN. The two-argument arg()
        // fills both places in one pass, so a percent sign in the path is not taken for a place
        // marker.
        const QString html =
            u"<html><head><meta http-equiv=\"refresh\" content=\"0; url=http://127.0.0.1:%1/moved\">"
            "<link rel=\"stylesheet\" href=\"file://%2\"></head><body>"
            "<img src=\"http://127.0.0.1:%1/a.png\"><img src=\"x\" onerror=\"document.body.innerHTML='SCRIPTRAN'\">"
            "<script>document.body.innerHTML='SCRIPTRAN'</script><p>OWNPAGE</p></body></html>"_s.arg(port,
                                                                                                   path(u"style.css"_s));
        const QString out = path(u"safe.pdf"_s);
        const PdfRenderer::Outcome outcome = render(html, QPageSize(QPageSize::A4), QMarginsF(72, 72, 72, 72), out);
        QVERIFY2(outcome.ok(), qPrintable(outcome.error ? outcome.error->message : QString()));
        // The wait also runs the event loop, without which the server could not report a
        // connection.
        QTest::qWait(300);  // a refresh or late load would have reached the server by now
        QCOMPARE(connections, 0);
        const QString text = PdfChecks::text(out);
        QVERIFY(text.contains(u"OWNPAGE"_s));
        QVERIFY(!text.contains(u"SCRIPTRAN"_s));
    }

    // No view shows the page a PDF is laid out on; taken for a hidden page,
    // its renderer would get the processor last on a busy machine, and an
    // export would wait minutes for it.
    void thePdfPageCountsAsShown()
    {
        WebEnginePdfEngine engine;
        QSignalSpy loaded(&engine, &PdfEngine::loaded);
        engine.load(1, u"<p>shown</p>"_s);
        QVERIFY(loaded.wait(renderWaitMs));
        // The second argument of loaded tells whether the load succeeded; the signal alone would
        // also come for a failed one.
        QVERIFY(loaded.first().at(1).toBool());
        // The page is looked up in the engine's object tree, so this test relies on the engine
        // keeping it as a QObject descendant.
        auto* page = engine.findChild<QWebEnginePage*>();
        QVERIFY(page);
        LateAnswer<QVariant> state;
        page->runJavaScript(u"document.visibilityState"_s, QWebEngineScript::ApplicationWorld, state.receiver());
        QVERIFY(state.waitFor(renderWaitMs));
        QCOMPARE(state.value()->toString(), u"visible"_s);
    }

    void generatedPagesRefuseLaterNavigation()
    {
        GeneratedPage page;
        // Counts successful loads only. Had one of the two later calls gone through, it would end
        // as 2 or more.
        int loads = 0;
        connect(&page, &QWebEnginePage::loadingChanged, this, [&](const QWebEngineLoadingInfo& info) {
            if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
                ++loads;
        });
        const QUrl url = page.show(u"<p>first</p>"_s);
        QVERIFY(EventLoopWait::until([&] { return loads == 1; }, 30000));
        page.load(QUrl(u"tarnwicket://generated/elsewhere.html"_s));
        page.load(url);  // its own URL again is a later navigation too
        QTest::qWait(300);
        QCOMPARE(loads, 1);
        QCOMPARE(page.url(), url);
    }

    void aNewJobCancelsTheOneBefore()
    {
        const QString first = path(u"first.pdf"_s);
        const QString second = path(u"second.pdf"_s);
        // The callback holds its own share of the list, so the list outlives this function if a
        // check returns early while the shared renderer still has the job. It is a list rather
        // than a flag so that a job reporting twice is noticed.
        const auto firstOutcomes = std::make_shared<QList<PdfRenderer::Outcome>>();
        LateAnswer<PdfRenderer::Outcome> secondOutcome;
        PdfRenderer::shared().render(
            u"<p>one</p>"_s, QPageSize(QPageSize::A4), {},
            PdfRenderer::Job::save(first, [firstOutcomes](const auto& o) { firstOutcomes->append(o); }));
        // Started without a return to the event loop, so the first job cannot have finished yet.
        PdfRenderer::shared().render(u"<p>two</p>"_s, QPageSize(QPageSize::A4), {},
                                     PdfRenderer::Job::save(second, secondOutcome.receiver()));
        QVERIFY(secondOutcome.waitFor(renderWaitMs));
        // Leaves time for a second report from the first job, or a late write of its file, before
        // the checks.
        QTest::qWait(100);
        QCOMPARE(firstOutcomes->size(), 1);
        QCOMPARE(firstOutcomes->at(0).error->kind, PdfRenderError::Kind::cancelled);
        QVERIFY(secondOutcome.value()->ok());
        QVERIFY(!QFile::exists(first));
        QVERIFY(QFile::exists(second));
    }

    // A page shown while the one before is still loading is shown: its load
    // waits for the one before to stop. Started while the engine took in
    // the page before, it was dropped without a word, and an export that
    // took the place of another waited minutes for a page that never came.
    void aPageShownWhileAnotherLoadsIsShown_data()
    {
        QTest::addColumn<int>("atProgress");  // of the page before; -1: as it starts
        QTest::newRow("as the page before starts") << -1;
        QTest::newRow("a third of it in") << 30;
        QTest::newRow("most of it in") << 70;
    }

    void aPageShownWhileAnotherLoadsIsShown()
    {
        QFETCH(int, atProgress);
        QString book;
        // 3000 paragraphs make the load long enough to be caught part of the way through.
        for (int i = 0; i < 3000; ++i)
            book += u"<p>The lamplighter waited by the quay, and the tide came over the stones. %1</p>"_s.arg(i);
        GeneratedPage page;
        QUrl next;
        bool nextLoaded = false;
        // Acts only once: progress is reported many times, and the next page raises the same
        // signals as the first.
        const auto showNext = [&] {
            if (next.isEmpty())
                next = page.show(book + u"<p>The next page.</p>"_s);
        };
        // Shown from inside the page's own signals, as the renderer's next
        // job starts from an export's handler.
        connect(&page, &QWebEnginePage::loadingChanged, this, [&](const QWebEngineLoadingInfo& info) {
            if (atProgress < 0 && info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
                showNext();
            // Matching the URL keeps a success of the page before from counting as the next one's.
            if (!next.isEmpty() && info.url() == next && info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
                nextLoaded = true;
        });
        connect(&page, &QWebEnginePage::loadProgress, this, [&](int progress) {
            // Below 100 the page before is still loading. In the row with 30, the first report
            // from 30 to 99 shows the next page; a jump straight to 100 would show nothing and
            // fail the first wait below.
            if (atProgress >= 0 && progress >= atProgress && progress < 100)
                showNext();
        });
        page.show(book);
        // Two waits tell the failures apart: either the moment to show the next page never came,
        // or that page never loaded.
        QVERIFY(EventLoopWait::until([&] { return !next.isEmpty(); }, 30000));
        QVERIFY2(EventLoopWait::until([&] { return nextLoaded; }, 30000), "the next page never loaded");
        QCOMPARE(page.url(), next);
    }

    void printingSendsThePdfItself()
    {
        REQUIRE_PDF_TOOLS();
        FakePrintDialog dialog;
        dialog.outputFile = path(u"printed.pdf"_s);
        LateAnswer<PdfPrinting::Outcome> printed;
        PdfPrinting::printHtml(twoSheetPage(), PaperSize::a4, PageMarginsCm{2.4, 2.4, 2.4, 2.4}, QString(), dialog,
                               nullptr, printed.receiver());
        QVERIFY(printed.waitFor(renderWaitMs));
        QCOMPARE(printed.value()->status, PdfPrinting::Outcome::Status::printed);
        // The title passed above is empty, and the print job is then named Untitled.
        QCOMPARE(dialog.documentName, u"Untitled"_s);
        // The web engine's own PDF, not one Qt drew again.
        QVERIFY(PdfChecks::info(dialog.outputFile).value(u"Producer"_s).contains(u"Skia"_s));
        QVERIFY(PdfChecks::text(dialog.outputFile).contains(u"SHEETTEXT2"_s));

        FakePrintDialog cancelling;
        cancelling.confirm = false;
        std::optional<PdfPrinting::Outcome> outcome;
        // The outcome is read right after this call, so a declined dialog has to be reported
        // before it returns. The bytes are only the start of a PDF, yet the result is cancelled
        // with no error: after a refusal nothing is said about their content.
        PdfPrinting::printPdfBytes("%PDF-1.4", u"Title"_s, cancelling, nullptr,
                                   [&](const PdfPrinting::Outcome& o) { outcome = o; });
        QCOMPARE(cancelling.documentName, u"Title"_s);
        QCOMPARE(outcome->status, PdfPrinting::Outcome::Status::cancelled);
        QVERIFY(outcome->error.isEmpty());
    }

    void otherPrintersGetEachPageAtActualSize()
    {
        REQUIRE_PDF_TOOLS();
        // Two page sizes in one document.
        QByteArray source;
        {
            // The inner scope matters: painter, writer and buffer are destroyed in that order at
            // its end, and only then is the PDF in source complete.
            QBuffer buffer(&source);
            buffer.open(QIODevice::WriteOnly);
            QPdfWriter writer(&buffer);
            writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, {}));
            QPainter painter(&writer);
            painter.drawText(QPointF(100, 100), u"PAGEONE"_s);
            // A new layout applies from the next page on, so it has to be set before newPage():
            // the first page stays Letter and the second becomes A5.
            writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait, {}));
            writer.newPage();
            painter.drawText(QPointF(100, 100), u"PAGETWO"_s);
        }
        QByteArray drawn;
        {
            QBuffer buffer(&drawn);
            buffer.open(QIODevice::WriteOnly);
            QPdfWriter device(&buffer);
            // An empty string means success. The device is given no page layout here, so the sizes
            // compared below can match only if drawPdfPages takes each one from the source. The
            // check sits inside the scope because the device must be gone before drawn is read.
            QCOMPARE(PdfPrinting::drawPdfPages(source, device, 150), QString());
        }
        TestFiles::write(path(u"source.pdf"_s), source);
        TestFiles::write(path(u"drawn.pdf"_s), drawn);
        QCOMPARE(PdfChecks::pageSizes(path(u"drawn.pdf"_s)), PdfChecks::pageSizes(path(u"source.pdf"_s)));
        QVERIFY(!PdfChecks::run(u"pdfimages"_s, {u"-list"_s, path(u"drawn.pdf"_s)}).isEmpty());

        QPdfWriter unused(path(u"unused.pdf"_s));
        // Unreadable input has to come back as a reason, not as an empty string, which would mean
        // success.
        QVERIFY(!PdfPrinting::drawPdfPages("not a pdf", unused, 150).isEmpty());
    }
};

// The test classes are defined in their own source files, so main() reaches them through these
// functions and owns what they return.
QObject* makeManuscriptPdfTest();
QObject* makeExportViewsTest();
QObject* makeExportPreviewViewTest();
QObject* makeExportEveryFormatTest();
QObject* makeDeepNestingWebEngineTest();

int main(int argc, char** argv)
{
    // Stays ahead of the QApplication: Qt WebEngine accepts custom URL schemes and its environment
    // settings only before the application object exists.
    EditorWebRuntime::prepareProcess();
    QApplication app(argc, argv);
    ExportWebEngineTest renderer;
    const std::unique_ptr<QObject> manuscript(makeManuscriptPdfTest());
    const std::unique_ptr<QObject> dialog(makeExportViewsTest());
    const std::unique_ptr<QObject> preview(makeExportPreviewViewTest());
    const std::unique_ptr<QObject> everyFormat(makeExportEveryFormatTest());
    const std::unique_ptr<QObject> deepNesting(makeDeepNestingWebEngineTest());
    // qExec returns the number of failed tests, so the sum is zero only when all passed. C++ does
    // not fix the order in which the operands of + are evaluated, so no test object may count on
    // another having run first.
    return QTest::qExec(&renderer, argc, argv) + QTest::qExec(manuscript.get(), argc, argv)
           + QTest::qExec(dialog.get(), argc, argv) + QTest::qExec(preview.get(), argc, argv)
           + QTest::qExec(everyFormat.get(), argc, argv) + QTest::qExec(deepNesting.get(), argc, argv);
}

#include "ExportWebEngineTest.moc"
