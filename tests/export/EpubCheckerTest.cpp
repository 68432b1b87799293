/*
 * Writes four books to a temporary folder and has epubcheck judge each one in a Java process of
 * its own. All the processes are started before the first is waited for. The results are then read
 * in the order of the books, so that a failure can name its book and print the checker's report.
 */
#include "EpubTestSupport.h"
#include "ExportCheckers.h"
#include "GuideContent.h"
#include "TestFiles.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace EpubTestSupport;

// Runs the reference checker over several books; each must have no error
// and no warning.
TEST(EpubWriter, TheReferenceCheckerAcceptsEveryBook)
{
    REQUIRE_CHECKER(ExportCheckers::epubcheckAvailable(), "epubcheck");
    QList<EpubChapter> guide;
    for (const GuideContent::Sheet& sheet : GuideContent::sheets())
        guide.append({sheet.title, sheet.html, 0});

    // One link of each kind: an anchor found nowhere in the book, an id that lives in chapter B, a
    // relative file, and a web address.
    const QString links = "<p><a href=\"#_Toc1\">toc</a> <a href=\"#h2\">next</a> <a href=\"a b.html\">file</a> "
                          "<a href=\"https://example.org/\">web</a></p>";
    const struct {
        const char* name;
        QString title;
        QList<EpubChapter> chapters;
        QString language;
    } books[] = {
        {"mixed",
         "Fish & <Chips>",
         {{"Part", "", 0},
          {"A", "<p>a</p>" + img(imageDataURL("JPEG", "image/jpeg")) + img(imageDataURL("PNG", "image/png")) + links, 1},
          {"B", "<h2 id=\"h2\">B</h2>" + equationBlock + img("https://example.org/remote.png"), 1},
          {"C", img(imageDataURL("WEBP", "image/webp")) + img(imageDataURL("TIFF", "image/tiff")) +
                    img(imageDataURL("BMP", "image/bmp")),
           0}},
         "en"},
        {"empty", "Nothing", {}, "en"},
        {"blank", "", {{"", "", 0}}, "de-CH"},
        {"guide", GuideContent::projectTitle, guide, "en"},
    };
    // The checks run side by side: each pays the Java start-up.
    QTemporaryDir folder;
    // A QProcess can be neither copied nor moved, so the vector holds pointers, which it can move
    // as it grows.
    std::vector<std::unique_ptr<QProcess>> checks;
    for (const auto& b : books) {
        const QString path = folder.filePath(QString(b.name) + ".epub");
        TestFiles::write(path, makeEpub(b.title, b.chapters, EpubTheme::compact, b.language, someTime));
        checks.push_back(std::make_unique<QProcess>());
        // Error output joins standard output, so the single readAll below returns the whole
        // report.
        checks.back()->setProcessChannelMode(QProcess::MergedChannels);
        checks.back()->start("java", {"-jar", ExportCheckers::epubcheckJar, path});
    }
    for (size_t i = 0; i < checks.size(); ++i) {
        // The -1 waits without a time limit. Index i fits both lists because the loop above added
        // one process for each book, in order.
        checks[i]->waitForFinished(-1);
        const QString report = QString::fromUtf8(checks[i]->readAll());
        EXPECT_EQ(checks[i]->exitCode(), 0) << books[i].name << "\n" << report.toStdString();
        EXPECT_TRUE(report.contains("No errors or warnings detected")) << books[i].name << "\n" << report.toStdString();
    }
}

}  // namespace
