/*
 * Drives the export dialog's preview in real web views and checks what a writer would see: the
 * zoom, blocked scripts and fetches, a large photo, and the pane's reaction to format, style and
 * contact changes. Pages load asynchronously, so the tests wait on load signals or poll text read
 * from the page, and add a short pause where they must show that nothing more happens. Each test
 * builds its own view or dialog. The one thing set for the whole process is the desktop's link
 * handler, which its test removes again.
 */
#include "EventLoopWait.h"
#include "LateAnswer.h"
#include "ExportPreviewPages.h"
#include "ExportPreviewPane.h"
#include "ExportSheet.h"
#include "HTMLPreview.h"
#include "ManuscriptDocument.h"
#include "UserDefaults.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineScript>

using namespace Qt::StringLiterals;

namespace {

// Reads a value from the page in the application's own script world, which
// runs even with the page's JavaScript off.
QVariant evaluate(QWebEngineView* view, const QString& script)
{
    // runJavaScript answers later through a callback, so the call is made to look synchronous by
    // waiting up to ten seconds. Without an answer the result is an invalid QVariant, which reads
    // as 0 or an empty string, so a polling caller simply tries again.
    LateAnswer<QVariant> result;
    view->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, result.receiver());
    result.waitFor(10000);
    return result.value().value_or(QVariant());
}

// Counts the loads a view starts and finishes.
struct LoadCounter {
    // The lambdas hold this counter's address, so it must not be copied or moved while the view
    // can still signal. The view as context ends the connections when it is destroyed.
    explicit LoadCounter(QWebEngineView* view)
    {
        QObject::connect(view, &QWebEngineView::loadStarted, view, [this] { ++started; });
        QObject::connect(view, &QWebEngineView::loadFinished, view, [this] { ++finished; });
    }
    int started = 0;
    int finished = 0;
};

// 400 paragraphs make the page much taller than the views showing it, so it needs a vertical
// scroll bar. With no body margin, the client width is the page width alone.
QString longPage(const QString& word)
{
    QString body;
    for (int i = 0; i < 400; ++i)
        body += u"<p>%1 %2</p>"_s.arg(word).arg(i);
    return u"<!DOCTYPE html><html><body style=\"margin:0\">"_s + body + u"</body></html>"_s;
}

QString sheetsBody()
{
    QString body;
    for (int sheet = 1; sheet <= 3; ++sheet) {
        body += u"<section class=\"tw-sheet\"><h2>Sheet %1</h2>"_s.arg(sheet);
        for (int i = 0; i < 40; ++i)
            body += u"<p>The rain fell on the harbour while line %1 of sheet %2 went on.</p>"_s.arg(i).arg(sheet);
        body += u"</section>"_s;
    }
    return body;
}

// About 3 MB of JPEG: noise does not compress.
QByteArray noiseJpeg()
{
    QImage image(2000, 1500, QImage::Format_RGB32);
    // The fixed seed gives the same picture on every run, so its size does not vary between runs.
    QRandomGenerator random(11);
    for (int y = 0; y < image.height(); ++y) {
        // Each row is fetched by itself, as QImage rows need not follow from one pixel count to
        // the next. RGB32 holds one 32-bit value per pixel, whose top byte is set to 0xff.
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = 0xff000000u | random.generate();
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 100);
    return jpeg;
}

// Does nothing unless TW_GRAB_FOLDER is set. The folder must exist already, since saving a picture
// does not create it, and a failed save goes unreported.
void grab(QWidget& widget, const QString& name)
{
    if (const QString folder = qEnvironmentVariable("TW_GRAB_FOLDER"); !folder.isEmpty()) {
        QTest::qWait(300);  // the web view paints its last frame
        widget.grab().save(folder + '/' + name + ".png");
    }
}

}  // namespace

// Receives the links the preview hands to the desktop.
class LinkCatcher : public QObject {
    Q_OBJECT
public slots:
    // Has to be a slot with this name and a QUrl parameter, because QDesktopServices calls it by
    // the name given as a string.
    void open(const QUrl& url) { opened.append(url); }

public:
    QList<QUrl> opened;
};

class ExportPreviewViewTest : public QObject {
    Q_OBJECT

private slots:
    void theZoomFitsOnePageWidthIntoTheView()
    {
        HTMLPreview preview;
        preview.resize(412, 500);
        preview.show();
        LoadCounter loads(&preview);
        preview.present(longPage(u"page"_s), ExportPreviewPages::paperPageWidth(PaperSize::a4));
        QVERIFY(EventLoopWait::until([&] { return loads.finished == 1; }, 30000));
        // Of the 412 pixels, 15 are left for the scroll bar: 397 / 793.3333 is about 0.5004.
        QVERIFY(qAbs(preview.zoomFactor() - 397 / 793.3333) < 0.001);
        // Seen from inside the page, the zoom cancels out: 397 screen pixels at 0.5004 are again
        // about 793 CSS pixels. One pixel is allowed for rounding.
        const double clientWidth = evaluate(&preview, u"document.documentElement.clientWidth"_s).toDouble();
        QVERIFY2(qAbs(clientWidth - 793.3333) <= 1, qPrintable(QString::number(clientWidth)));

        // Resizing zooms again and loads nothing.
        preview.resize(2000, 500);
        // The fit alone would be (2000 - 15) / 793.3333, about 2.5, so this checks the upper limit
        // of 1.5.
        QVERIFY(qAbs(preview.zoomFactor() - 1.5) < 0.001);
        preview.resize(100, 500);
        // Here the fit would be 85 / 793.3333, about 0.11, so the lower limit of 0.3 applies.
        QVERIFY(qAbs(preview.zoomFactor() - 0.3) < 0.001);
        preview.resize(535, 500);
        // The same text with another page width must only change the zoom: 535 - 15 leaves 520
        // pixels, which fit the ebook page at 1.0.
        preview.present(longPage(u"page"_s), ExportPreviewPages::ebookPageWidth);
        QVERIFY(qAbs(preview.zoomFactor() - 1.0) < 0.001);
        // Gives an unwanted reload time to start before the count is compared.
        QTest::qWait(200);
        QCOMPARE(loads.started, 1);
    }

    void thePreviewRunsNoScriptFetchesNothingAndOpensWebLinksOutside()
    {
        // Listens on a free local port that the page's image address points to. Any fetch by the
        // page would show up here as a connection.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        int connections = 0;
        connect(&server, &QTcpServer::newConnection, this, [&] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                ++connections;
                socket->close();
            }
        });
        LinkCatcher catcher;
        QDesktopServices::setUrlHandler(u"https"_s, &catcher, "open");
        // The handler is registered for the whole process while the catcher is a local object.
        // Declared after the catcher, the guard runs before it is destroyed, also when a failed
        // QVERIFY returns early.
        const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(u"https"_s); });
        const QString port = QString::number(server.serverPort());
        // Script gets two chances to run, a script element and the onerror of a broken image.
        // Either would replace the body and so remove OWNPAGE. The link is a block 200 pixels high
        // at the top, so a click at (40, 40) lands on it.
        const QString html =
            u"<html><body style=\"margin:0\"><a id=\"out\" href=\"https://example.org/out\" "
            "style=\"display:block;height:200px\">LINK</a>"
            "<img src=\"http://127.0.0.1:%1/a.png\"><img src=\"x\" onerror=\"document.body.innerHTML='SCRIPTRAN'\">"
            "<script>document.body.innerHTML='SCRIPTRAN'</script><p>OWNPAGE</p></body></html>"_s.arg(port);
        HTMLPreview preview;
        preview.resize(415, 400);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        LoadCounter loads(&preview);
        preview.present(html, 400);
        QVERIFY(EventLoopWait::until([&] { return loads.finished == 1; }, 30000));
        const QUrl shown = preview.url();
        QTest::qWait(300);  // a late load would have reached the server by now
        QCOMPARE(connections, 0);
        QVERIFY(evaluate(&preview, u"document.body.innerText"_s).toString().contains(u"OWNPAGE"_s));

        // QWebEngineView takes its input through an inner widget, which it names as its focus
        // proxy. A click sent to the view itself would not reach the page.
        QWidget* surface = preview.focusProxy();
        QVERIFY(surface);
        QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(40, 40));
        QVERIFY(EventLoopWait::until([&] { return !catcher.opened.isEmpty(); }, 5000));
        QCOMPARE(catcher.opened.first(), QUrl(u"https://example.org/out"_s));
        // Time for a wrong navigation to begin, before the address and the text are compared with
        // those from before the click.
        QTest::qWait(200);
        QCOMPARE(preview.url(), shown);
        QVERIFY(evaluate(&preview, u"document.body.innerText"_s).toString().contains(u"OWNPAGE"_s));
    }

    void aPageOverTwoMegabytesShowsItsPhoto()
    {
        // QWebEngineView::setHtml cannot show content above 2 MB. The photo passes that by itself,
        // and base64 adds another third: 2.5 MB become over 3.3 MB of text.
        const QByteArray jpeg = noiseJpeg();
        QVERIFY(jpeg.size() > 2'500'000);
        const QString body = u"<p>Before</p><img src=\"data:image/jpeg;base64,"_s + QString::fromLatin1(jpeg.toBase64())
                             + u"\"><p>After</p>"_s;
        HTMLPreview preview;
        preview.resize(500, 400);
        preview.show();
        LoadCounter loads(&preview);
        preview.present(ExportPreviewPages::ebookPage(body, EpubTheme::serif), ExportPreviewPages::ebookPageWidth);
        QVERIFY(EventLoopWait::until([&] { return loads.finished == 1; }, 30000));
        // naturalWidth stays 0 until the picture is decoded, so 2000, the width of the generated
        // image, shows that the photo came through whole.
        QVERIFY(EventLoopWait::until(
            [&] { return evaluate(&preview, u"document.images[0].naturalWidth"_s).toInt() == 2000; }, 10000));
    }

    void theDialogsPaneFollowsItsChoices()
    {
        QTemporaryDir folder;
        UserDefaults defaults(folder.filePath("defaults.json"));
        const QString body = sheetsBody();
        ExportRequest request{QUuid::createUuid(), "Harbour Lights", body, std::nullopt, 3, std::nullopt, {}};
        ExportSheet sheet(request, nullptr, defaults, {});
        ExportDialogModel& model = sheet.model();
        ExportPreviewPane& pane = sheet.previewPane();
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));

        // PDF in the Swiss Knife style: the paged page.
        QVERIFY(EventLoopWait::until([&] { return pane.htmlPreview() != nullptr; }, 10000));
        HTMLPreview* preview = pane.htmlPreview();
        // The view already exists by now, so its first load may have begun or ended uncounted. The
        // wait below therefore also accepts a valid address, and the text decides whether the page
        // is there.
        auto loads = std::make_unique<LoadCounter>(preview);
        QVERIFY(EventLoopWait::until([&] { return loads->finished >= 1 || preview->url().isValid(); }, 30000));
        QVERIFY(EventLoopWait::until(
            [&] { return evaluate(preview, u"document.body.innerText"_s).toString().contains(u"line 39 of sheet 3"_s); },
            30000));
        QVERIFY(model.manuscriptBody());  // parsed meanwhile
        grab(sheet, u"export-preview-pdf"_s);
        // Taken as a baseline rather than assumed to be 1, as the first load may have escaped the
        // counter.
        const int loadsAtFirst = loads->started;

        // Word and HTML with the same style show the same page: no load, the
        // scroll position kept.
        evaluate(preview, u"window.scrollTo(0, 600); window.scrollY"_s);
        // The scroll position reaches the application from the page's process with a delay.
        // Reading it at once could still give 0, and the later comparison would prove nothing.
        QVERIFY(EventLoopWait::until([&] { return preview->page()->scrollPosition().y() > 0; }, 5000));
        const QPointF scrolled = preview->page()->scrollPosition();
        model.setFormat(ExportFormat::docx);
        model.setFormat(ExportFormat::html);
        QVERIFY(EventLoopWait::until([&] { return !sheet.previewModel().isBuilding(); }, 10000));
        QTest::qWait(200);
        QCOMPARE(loads->started, loadsAtFirst);
        QCOMPARE(preview->page()->scrollPosition(), scrolled);

        // Another style reloads.
        ExportOptions options = model.options();
        options.style = ExportStyle::novel;
        model.setOptions(options);
        QVERIFY(EventLoopWait::until([&] { return loads->started == loadsAtFirst + 1; }, 10000));

        // Markdown: the text itself, in a fixed-pitch font.
        model.setFormat(ExportFormat::markdown);
        QVERIFY(EventLoopWait::until([&] { return pane.markdownView() != nullptr; }, 10000));
        QCOMPARE(pane.markdownView()->toPlainText(), ExportPreviewPages::markdownExcerpt(body));
        // Fixed pitch as the writer sees it: every letter as wide as the next
        // (FreeType's own flag is not set for every monospaced font).
        const QFontMetrics letters(pane.markdownView()->font());
        QCOMPARE(letters.horizontalAdvance(u"iiiii"_s), letters.horizontalAdvance(u"WWWWW"_s));
        QVERIFY(pane.markdownView()->isReadOnly());
        // The pane has dropped its web view for the text view, so the pointer kept in preview must
        // not be used until it is fetched again.
        QVERIFY(pane.htmlPreview() == nullptr);
        grab(sheet, u"export-preview-markdown"_s);

        // Back to PDF: a new view, which loads its page once.
        model.setFormat(ExportFormat::pdf);
        QVERIFY(EventLoopWait::until([&] { return pane.htmlPreview() != nullptr; }, 10000));
        preview = pane.htmlPreview();
        // Attached as soon as the new view turns up, because the count of exactly one below relies
        // on seeing that load start.
        loads = std::make_unique<LoadCounter>(preview);
        QVERIFY(EventLoopWait::until([&] { return loads->finished >= 1; }, 30000));
        QTest::qWait(200);
        QCOMPARE(loads->started, 1);

        model.setFormat(ExportFormat::epub);
        // EPUB is shown in the same web view, so the counter goes on from 1 to 2.
        QVERIFY(EventLoopWait::until([&] { return loads->started == 2 && loads->finished == 2; }, 30000));
        grab(sheet, u"export-preview-epub"_s);

        // The manuscript, its footer and header row; the author's name
        // changes the page.
        model.setFormat(ExportFormat::pdf);
        options = model.options();
        options.style = ExportStyle::manuscript;
        model.setOptions(options);
        QVERIFY(EventLoopWait::until(
            [&] { return evaluate(preview, u"document.body.innerText"_s).toString().contains(u"HARBOUR LIGHTS"_s, Qt::CaseInsensitive); },
            30000));
        const QString footer = model.wordCountFooter();
        // Each line has 14 words, so 120 lines make 1,680, and three two-word headings bring it to
        // 1,686. Only the thousands are checked, which leaves the rounding open.
        QVERIFY(footer.startsWith(u"about 1,"_s));
        QStringList labels;
        for (QLabel* label : sheet.findChildren<QLabel*>())
            labels << label->text();
        QVERIFY(labels.contains(footer));
        // Without a contact the summary is just the short title and the page number. Once "Ann
        // Lee" is set, the last name goes in front.
        QCOMPARE(model.headerSummary(), ManuscriptDocument::shortTitle(u"Harbour Lights"_s) + u" / 1"_s);
        QVERIFY(labels.contains(model.headerSummary()));
        model.setContact({u"Ann Lee"_s, u"1 Quay Street"_s, {}, {}});
        QVERIFY(EventLoopWait::until(
            [&] { return evaluate(preview, u"document.body.innerText"_s).toString().contains(u"1 Quay Street"_s); },
            30000));
        QCOMPARE(model.headerSummary(), u"Lee / "_s + ManuscriptDocument::shortTitle(u"Harbour Lights"_s) + u" / 1"_s);
        grab(sheet, u"export-preview-manuscript"_s);
        // Opens every collapsed part, so the form reaches its full height before it is scrolled to
        // the end for the picture.
        for (QToolButton* disclosure : sheet.findChildren<QToolButton*>())
            disclosure->setChecked(true);
        auto* form = sheet.findChild<QScrollArea*>();
        form->verticalScrollBar()->setValue(form->verticalScrollBar()->maximum());
        grab(sheet, u"export-preview-manuscript-footer"_s);
    }
};

// Gives the runner a plain QObject, so the class can stay inside this source file. The object has
// no parent, so the caller has to delete it.
QObject* makeExportPreviewViewTest()
{
    return new ExportPreviewViewTest;
}

#include "ExportPreviewViewTest.moc"
