// A project of two groups exported as a book: read back with a parser of
// its own, the book holds what the export dialog's preview shows, in the
// same order, group titles included, and none of the writer's comments.
#include "EpubTestSupport.h"
#include "ExportCheckers.h"
#include "ExportLibraryFixture.h"
#include "ExportPreviewPages.h"
#include "ExportRequest.h"
#include "TestFiles.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// The characters a reader sees in a page or in a book's chapters, in
// order; white space is left out, as pages and chapters break lines
// differently.
std::string visibleCharacters(const QString& path)
{
    const auto read = ExternalTool::run("python3", {TestFiles::sourcePath("export/scripts/visible_text.py"), path});
    EXPECT_TRUE(read.ok()) << read.err.toStdString();
    return QString::fromUtf8(read.out).remove(QRegularExpression("\\s")).toStdString();
}

// The titles of the book's contents, in order.
QStringList contentsTitles(const QByteArray& epub)
{
    QXmlStreamReader nav(EpubTestSupport::entry(epub, "OEBPS/nav.xhtml"));
    QStringList titles;
    while (!nav.atEnd()) {
        if (nav.readNext() == QXmlStreamReader::StartElement && nav.name() == u"a")
            titles.append(nav.readElementText());
    }
    EXPECT_FALSE(nav.hasError()) << nav.errorString().toStdString();
    return titles;
}

TEST(EpubOfAProject, ChaptersAndContentsMatchThePreviewWithoutComments)
{
    REQUIRE_CHECKER(ExternalTool::available("python3"), "python3");
    ExportLibraryFixture library;
    const GroupPtr partOne = library.group(
        "Part One",
        {BinderItem(library.sheet("First", "<p>Sheet one <span data-comment>PRIVATENOTE</span></p><p>Its words.</p>")),
         BinderItem(library.sheet("Second", "<p>The second sheet</p>"))});
    const GroupPtr partTwo = library.group("Part Two", {BinderItem(library.sheet("Third", "<p>Third sheet</p>"))});
    const ExportRequest request =
        ExportRequest::forProject(*library.project("Novel", {BinderItem(partOne), BinderItem(partTwo)}));
    const QByteArray epub = EpubTestSupport::book(request.title, *request.chapters());

    QTemporaryDir folder;
    const QString book = folder.filePath("book.epub");
    const QString preview = folder.filePath("preview.html");
    TestFiles::write(book, epub);
    TestFiles::write(preview, ExportPreviewPages::ebookPage(request.bodyHTML, EpubTheme::serif).toUtf8());

    EXPECT_EQ(visibleCharacters(book), "PartOneSheetoneItswords.ThesecondsheetPartTwoThirdsheet");
    EXPECT_EQ(visibleCharacters(book), visibleCharacters(preview));
    EXPECT_EQ(contentsTitles(epub).join(" | ").toStdString(),
              "Part One | Sheet one | The second sheet | Part Two | Third sheet");
    // The book is stored uncompressed: any entry holding the note shows here.
    EXPECT_FALSE(epub.contains("PRIVATENOTE"));
}

}  // namespace
