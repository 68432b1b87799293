// Sheet files carrying hostile markup, exported as a web page and as a
// book: an independent parser finds no active content in either, and the
// reference checker accepts the book.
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
    QList<BinderItem> sheets;
    for (const HostileHtml::Vector& vector : HostileHtml::vectors)
        sheets.append(BinderItem(library.sheet(vector.name, QString("<p>before</p>") + vector.html + "<p>after</p>")));
    const ExportRequest request = ExportRequest::forProject(*library.project("Hostile", sheets));

    QTemporaryDir folder;
    const QString page = folder.filePath("book.html");
    const QString book = folder.filePath("book.epub");
    TestFiles::write(page, exportHTMLDocument(request.title, request.bodyHTML, ExportOptions()).toUtf8());
    TestFiles::write(book, EpubTestSupport::book(request.title, *request.chapters));

    const auto found = ExternalTool::run(
        "python3", {TestFiles::sourcePath("export/scripts/active_content.py"), page, book});
    ASSERT_TRUE(found.ok()) << found.err.toStdString();
    EXPECT_EQ(found.out, QByteArray()) << found.out.toStdString();

    const auto checked = ExternalTool::run("java", {"-jar", ExportCheckers::epubcheckJar, book});
    const QByteArray report = checked.out + checked.err;
    EXPECT_EQ(checked.exitCode, 0) << report.toStdString();
    EXPECT_TRUE(report.contains("No errors or warnings detected")) << report.toStdString();
}

}  // namespace
