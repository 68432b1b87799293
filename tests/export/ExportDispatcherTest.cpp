/*
 * Runs whole exports through the dispatcher, with a fake save panel for the chosen path and a fake
 * PDF engine that the tests answer by hand, while the other formats are really built and written
 * to a temporary folder. An export asks the panel, builds its file on a worker and reports success
 * or a reason through a callback; a PDF goes through the renderer's load and print in between.
 * Results come through the event loop, so tests wait on it, and those that expect silence wait for
 * a fixed time. Cancelled and overlapping exports are checked against both the callbacks and the
 * file on disk.
 */
#include "ExportDispatcher.h"
#include "ExportLibraryFixture.h"
#include "UserDefaults.h"
#include "ExportBodySample.h"
#include "FakePdfEngine.h"
#include "ManualClockScheduler.h"
#include "PdfRenderer.h"

#include "EventLoopWait.h"
#include "TestFiles.h"
#include "ZipReader.h"

#include <QSignalSpy>
#include <QThread>
#include <QFile>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Stands in for the save dialog. An unset answer means the panel was cancelled, and a set one
// stays in force for later exports until a test replaces it.
class FakeSavePanel final : public SavePanel {
public:
    std::optional<QString> chooseFile(const Request& request) override
    {
        requests.append(request);
        return answer;
    }

    void exported(const QString& path) override { exports.append(path); }

    std::optional<QString> answer;
    QList<Request> requests;
    QStringList exports;
};

class ExportDispatcherTest : public testing::Test {
protected:
    // The plain pointer is taken before the engine moves into the renderer, which owns it from
    // then on, so pdfEngine must not be used once the renderer is gone.
    ExportDispatcherTest()
    {
        auto engine = std::make_unique<FakePdfEngine>();
        pdfEngine = engine.get();
        renderer = std::make_unique<PdfRenderer>(std::move(engine), 0);
        dispatcher = std::make_unique<ExportDispatcher>(panel, *renderer);
    }

    // Exports and waits for the outcome: "ok", the failure's reason, or
    // empty when nothing was reported.
    QString exportAs(ExportFormat format, const ExportOptions& options = {}, int waitMs = 10000)
    {
        // done is kept apart from outcome so that a failure with an empty reason would still end
        // the wait.
        bool done = false;
        QString outcome;
        dispatcher->performExport(request, format, options, [&] { done = true; outcome = "ok"; },
                                  [&](const QString& reason) { done = true; outcome = reason; });
        EventLoopWait::until([&] { return done; }, waitMs);
        return outcome;
    }

    QTemporaryDir folder;
    FakeSavePanel panel;
    FakePdfEngine* pdfEngine = nullptr;
    std::unique_ptr<PdfRenderer> renderer;
    std::unique_ptr<ExportDispatcher> dispatcher;
    QUuid sheetID = QUuid::createUuid();
    // The body's heading takes 12 characters and the paragraph after it 44, so the span 12, 44
    // covers the whole paragraph of the one sheet. The word secret sits inside a comment and
    // serves as a marker that must not turn up in exported text.
    ExportRequest request{QUuid::createUuid(),
                          "My Book",
                          "<h1>One</h1><p>Text <span data-comment>secret</span></p>",
                          QList<ChapterSource>{{QString(), 0, ExportSheetSource{sheetID, "One", "One.html", QString()}}},
                          2,
                          std::nullopt,
                          {},
                          {{sheetID, TextSpan{12, 44}}}};
};

TEST_F(ExportDispatcherTest, ThePanelProposesASafeNameWithTheFormatsExtension)
{
    EXPECT_EQ(ExportDispatcher::panelRequest(ExportFormat::docx, "My Book").title, "Export Word (DOCX)");
    EXPECT_EQ(ExportDispatcher::panelRequest(ExportFormat::docx, "My Book").proposedName, "My Book.docx");
    EXPECT_EQ(ExportDispatcher::panelRequest(ExportFormat::docx, "My Book").extension, "docx");
    EXPECT_EQ(ExportDispatcher::panelRequest(ExportFormat::pdf, "").proposedName, "Untitled.pdf");
    // Only the absence of a slash and the ending are checked, because a slash in the proposed name
    // would be read as a folder; what replaces it is left open.
    EXPECT_FALSE(ExportDispatcher::panelRequest(ExportFormat::markdown, "A/B").proposedName.contains('/'));
    EXPECT_TRUE(ExportDispatcher::panelRequest(ExportFormat::markdown, "A/B").proposedName.endsWith(".md"));
}

// C and POSIX are locale names and not language tags, so they give en just as an empty list does.
// A real tag is kept with its region.
TEST_F(ExportDispatcherTest, TheBooksLanguageIsTheFirstPreferredOne)
{
    EXPECT_EQ(ExportDispatcher::bookLanguage({}), "en");
    EXPECT_EQ(ExportDispatcher::bookLanguage({"C"}), "en");
    EXPECT_EQ(ExportDispatcher::bookLanguage({"POSIX"}), "en");
    EXPECT_EQ(ExportDispatcher::bookLanguage({"de-CH", "en"}), "de-CH");
}

TEST_F(ExportDispatcherTest, CancellingThePanelDoesNothing)
{
    bool called = false;
    dispatcher->performExport(request, ExportFormat::markdown, {}, [&] { called = true; },
                              [&](const QString&) { called = true; });
    // The condition is never true, so this lets the event loop run for the full 50 ms, giving a
    // stray callback the chance to arrive.
    EventLoopWait::until([] { return false; }, 50);
    EXPECT_FALSE(called);
    EXPECT_FALSE(dispatcher->isBusy());
    ASSERT_EQ(panel.requests.size(), 1);
}

TEST_F(ExportDispatcherTest, EveryFileFormatIsWritten)
{
    panel.answer = folder.filePath("book.md");
    EXPECT_EQ(exportAs(ExportFormat::markdown), "ok");
    // The whole file is compared: the comment goes together with the blank before it, and the
    // heading and the paragraph are parted by an empty line.
    EXPECT_EQ(TestFiles::read(*panel.answer), "# One\n\nText\n");

    panel.answer = folder.filePath("book.html");
    EXPECT_EQ(exportAs(ExportFormat::html), "ok");
    EXPECT_TRUE(TestFiles::read(*panel.answer).startsWith("<!DOCTYPE html>"));
    EXPECT_FALSE(TestFiles::read(*panel.answer).contains("secret"));

    panel.answer = folder.filePath("book.docx");
    EXPECT_EQ(exportAs(ExportFormat::docx), "ok");
    EXPECT_TRUE(ZipReader::fromData(TestFiles::read(*panel.answer))->data("word/document.xml"));

    panel.answer = folder.filePath("book.epub");
    EXPECT_EQ(exportAs(ExportFormat::epub), "ok");
    EXPECT_TRUE(ZipReader::fromData(TestFiles::read(*panel.answer))->data("OEBPS/chapter-001.xhtml"));

    // One sheet: the e-book makes its only chapter of the title and body.
    request.chapterSources.reset();
    // The heading still comes from the body while the empty title turns to Untitled. The panel's
    // answer is unchanged, so this export writes over the e-book before it.
    request.title.clear();
    EXPECT_EQ(exportAs(ExportFormat::epub), "ok");
    const QString chapter = QString::fromUtf8(
        ZipReader::fromData(TestFiles::read(*panel.answer))->data("OEBPS/chapter-001.xhtml").value_or(""));
    EXPECT_TRUE(chapter.contains("<title>Untitled</title>"));
    EXPECT_TRUE(chapter.contains("<h1>One</h1>"));
}

TEST_F(ExportDispatcherTest, AFailedWriteReportsTheReasonAndLeavesNothing)
{
    // A regular file named blocker stands where the path needs a folder, so no book.md can be
    // created beneath it.
    TestFiles::write(folder.filePath("blocker"), "x");
    panel.answer = folder.filePath("blocker/book.md");
    const QString reason = exportAs(ExportFormat::markdown);
    // An empty string would mean that no callback came in time, so it must be told apart from a
    // real reason.
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_NE(reason, "ok");
    EXPECT_EQ(TestFiles::read(folder.filePath("blocker")), "x");
    EXPECT_EQ(panel.exports, QStringList{}) << "the panel never hears of a folder that could not be written";

    panel.answer = folder.filePath("book.md");
    ASSERT_EQ(exportAs(ExportFormat::markdown), "ok");
    EXPECT_EQ(panel.exports, QStringList{folder.filePath("book.md")});
}

TEST_F(ExportDispatcherTest, ACancelledExportWritesNothingAndReportsNothing)
{
    const QString path = folder.filePath("book.md");
    // With old contents in place, the test also shows that a cancelled export does not empty or
    // remove the file it was to replace.
    TestFiles::write(path, "old");
    panel.answer = path;
    // Long enough to build that the cancel comes before the write.
    request.bodyHTML = exportBodySample(200000);
    bool called = false;
    dispatcher->performExport(request, ExportFormat::markdown, {}, [&] { called = true; },
                              [&](const QString&) { called = true; });
    dispatcher->cancel();
    EventLoopWait::until([] { return false; }, 1500);
    EXPECT_FALSE(called);
    EXPECT_EQ(TestFiles::read(path), "old");
    EXPECT_FALSE(dispatcher->isBusy());
}

// The writer cancels just as the worker writes the file: the file is there,
// so the export says it was written and never "Nothing was written".
TEST_F(ExportDispatcherTest, ACancelThatComesAsTheFileIsWrittenTellsThatItWasWritten)
{
    const QString path = folder.filePath("book.md");
    panel.answer = path;
    QSignalSpy cancelled(dispatcher.get(), &ExportDispatcher::cancelled);
    QString outcome;
    dispatcher->performExport(request, ExportFormat::markdown, {}, [&] { outcome = "ok"; },
                              [&](const QString& reason) { outcome = reason; });
    // This thread turns no events meanwhile: the cancel comes after the
    // worker wrote the file and before its end is heard here.
    QDeadlineTimer deadline(10000);
    while (!QFile::exists(path) && !deadline.hasExpired())
        QThread::msleep(1);
    // Without the file the cancel would be an ordinary early one, so the test stops here.
    ASSERT_TRUE(QFile::exists(path));
    dispatcher->cancel();
    EventLoopWait::until([&] { return !outcome.isEmpty() || !cancelled.isEmpty(); }, 10000);
    EXPECT_EQ(outcome, "ok");
    EXPECT_TRUE(cancelled.isEmpty()) << qPrintable(cancelled.value(0).value(0).toString());
    EXPECT_EQ(panel.exports, QStringList{path});
    EXPECT_FALSE(dispatcher->isBusy());
}

// An export started while another runs takes its place; the first ends once,
// in its own actions: while its PDF is still laid out it is told at once
// that it was cancelled, and nothing of it reaches the file later; while its
// worker builds the file it is told what came of the file.
TEST_F(ExportDispatcherTest, AnExportThatGivesWayToTheNextIsToldSo)
{
    // The count of calls matters as much as the text: an export that ended twice in the same way
    // would leave the same text behind.
    struct Outcome {
        int calls = 0;
        QString text;
    };
    // Outcomes are captured by reference and must outlive the exports that fill them. The panel's
    // answer is set just before each start, as performExport asks for the path.
    const auto start = [&](ExportFormat format, const QString& path, Outcome& outcome) {
        panel.answer = path;
        dispatcher->performExport(request, format, {}, [&outcome] { ++outcome.calls; outcome.text = "ok"; },
                                  [&outcome](const QString& reason) { ++outcome.calls; outcome.text = reason; });
    };

    // A PDF still being laid out.
    Outcome pdf;
    Outcome next;
    start(ExportFormat::pdf, folder.filePath("book.pdf"), pdf);
    // The next export may start only once the engine holds the load; earlier, the PDF's page would
    // still be in the worker's hands and not yet in layout.
    ASSERT_TRUE(EventLoopWait::until([&] { return pdfEngine->loads.size() == 1; }, 3000));
    start(ExportFormat::markdown, folder.filePath("book.md"), next);
    ASSERT_TRUE(EventLoopWait::until([&] { return pdf.calls > 0 && next.calls > 0; }, 10000));
    EXPECT_EQ(pdf.text, QString::fromUtf8("The export of \u201Cbook.pdf\u201D was cancelled when the export of "
                                          "\u201Cbook.md\u201D began. Nothing was written."));
    EXPECT_EQ(next.text, "ok");
    // The engine now answers the replaced job late. Whether a print still follows is left open, so
    // its wait is not asserted; if one does, it gets bytes that must not become book.pdf.
    pdfEngine->finishLoad(pdfEngine->loads[0].job);
    EventLoopWait::until([&] { return pdfEngine->prints.size() == 1; }, 1000);
    if (pdfEngine->prints.size() == 1)
        pdfEngine->finishPrint(pdfEngine->prints[0], "%PDF-1.4 late");
    EventLoopWait::until([] { return false; }, 200);
    EXPECT_EQ(pdf.calls, 1);
    EXPECT_FALSE(QFile::exists(folder.filePath("book.pdf")));
    EXPECT_FALSE(dispatcher->isBusy());

    // A file built on a worker, long enough to build that the next export
    // usually comes first; if it did not, the file was written and said so.
    const QString oldText = folder.filePath("old.md");
    TestFiles::write(oldText, "old");
    // A sheet of the sample counts as 10 * 24 + 9 = 249 words, so 200000 words take 804 sheets:
    // 803 give only 199947.
    request.bodyHTML = exportBodySample(200000);
    Outcome built;
    // The same record serves again, so its count has to return to zero or the wait below would
    // take the old call for a new one.
    next = {};
    start(ExportFormat::markdown, oldText, built);
    request.bodyHTML = "<p>Short.</p>";
    start(ExportFormat::html, folder.filePath("book.html"), next);
    ASSERT_TRUE(EventLoopWait::until([&] { return built.calls > 0 && next.calls > 0; }, 30000));
    EventLoopWait::until([] { return false; }, 200);
    EXPECT_EQ(built.calls, 1);
    EXPECT_EQ(next.text, "ok");
    // Either side may win the race, so what matters is that the message agrees with the file: ok
    // goes with new contents, the cancelled text with the old ones.
    if (built.text == "ok") {
        EXPECT_NE(TestFiles::read(oldText), "old");
    } else {
        EXPECT_EQ(built.text, QString::fromUtf8("The export of \u201Cold.md\u201D was cancelled when the export of "
                                                "\u201Cbook.html\u201D began. Nothing was written."));
        EXPECT_EQ(TestFiles::read(oldText), "old");
    }
    EXPECT_FALSE(dispatcher->isBusy());
}

TEST_F(ExportDispatcherTest, PdfIsLaidOutByTheRendererAndWrittenWhenItEnds)
{
    QSignalSpy shown(dispatcher.get(), &ExportDispatcher::progressShown);
    QSignalSpy hidden(dispatcher.get(), &ExportDispatcher::progressHidden);
    panel.answer = folder.filePath("book.pdf");
    ExportOptions options;
    options.paper = PaperSize::letter;
    bool done = false;
    QString outcome;
    dispatcher->performExport(request, ExportFormat::pdf, options, [&] { done = true; outcome = "ok"; },
                              [&](const QString& reason) { done = true; outcome = reason; });
    // The page is made on a worker, then laid out.
    ASSERT_TRUE(EventLoopWait::until([&] { return pdfEngine->loads.size() == 1; }, 3000));
    // The paper option is seen in the page's style rule, before any layout is done.
    EXPECT_TRUE(pdfEngine->loads[0].html.contains("@page { size: letter;"));
    // Past half a second the writer sees the progress window.
    EXPECT_TRUE(EventLoopWait::until([&] { return shown.count() == 1; }, 3000));
    EXPECT_EQ(shown[0][0].toString(), QString::fromUtf8("Exporting \u201Cbook.pdf\u201D\u2026"));
    pdfEngine->finishLoad(pdfEngine->loads[0].job);
    EXPECT_TRUE(EventLoopWait::until([&] { return pdfEngine->prints.size() == 1; }, 3000));
    pdfEngine->finishPrint(pdfEngine->prints[0], "%PDF-1.4 fake");
    EXPECT_TRUE(EventLoopWait::until([&] { return done; }, 3000));
    EXPECT_EQ(outcome, "ok");
    EXPECT_EQ(TestFiles::read(*panel.answer), "%PDF-1.4 fake");
    EXPECT_EQ(hidden.count(), 1);

    // A cancelled PDF is never written.
    panel.answer = folder.filePath("cancelled.pdf");
    done = false;
    dispatcher->performExport(request, ExportFormat::pdf, options, [&] { done = true; },
                              [&](const QString&) { done = true; });
    ASSERT_TRUE(EventLoopWait::until([&] { return pdfEngine->loads.size() == 2; }, 3000));
    dispatcher->cancel();
    // The engine is answered even after the cancel, because a result that comes late is the case
    // in which a cancelled export could still write its file. Neither callback runs here, unlike
    // for a PDF that gives way to another export, which is told why it ended.
    pdfEngine->finishLoad(pdfEngine->loads.last().job);
    EventLoopWait::until([&] { return pdfEngine->prints.size() == 2; }, 3000);
    if (pdfEngine->prints.size() == 2)
        pdfEngine->finishPrint(pdfEngine->prints[1], "%PDF-1.4 late");
    EventLoopWait::until([] { return false; }, 100);
    EXPECT_FALSE(done);
    EXPECT_FALSE(QFile::exists(*panel.answer));
}

TEST_F(ExportDispatcherTest, APdfTheWebEngineNeverLaysOutFailsWithItsReason)
{
    // The scheduler has to be installed before the export starts, so that the renderer's wait runs
    // on the manual clock.
    ManualClock clock(QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC));
    ManualClockScheduler scheduler(clock);
    ScopedScheduler installed(scheduler);
    panel.answer = folder.filePath("book.pdf");
    bool done = false;
    QString outcome;
    dispatcher->performExport(request, ExportFormat::pdf, {}, [&] { done = true; outcome = "ok"; },
                              [&](const QString& reason) { done = true; outcome = reason; });
    ASSERT_TRUE(EventLoopWait::until([&] { return pdfEngine->loads.size() == 1; }, 3000));
    // The load is never answered. Moving the clock on by the renderer's own limit runs it out
    // without the real wait, and naming the constant keeps the test right if the limit changes.
    scheduler.advance(PdfRenderer::answerWait);
    ASSERT_TRUE(EventLoopWait::until([&] { return done; }, 3000));
    EXPECT_TRUE(outcome.contains("could not render the PDF")) << outcome.toStdString();
    EXPECT_FALSE(QFile::exists(*panel.answer));
    EXPECT_FALSE(dispatcher->isBusy());
}

TEST_F(ExportDispatcherTest, TheManuscriptStyleWritesTheSubmissionManuscript)
{
    UserDefaults defaults(folder.filePath("defaults.json"));
    // performExport takes no contact, so the author's details reach the manuscript through the
    // standard defaults, set here to the test's own file.
    UserDefaults::setStandard(&defaults);
    ManuscriptContact::save({"Jane Roe", "1 Lane", "", "jane@example.org"}, defaults);
    ExportOptions options;
    options.style = ExportStyle::manuscript;
    options.manuscriptTitle = "The Long Way";

    panel.answer = folder.filePath("book.docx");
    EXPECT_EQ(exportAs(ExportFormat::docx, options), "ok");
    const QString document = QString::fromUtf8(
        ZipReader::fromData(TestFiles::read(*panel.answer))->data("word/document.xml").value_or(""));
    EXPECT_TRUE(document.contains("Jane Roe"));
    EXPECT_TRUE(document.contains("The Long Way"));
    EXPECT_FALSE(document.contains("secret"));

    panel.answer = folder.filePath("book.html");
    EXPECT_EQ(exportAs(ExportFormat::html, options), "ok");
    const QString page = QString::fromUtf8(TestFiles::read(*panel.answer));
    EXPECT_TRUE(page.contains("Jane Roe"));
    EXPECT_TRUE(page.contains("The Long Way"));
    EXPECT_TRUE(page.contains("about "));
    EXPECT_FALSE(page.contains("secret"));
    // The file name keeps the request's title.
    EXPECT_EQ(panel.requests.last().proposedName, "My Book.html");
    UserDefaults::setStandard(nullptr);
}

// A group that holds nothing to export, and one that holds only reference
// sheets, keep their headings in every format and style.
TEST_F(ExportDispatcherTest, EveryFormatPrintsTheTitlesOfGroupsWithNothingToExport)
{
    UserDefaults defaults(folder.filePath("defaults.json"));
    UserDefaults::setStandard(&defaults);
    ManuscriptContact::save({"Jane Roe", "1 Lane", "", "jane@example.org"}, defaults);
    ExportLibraryFixture library;
    // Opening and Closing hold text, Unwritten Part is empty, and the last argument marks the
    // sheet in Research Part as reference. The two bare groups lie between the others, so their
    // headings must survive in the middle of the book.
    const ProjectPtr project = library.project(
        "Book", {BinderItem(library.group("Opening", {BinderItem(library.sheet("A", "<p>First words.</p>"))})),
                 BinderItem(library.group("Unwritten Part")),
                 BinderItem(library.group("Research Part", {BinderItem(library.sheet("R", "<p>Notes.</p>", true))})),
                 BinderItem(library.group("Closing", {BinderItem(library.sheet("B", "<p>Last words.</p>"))}))});
    request = ExportRequest::forProject(*project);

    // Returns the export's readable text, or an empty string if the export failed or its archive
    // can't be opened; the check for the last words then stops the test.
    const auto written = [&](ExportFormat format, ExportStyle style, const QString& name) -> QString {
        ExportOptions options;
        options.style = style;
        panel.answer = folder.filePath(name);
        if (exportAs(format, options) != "ok")
            return QString();
        const QByteArray bytes = TestFiles::read(*panel.answer);
        if (format != ExportFormat::docx && format != ExportFormat::epub)
            return QString::fromUtf8(bytes);
        const auto archive = ZipReader::fromData(bytes);
        if (!archive)
            return QString();
        QString text;
        // Text is gathered from every XML and XHTML entry, so the checks don't depend on which
        // part of the archive holds it.
        for (auto entry = archive->entries().cbegin(); entry != archive->entries().cend(); ++entry) {
            if (entry.key().endsWith(".xml") || entry.key().endsWith(".xhtml"))
                text += QString::fromUtf8(archive->data(entry.key()).value_or(""));
        }
        return text;
    };
    const ExportStyle plain = ExportOptions().style;
    const struct {
        const char* name;
        ExportFormat format;
        ExportStyle style;
        QString file;
    } exports[] = {
        {"Markdown", ExportFormat::markdown, plain, "book.md"},
        {"HTML", ExportFormat::html, plain, "book.html"},
        {"DOCX", ExportFormat::docx, plain, "book.docx"},
        {"EPUB", ExportFormat::epub, plain, "book.epub"},
        {"manuscript DOCX", ExportFormat::docx, ExportStyle::manuscript, "manuscript.docx"},
        {"manuscript HTML", ExportFormat::html, ExportStyle::manuscript, "manuscript.html"},
    };
    for (const auto& e : exports) {
        const QString text = written(e.format, e.style, e.file);
        // Asserted before the titles, so a failed export gives one message with its name and not
        // four missing titles.
        ASSERT_TRUE(text.contains("Last words.")) << e.name;
        for (const char* title : {"Opening", "Unwritten Part", "Research Part", "Closing"})
            EXPECT_TRUE(text.contains(title)) << e.name << " lacks " << title;
        // The research sheet's own text stays out although its group's title is printed.
        EXPECT_FALSE(text.contains("Notes.")) << e.name;
    }
    UserDefaults::setStandard(nullptr);
}

TEST_F(ExportDispatcherTest, PrintingIsPreparedUnderTheProgressWindow)
{
    QSignalSpy shown(dispatcher.get(), &ExportDispatcher::progressShown);
    QSignalSpy hidden(dispatcher.get(), &ExportDispatcher::progressHidden);
    // The returned flag is shared with the dispatcher: it stays false when the layout is ready and
    // turns true on cancel, which tells the caller to drop the layout.
    const auto first = dispatcher->beginPrinting("My Book");
    EXPECT_TRUE(dispatcher->isBusy());
    ASSERT_TRUE(EventLoopWait::until([&] { return shown.count() == 1; }, 3000));
    EXPECT_EQ(shown[0][0].toString(), QString::fromUtf8("Preparing \u201CMy Book\u201D for printing\u2026"));
    dispatcher->printingPrepared();
    EXPECT_FALSE(*first);
    EXPECT_FALSE(dispatcher->isBusy());
    EXPECT_EQ(hidden.count(), 1);

    // Cancel: the layout is to be dropped.
    const auto second = dispatcher->beginPrinting("");
    ASSERT_TRUE(EventLoopWait::until([&] { return shown.count() == 2; }, 3000));
    dispatcher->cancel();
    EXPECT_TRUE(*second);
    EXPECT_FALSE(dispatcher->isBusy());
    EXPECT_EQ(hidden.count(), 2);

    EXPECT_EQ(shown[1][0].toString(), QString::fromUtf8("Preparing \u201CUntitled\u201D for printing\u2026"));
}

}  // namespace
