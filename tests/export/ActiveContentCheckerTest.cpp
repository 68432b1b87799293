// Sheet files carrying hostile markup, exported as a web page, each alone
// and all together, and as a book: an independent parser finds no active
// content in any, and the reference checker accepts the book.
#include "EpubTestSupport.h"
#include "ExportCheckers.h"
#include "ExportHTMLPage.h"
#include "ExportLibraryFixture.h"
#include "ExportOptions.h"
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
