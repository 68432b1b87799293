/*
 * Checks that a manuscript document becomes a PDF with running headers, whether it is saved,
 * exported through the dispatcher or printed. save() turns the callback-driven export into a
 * blocking call, by default on the shared renderer, and the tests then read the page sizes, words
 * and metadata back. The failure test instead puts a fake engine under a renderer of its own and
 * answers its loads and prints by hand, so it can choose the step that fails. The tests need a
 * running QApplication, which the main() that obtains the object from the factory at the end
 * provides.
 */
#include "EventLoopWait.h"
#include "ExportDispatcher.h"
#include "ExternalTool.h"
#include "FakePdfEngine.h"
#include "FakePrintDialog.h"
#include "ManuscriptPdf.h"
#include "ManuscriptPrinting.h"
#include "PdfChecks.h"
#include "PdfRenderer.h"
#include "TestFiles.h"
#include "UserDefaults.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using ManuscriptLayout::BodyBlock;

namespace {

ManuscriptDocument manuscript(ManuscriptSettings::Kind kind, int paragraphs, const QString& title = u"Night Train"_s)
{
    QList<BodyBlock> body;
    for (int i = 0; i < paragraphs; ++i) {
        body.append(BodyBlock::paragraph(
            {ManuscriptRun::plain(u"Paragraph %1 runs on for a while, so that it fills more than one line of the "
                                  "page and the manuscript grows by a page every few paragraphs."_s.arg(i))}));
    }
    ManuscriptSettings settings;
    settings.kind = kind;
    ManuscriptContact contact;
    contact.legalName = u"Ann Lee"_s;
    contact.address = u"1 Road"_s;
    // The word count is given as a flat 25 a paragraph, not counted, so 14 paragraphs pass as 350
    // words. No paragraphs at all is allowed and gives an empty body.
    return ManuscriptDocument::build(body, paragraphs * 25, title, contact, settings);
}

// The words of the line nearest the page top.
QList<PdfChecks::Word> topLine(const PdfChecks::Page& page)
{
    // First finds the highest word, then collects the words level with it, in the order the page
    // lists them. A page without words gives an empty list, so callers that use first() or last()
    // need a page with text.
    double top = 1e9;
    for (const PdfChecks::Word& word : page.words)
        top = std::min(top, word.box.top());
    QList<PdfChecks::Word> line;
    for (const PdfChecks::Word& word : page.words) {
        // One point of tolerance keeps words together whose boxes differ slightly, yet is far less
        // than the distance to the next line.
        if (std::abs(word.box.top() - top) < 1)
            line.append(word);
    }
    return line;
}

QString textOf(const QList<PdfChecks::Word>& words)
{
    QStringList texts;
    for (const PdfChecks::Word& word : words)
        texts.append(word.text);
    return texts.join(u' ');
}

// Takes the place of the save dialog: it shows nothing and always answers with the path it was
// given.
class OneFilePanel final : public SavePanel {
public:
    explicit OneFilePanel(QString path) : m_path(std::move(path)) {}
    std::optional<QString> chooseFile(const Request&) override { return m_path; }

private:
    QString m_path;
};

}  // namespace

class ManuscriptPdfTest : public QObject {
    Q_OBJECT

private:
    std::optional<PdfRenderError> save(const ManuscriptDocument& document, PaperSize paper, const QString& path,
                                       PdfRenderer& renderer = PdfRenderer::shared())
    {
        // The outer optional tells whether the callback has come, the inner one whether it brought
        // an error. A plain optional could not tell a success from no answer yet.
        std::optional<std::optional<PdfRenderError>> outcome;
        ManuscriptPdf::save(document, paper, path, [&](const std::optional<PdfRenderError>& e) { outcome = e; },
                            renderer);
        // A timeout is returned as an error, because callers take an empty result for success.
        if (!EventLoopWait::until([&] { return outcome.has_value(); }, 60000))
            return PdfRenderError::loadFailed(u"timed out"_s);
        return *outcome;
    }

    QString path(const QString& name) const { return QDir(m_folder.path()).filePath(name); }

    QTemporaryDir m_folder;

private slots:
    void headersOnEveryPageButTheFirst_data()
    {
        QTest::addColumn<int>("kind");
        // The number expected on the second page: a novel's first page is left out of the count,
        // so the second carries 1, while a story's second page carries 2.
        QTest::addColumn<int>("firstNumber");
        QTest::newRow("novel") << int(ManuscriptSettings::Kind::novel) << 1;
        QTest::newRow("story") << int(ManuscriptSettings::Kind::story) << 2;
    }

    void headersOnEveryPageButTheFirst()
    {
        REQUIRE_PDF_TOOLS();
        QFETCH(int, kind);
        QFETCH(int, firstNumber);
        const ManuscriptDocument document = manuscript(ManuscriptSettings::Kind(kind), 14);
        // Named after the data row, so the two rows write novel.pdf and story.pdf and do not
        // overwrite each other.
        const QString out = path(QTest::currentDataTag() + u".pdf"_s);
        const std::optional<PdfRenderError> error = save(document, PaperSize::letter, out);
        QVERIFY2(!error, qPrintable(error ? error->message : QString()));

        const QList<PdfChecks::Page> pages = PdfChecks::words(out);
        QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
        QVERIFY(!PdfChecks::text(out, 1).contains(u"LEE / NIGHT"_s));
        // Starts at the second page, index 1. The fourth page, index 3, should carry 1 + 3 - 1 = 3
        // in a novel and 2 + 3 - 1 = 4 in a story.
        for (int i = 1; i < pages.size(); ++i) {
            const QList<PdfChecks::Word> header = topLine(pages[i]);
            QCOMPARE(textOf(header), u"Lee / NIGHT TRAIN / "_s + QString::number(firstNumber + i - 1));
            // The header is set against the right margin: Letter is 612 points wide, so its last
            // word ends near 540.
            QVERIFY2(std::abs(header.last().box.right() - (612 - 72)) <= 2,
                     qPrintable(QString::number(header.last().box.right())));
            // 36 points is half an inch, so the header stands in the middle of the one-inch top
            // margin.
            QVERIFY2(std::abs(header.first().box.top() - 36) <= 3, qPrintable(QString::number(header.first().box.top())));
        }
        // The body stands at the 1 in margin.
        double left = 1e9;
        for (const PdfChecks::Word& word : pages[0].words)
            left = std::min(left, word.box.left());
        QVERIFY2(std::abs(left - 72) <= 1, qPrintable(QString::number(left)));
    }

    void oneA4PageAndTheDocumentItself()
    {
        REQUIRE_PDF_TOOLS();
        const QString a4 = path(u"a4.pdf"_s);
        QVERIFY(!save(manuscript(ManuscriptSettings::Kind::story, 14), PaperSize::a4, a4));
        const QList<PdfChecks::Page> pages = PdfChecks::words(a4);
        QVERIFY(std::abs(pages[1].size.width() - 594.96) < 0.01);
        QVERIFY(std::abs(pages[1].size.height() - 841.92) < 0.01);
        // The same right margin on the narrower A4 page: the header has to end near 522.96 points,
        // which shows that it is placed by the page's real width.
        QVERIFY(std::abs(topLine(pages[1]).last().box.right() - (594.96 - 72)) <= 2);

        // Letters outside ASCII test that the title survives being encoded into the PDF's
        // metadata.
        const QString title = u"Caf\u00e9 \u00dcber Alles"_s;
        const QString one = path(u"one.pdf"_s);
        // Without paragraphs the manuscript fits on one page, and as the first page gets no
        // header, the separator must not appear.
        QVERIFY(!save(manuscript(ManuscriptSettings::Kind::story, 0, title), PaperSize::letter, one));
        QCOMPARE(PdfChecks::pageCount(one), 1);
        QVERIFY(!PdfChecks::text(one).contains(u" / "_s));
        const QMap<QString, QString> info = PdfChecks::info(one);
        QCOMPARE(info.value(u"Title"_s), title);
        QCOMPARE(info.value(u"Author"_s), u"Ann Lee"_s);

        // Starts at -1 so that a check that never set the code cannot pass as 0. qpdf returns 0
        // only when it finds neither errors nor warnings.
        int exitCode = -1;
        const QString check = PdfChecks::run(u"qpdf"_s, {u"--check"_s, a4}, &exitCode);
        QVERIFY2(exitCode == 0, qPrintable(check));
        // Vector text: every font embedded.
        const QStringList fonts = PdfChecks::run(u"pdffonts"_s, {a4}).split(u'\n', Qt::SkipEmptyParts).mid(2);
        // mid(2) drops the two heading lines pdffonts prints. Without this check an empty list
        // would pass, as the loop would have nothing to test.
        QVERIFY(!fonts.isEmpty());
        for (const QString& font : fonts)
            QVERIFY2(font.contains(u" yes "_s), qPrintable(font));
        // Looks in the system's temporary folder, not the test's own, so a file of this name left
        // there by any other run fails the test as well.
        QVERIFY(QDir::temp().entryList({u"Manuscript-*.pdf"_s}).isEmpty());
    }

    void printingCancelledDuringTheLayoutAsksNothing()
    {
        const ManuscriptDocument document = manuscript(ManuscriptSettings::Kind::story, 3);
        FakePrintDialog dialog;
        dialog.outputFile = path(u"never.pdf"_s);
        bool completed = false;
        int asked = 0;
        // Returning false says the result is no longer wanted. The count shows when each job has
        // come to the point of asking.
        auto drop = [&] {
            ++asked;
            return false;
        };
        printManuscript(document, PaperSize::a4, dialog, nullptr, [&](const PdfPrinting::Outcome&) { completed = true; },
                        drop);
        QVERIFY(EventLoopWait::until([&] { return asked == 1; }, 60000));
        PdfPrinting::printHtml(u"<p>x</p>"_s, PaperSize::a4, {}, u"T"_s, dialog, nullptr,
                               [&](const PdfPrinting::Outcome&) { completed = true; }, drop);
        QVERIFY(EventLoopWait::until([&] { return asked == 2; }, 60000));
        // Gives a dialog or completion that was wrongly queued time to show itself before the
        // checks.
        QTest::qWait(100);
        QCOMPARE(dialog.runs, 0);
        QVERIFY(!completed);
        QVERIFY(!QFile::exists(dialog.outputFile));
    }

    void theExportDispatcherWritesTheHeadedManuscript()
    {
        REQUIRE_PDF_TOOLS();
        UserDefaults defaults(path(u"defaults.json"_s));
        UserDefaults::setStandard(&defaults);
        // Resets the standard defaults even when a failed check returns early. Declared after
        // defaults, it runs before that object is destroyed, so the standard pointer is never left
        // dangling.
        const auto restore = qScopeGuard([] { UserDefaults::setStandard(nullptr); });
        // The request carries no contact, so the name in the header and the author in the metadata
        // have to come from these stored defaults.
        ManuscriptContact::save({u"Ann Lee"_s, u"1 Road"_s, {}, {}}, defaults);
        QString body;
        for (int i = 0; i < 30; ++i)
            body += u"<p>Paragraph %1 runs on for a while, so that it fills more than one line of the page.</p>"_s.arg(i);
        const ExportRequest request{QUuid::createUuid(), u"Night Train"_s, body, std::nullopt, 1, std::nullopt, {}};
        OneFilePanel panel(path(u"dispatched.pdf"_s));
        ExportDispatcher dispatcher(panel, PdfRenderer::shared());
        ExportOptions options;
        options.style = ExportStyle::manuscript;
        // Unset while the export runs, an empty string on success, the reason on failure;
        // comparing with an empty string therefore prints the reason when the test fails.
        std::optional<QString> outcome;
        dispatcher.performExport(request, ExportFormat::pdf, options, [&] { outcome = QString(); },
                                 [&](const QString& reason) { outcome = reason; });
        QVERIFY(EventLoopWait::until([&] { return outcome.has_value(); }, 60000));
        QCOMPARE(*outcome, QString());
        const QList<PdfChecks::Page> pages = PdfChecks::words(path(u"dispatched.pdf"_s));
        QVERIFY(pages.size() >= 2);
        QVERIFY2(textOf(topLine(pages[1])).startsWith(u"Lee / NIGHT TRAIN / "_s), qPrintable(textOf(topLine(pages[1]))));
        QCOMPARE(PdfChecks::info(path(u"dispatched.pdf"_s)).value(u"Author"_s), u"Ann Lee"_s);
    }

    void printingGivesTheHeadedPdf()
    {
        REQUIRE_PDF_TOOLS();
        const ManuscriptDocument document = manuscript(ManuscriptSettings::Kind::novel, 14);
        const QString exported = path(u"exported.pdf"_s);
        // The saved file is the reference: the printed one must have the same pages in number and
        // size.
        QVERIFY(!save(document, PaperSize::a4, exported));
        FakePrintDialog dialog;
        dialog.outputFile = path(u"printed.pdf"_s);
        std::optional<PdfPrinting::Outcome> outcome;
        printManuscript(document, PaperSize::a4, dialog, nullptr, [&](const PdfPrinting::Outcome& o) { outcome = o; });
        QVERIFY(EventLoopWait::until([&] { return outcome.has_value(); }, 60000));
        QCOMPARE(outcome->status, PdfPrinting::Outcome::Status::printed);
        QCOMPARE(dialog.documentName, u"Night Train"_s);
        QCOMPARE(PdfChecks::pageSizes(dialog.outputFile), PdfChecks::pageSizes(exported));
        QVERIFY(PdfChecks::text(dialog.outputFile, 2).contains(u"Lee / NIGHT TRAIN / 1"_s));
    }

    void failuresWriteNothing()
    {
        auto engine = std::make_unique<FakePdfEngine>();
        // The renderer takes over the engine, so this plain pointer is valid only as long as the
        // renderer lives.
        FakePdfEngine* fake = engine.get();
        PdfRenderer renderer(std::move(engine), 0);
        const QString existing = path(u"existing.pdf"_s);
        // Old content at the destination shows whether a failed export touched the file.
        TestFiles::write(existing, "old bytes");
        const ManuscriptDocument document = manuscript(ManuscriptSettings::Kind::story, 1);

        // The renderer's own reason is passed on.
        std::optional<std::optional<PdfRenderError>> outcome;
        const auto record = [&](const std::optional<PdfRenderError>& e) { outcome = e; };
        ManuscriptPdf::save(document, PaperSize::letter, existing, record, renderer);
        // The load is looked up straight after save() returns, so it has to be started within that
        // call.
        fake->finishLoad(fake->loads.last().job, false, u"net::ERR_FAILED"_s);
        QVERIFY(EventLoopWait::until([&] { return outcome.has_value(); }, 5000));
        QCOMPARE((*outcome)->kind, PdfRenderError::Kind::loadFailed);
        QVERIFY((*outcome)->message.contains(u"net::ERR_FAILED"_s));

        // Bytes libqpdf cannot read.
        outcome.reset();
        // The outcome was cleared first; otherwise the wait below would end at once on the first
        // failure's answer.
        ManuscriptPdf::save(document, PaperSize::letter, existing, record, renderer);
        fake->finishLoad(fake->loads.last().job);
        // The print request may come later than the load's end, so it is waited for before last()
        // is used.
        QVERIFY(EventLoopWait::until([&] { return !fake->prints.isEmpty(); }, 5000));
        fake->finishPrint(fake->prints.last(), "%PDF-1.4 not really");
        QVERIFY(EventLoopWait::until([&] { return outcome.has_value(); }, 5000));
        QCOMPARE((*outcome)->kind, PdfRenderError::Kind::unreadable);
        QCOMPARE(TestFiles::read(existing), QByteArray("old bytes"));

        // A destination that cannot be written: the write's reason.
        const std::optional<PdfRenderError> unwritable =
            save(document, PaperSize::letter, existing + u"/inside.pdf"_s);
        // The path leads through existing.pdf, which is a file and not a folder, so the write
        // fails whatever rights the user has.
        QVERIFY(unwritable);
        QCOMPARE(unwritable->kind, PdfRenderError::Kind::writeFailed);
        QCOMPARE(TestFiles::read(existing), QByteArray("old bytes"));
        // Only the old file may match: a partly written neighbour whose name starts the same way,
        // left by a failed save, would make it two.
        QCOMPARE(QDir(m_folder.path()).entryList({u"existing*"_s}, QDir::Files | QDir::Hidden).size(), 1);
    }
};

// The class is defined in this source file, so main() can get at it only through this function;
// the caller owns the object.
QObject* makeManuscriptPdfTest()
{
    return new ManuscriptPdfTest;
}

#include "ManuscriptPdfTest.moc"
