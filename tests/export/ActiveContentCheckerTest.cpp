// Sheet files carrying hostile markup, exported as a web page, each alone
// and all together, and as a book, and shown in every page of the export
// dialog's preview and the e-book preview: an independent parser finds no
// active content in any, and the reference checker accepts the book.
#include "EbookPreview.h"
#include "EpubTestSupport.h"
#include "ExportCheckers.h"
#include "ExportHTMLPage.h"
#include "ExportLibraryFixture.h"
#include "ExportOptions.h"
#include "ExportPreviewPages.h"
#include "ExportRequest.h"
#include "HostileHtml.h"
#include "TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ActiveContent, HostileSheetsExportWithoutIt)
{
    REQUIRE_CHECKER(ExternalTool::available("python3"), "python3");
    REQUIRE_CHECKER(ExportCheckers::epubcheckAvailable(), "epubcheck");
    ExportLibraryFixture library;
    QTemporaryDir folder;
    QList<BinderItem> sheets;
    QStringList pages;
    for (const HostileHtml::Vector& vector : HostileHtml::vectors) {
        const QString text = QString("<p>before</p>") + vector.html + "<p>after</p>";
        sheets.append(BinderItem(library.sheet(vector.name, text)));
        // The sheet exported alone too, its text the page's whole body.
        pages.append(folder.filePath(QString("sheet-%1.html").arg(pages.size() + 1)));
        TestFiles::write(pages.last(), exportHTMLDocument(vector.name, text, ExportOptions()).toUtf8());
        const auto writePreview = [&](const QString& kind, const QString& page) {
            pages.append(folder.filePath(QString("%1-%2.html").arg(kind).arg(pages.size() + 1)));
            TestFiles::write(pages.last(), page.toUtf8());
        };
        writePreview("paged-preview", ExportPreviewPages::pagedPage(vector.name, text, ExportOptions()));
        writePreview("ebook-preview", ExportPreviewPages::ebookPage(text, EpubTheme::serif));
        const EbookPreview::Book book{QUuid::createUuid(), vector.name, {{vector.name, text, 0}}};
        writePreview("reader", EbookPreview::bookDocument(book, EpubTheme::serif));
    }
    const ExportRequest request = ExportRequest::forProject(*library.project("Hostile", sheets));

    const QString page = folder.filePath("book.html");
    const QString book = folder.filePath("book.epub");
    TestFiles::write(page, exportHTMLDocument(request.title, request.bodyHTML, ExportOptions()).toUtf8());
    TestFiles::write(book, EpubTestSupport::book(request.title, *request.chapters()));

    const auto found = ExternalTool::run(
        "python3", QStringList{TestFiles::sourcePath("export/scripts/active_content.py"), page, book} + pages);
    ASSERT_TRUE(found.ok()) << found.err.toStdString();
    EXPECT_EQ(found.out, QByteArray()) << found.out.toStdString();

    const auto checked = ExternalTool::run("java", {"-jar", ExportCheckers::epubcheckJar, book});
    const QByteArray report = checked.out + checked.err;
    EXPECT_EQ(checked.exitCode, 0) << report.toStdString();
    EXPECT_TRUE(report.contains("No errors or warnings detected")) << report.toStdString();
}

}  // namespace
