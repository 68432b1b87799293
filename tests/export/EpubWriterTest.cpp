/*
 * Builds small books with makeEpub and checks the archive it returns, entry by entry, against
 * exact pieces of the expected XML. The order of the entries, the nesting of the contents, image
 * numbers, link targets, escaping and the language are each pinned by a test of their own. Chapter
 * pages, the navigation and the package file repeat the same titles, names and ids, so several
 * tests look at more than one of them for the same input. Two outside programs, unzip and xmllint,
 * confirm that the archive and its XML can be read by something other than the code under test.
 */
#include "EpubWriter.h"
#include "EpubTestSupport.h"

#include "ExportCheckers.h"
#include "TestFiles.h"
#include "ZipReader.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace EpubTestSupport;

TEST(EpubWriter, EntriesInOrderAndTheMimetypeStoredFirst)
{
    const QByteArray epub = book("Book", {{"One", "<p>a</p>" + img(imageDataURL("PNG", "image/png")), 0},
                                          {"Two", "<p>b</p>", 0}});
    // The first local header: stored (method 0), no extra field, then the name and the 20 bytes.
    EXPECT_EQ(epub.mid(8, 2), QByteArray(2, '\0'));
    // A zip local header has 30 fixed bytes, then the name. The eight letters of mimetype end at
    // 38, and the content can start there only if the header has no extra field.
    EXPECT_EQ(epub.mid(30, 8), "mimetype");
    EXPECT_EQ(epub.mid(38, 20), "application/epub+zip");

    REQUIRE_CHECKER(ExternalTool::available("unzip"), "unzip");
    QTemporaryDir folder;
    TestFiles::write(folder.filePath("book.epub"), epub);
    const auto listing = ExternalTool::run("unzip", {"-Z1", folder.filePath("book.epub")});
    // The list is compared in full and in order, so a new, missing or moved entry fails here, not
    // only a misplaced mimetype.
    EXPECT_EQ(QString::fromUtf8(listing.out).split('\n', Qt::SkipEmptyParts),
              (QStringList{"mimetype", "META-INF/container.xml", "OEBPS/content.opf", "OEBPS/nav.xhtml",
                           "OEBPS/style.css", "OEBPS/chapter-001.xhtml", "OEBPS/chapter-002.xhtml",
                           "OEBPS/images/image-001.png"}));
    EXPECT_TRUE(ExternalTool::run("unzip", {"-t", folder.filePath("book.epub")}).ok());

    REQUIRE_CHECKER(ExternalTool::available("xmllint"), "xmllint");
    QStringList parts;
    for (const QString name : {"META-INF/container.xml", "OEBPS/content.opf", "OEBPS/nav.xhtml",
                               "OEBPS/chapter-001.xhtml", "OEBPS/chapter-002.xhtml"}) {
        // The folder has no subfolders, so the slash in an entry's name becomes an underscore, as
        // in OEBPS_nav.xhtml.
        parts << folder.filePath(QString(name).replace('/', '_'));
        TestFiles::write(parts.last(), entry(epub, name).toUtf8());
    }
    const auto lint = ExternalTool::run("xmllint", QStringList{"--noout"} + parts);
    EXPECT_TRUE(lint.ok()) << lint.err.toStdString();
}

TEST(EpubWriter, NavigationNestsByLevel)
{
    // Names the chapters A, B, C and so on, one for each level given, and returns only the
    // contents list, from the first opening ol to the end of the last closing one. The 5 is the
    // length of the closing tag.
    const auto navList = [](const QList<int>& levels) {
        QList<EpubChapter> chapters;
        for (int i = 0; i < levels.size(); ++i)
            chapters.append({QString(QChar('A' + i)), "<p>x</p>", levels[i]});
        const QString nav = entry(book("T", chapters), "OEBPS/nav.xhtml");
        const qsizetype start = nav.indexOf("<ol>");
        return nav.mid(start, nav.lastIndexOf("</ol>") + 5 - start);
    };
    // The inner list sits inside the li of A, which therefore closes only after C.
    EXPECT_EQ(navList({0, 1, 1, 0}),
              "<ol><li><a href=\"chapter-001.xhtml\">A</a><ol><li><a href=\"chapter-002.xhtml\">B</a></li>"
              "<li><a href=\"chapter-003.xhtml\">C</a></li></ol></li><li><a href=\"chapter-004.xhtml\">D</a></li></ol>");
    // A jump from level 0 to 2 nests one step only, as no chapter exists to hold the level
    // between.
    EXPECT_EQ(navList({0, 2}), navList({0, 1}));
    // A level below zero counts as zero.
    EXPECT_EQ(navList({-3, 0}), navList({0, 0}));
    // Going from level 2 straight back to 0 has to close two lists and their items before D
    // begins.
    EXPECT_TRUE(navList({0, 1, 2, 0}).contains("C</a></li></ol></li></ol></li><li>"));
}

TEST(EpubWriter, ImagesAreNumberedAcrossTheBookAndKeptOnlyWhenReadable)
{
    const QString png = imageDataURL("PNG", "image/png");
    const QString jpeg = imageDataURL("JPEG", "image/jpeg");
    const QByteArray epub = book(
        "T", {{"One", img(png) + img(png, " alt=\"kept\""), 0},
              {"Two", img(jpeg) + img("data:image/png;base64,AAA") + img("data:image/png;base64,AA\nAA") +
                          img("https://example.org/x.png") + img("pictures/x.png") +
                          img("data:image/x-junk;base64,AAAA") + img(imageDataURL("BMP", "image/bmp")),
               0}});
    // An image without alt text gets an empty one, and a given text is kept. The same picture used
    // twice is stored twice, as numbers 1 and 2.
    const QString one = entry(epub, "OEBPS/chapter-001.xhtml");
    EXPECT_TRUE(one.contains("<img alt=\"\" src=\"images/image-001.png\"/>"));
    EXPECT_TRUE(one.contains("<img alt=\"kept\" src=\"images/image-002.png\"/>"));
    // Numbering goes on from the first chapter, so the JPEG here is 3; starting again at 1 would
    // make two images share a name.
    const QString two = entry(epub, "OEBPS/chapter-002.xhtml");
    EXPECT_TRUE(two.contains("<img alt=\"\" src=\"images/image-003.jpg\"/>"));
    // Payloads that are not clean base64 stay as they were, with no item.
    EXPECT_TRUE(two.contains("<img src=\"data:image/png;base64,AAA\"/>"));
    EXPECT_TRUE(two.contains("<img src=\"data:image/png;base64,AA AA\"/>"));  // as XML reads the line break
    // Remote files, missing files and bytes no image reader takes are gone;
    // a BMP becomes the fourth image, as PNG.
    EXPECT_FALSE(two.contains("example.org"));
    EXPECT_FALSE(two.contains("pictures/"));
    EXPECT_TRUE(two.contains("<img alt=\"\" src=\"images/image-004.png\"/>"));
    // Seven images went in and three are dropped. The JPEG, the BMP and the two with faulty base64
    // remain.
    EXPECT_EQ(two.count("<img"), 4);

    const QString opf = entry(epub, "OEBPS/content.opf");
    EXPECT_TRUE(opf.contains("<item id=\"img3\" href=\"images/image-003.jpg\" media-type=\"image/jpeg\"/>"));
    EXPECT_TRUE(opf.contains("<item id=\"img4\" href=\"images/image-004.png\" media-type=\"image/png\"/>"));
    // The two images left as data URLs take no number, so the list ends at 4.
    EXPECT_FALSE(opf.contains("img5"));
    const std::optional<ZipReader> zip = ZipReader::fromData(epub);
    QImage converted;
    // Decoding the bytes strictly as PNG shows that the BMP was really converted and not just
    // renamed.
    EXPECT_TRUE(converted.loadFromData(zip->data("OEBPS/images/image-004.png").value_or(QByteArray()), "PNG"));
}

TEST(EpubWriter, TitlesAreEscapedAndUntitledWhenEmpty)
{
    // An empty body makes both chapters part pages, whose title is shown as a heading.
    const QByteArray epub = book("Fish & <Chips>", {{"A & <B> \"q\"", "", 0}, {"", "", 0}});
    const QString opf = entry(epub, "OEBPS/content.opf");
    EXPECT_TRUE(opf.contains("<dc:title>Fish &amp; &lt;Chips&gt;</dc:title>"));
    const QString part = entry(epub, "OEBPS/chapter-001.xhtml");
    EXPECT_TRUE(part.contains("<title>A &amp; &lt;B&gt; \"q\"</title>"));
    // Quotes stay as they are, since in element text only the ampersand and the angle brackets
    // need escaping.
    EXPECT_TRUE(part.contains("<body>\n<h1 class=\"part\">A &amp; &lt;B&gt; \"q\"</h1>\n</body>"));
    const QString nav = entry(epub, "OEBPS/nav.xhtml");
    EXPECT_TRUE(nav.contains("<title>Fish &amp; &lt;Chips&gt;</title>"));
    EXPECT_TRUE(nav.contains(">A &amp; &lt;B&gt; \"q\"</a>"));
    EXPECT_TRUE(nav.contains("<a href=\"chapter-002.xhtml\">Untitled</a>"));
    EXPECT_TRUE(entry(epub, "OEBPS/chapter-002.xhtml").contains("<h1 class=\"part\"></h1>"));

    // Even a book with no chapters gets one page, chapter-001, so that its contents have something
    // to link to.
    const QByteArray empty = book("", {});
    EXPECT_TRUE(entry(empty, "OEBPS/content.opf").contains("<dc:title>Untitled</dc:title>"));
    EXPECT_TRUE(entry(empty, "OEBPS/nav.xhtml").contains("<a href=\"chapter-001.xhtml\">Untitled</a>"));
    EXPECT_TRUE(entry(empty, "OEBPS/chapter-001.xhtml").contains("<title>Untitled</title>"));
}

TEST(EpubWriter, TwoBooksDifferOnlyInIdentifierAndTime)
{
    const QList<EpubChapter> chapters{{"A", "<p>x</p>", 0}};
    const QString first = entry(makeEpub("T", chapters, EpubTheme::sans, "en", QDateTime::currentDateTime()),
                                "OEBPS/content.opf");
    // The same title, chapters, theme and language as above, with only the time changed. The
    // identifier isn't passed in, so it has to be new for each book.
    const QString second = entry(makeEpub("T", chapters, EpubTheme::sans, "en", someTime), "OEBPS/content.opf");
    const QRegularExpression identifier("urn:uuid:([0-9a-f-]{36})<");
    const QRegularExpression modified("dcterms:modified\">(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ)<");
    ASSERT_TRUE(identifier.match(first).hasMatch());
    ASSERT_TRUE(modified.match(first).hasMatch());
    // The time is written in whole seconds with a Z for UTC, exactly as someTime gives it.
    EXPECT_EQ(modified.match(second).captured(1), "2025-03-04T05:06:07Z");
    EXPECT_NE(identifier.match(first).captured(1), identifier.match(second).captured(1));
    QString a = first, b = second;
    // With both varying values replaced by fixed words, the comparison below covers the rest of
    // the package file, including the order of its items.
    a.replace(identifier, "ID").replace(modified, "TIME");
    b.replace(identifier, "ID").replace(modified, "TIME");
    EXPECT_EQ(a, b);
}

TEST(EpubWriter, LinksLeadWhereTheBookCanFollow)
{
    const QByteArray epub = book(
        "T", {{"One", "<p><a href=\"#_Toc1\">toc</a> <a href=\"#there\">there</a> <a href=\"#here\">here</a> "
                      "<a href=\"a b.html\">file</a> <a href=\"https://example.org\">web</a> "
                      "<a href=\"mailto:a@b.c\">mail</a></p><p id=\"here\">h</p>",
              0},
             {"Two", "<h2 id=\"there\">Heading</h2>", 0}});
    const QString one = entry(epub, "OEBPS/chapter-001.xhtml");
    // The anchor with no target and the relative file lose their link but keep their words. The id
    // in the second chapter gains that chapter's file name, while the id in the same chapter stays
    // a bare fragment. Web and mail links pass through unchanged.
    EXPECT_TRUE(one.contains("<p>toc <a href=\"chapter-002.xhtml#there\">there</a> <a href=\"#here\">here</a> file "
                             "<a href=\"https://example.org\">web</a> <a href=\"mailto:a@b.c\">mail</a></p>"));
}

TEST(EpubWriter, LinkAddressesArePercentEncoded)
{
    const struct {
        const char* href;
        // This is the address as it stands in the XML, so an ampersand is expected as &amp; while
        // characters not allowed in an address are percent encoded.
        const char* written;
    } links[] = {
        {"https://example.org/a b/<c>", "https://example.org/a%20b/%3Cc%3E"},
        {"https://example.org/?q=\"x\"&y={1}|^`\\", "https://example.org/?q=%22x%22&amp;y=%7B1%7D%7C%5E%60%5C"},
        {"https://example.org/caf\u00e9", "https://example.org/caf%C3%A9"},
        {"https://example.org/100%25/50%", "https://example.org/100%25/50%25"},
        {"https://example.org/#a#b", "https://example.org/#a%23b"},
        {"mailto:a b@example.org", "mailto:a%20b@example.org"},
        {"https://example.org/plain-path_~.(x)!*';:@$+,=[]", "https://example.org/plain-path_~.(x)!*';:@$+,=[]"},
    };
    // An escape that is already valid is kept and a lone percent sign is encoded: 100%25/50%
    // becomes 100%25/50%25. Of two # signs, the first starts the fragment and the second becomes
    // %23.
    for (const auto& link : links) {
        // Escaping the address first keeps its quotes and angle brackets from ending the attribute
        // before the writer sees the whole value.
        const QString html = QString("<p><a href=\"%1\">go</a></p>").arg(QString(link.href).toHtmlEscaped());
        const QString chapter = entry(book("T", {{"A", html, 0}}), "OEBPS/chapter-001.xhtml");
        EXPECT_TRUE(chapter.contains(QString("<a href=\"%1\">go</a>").arg(link.written))) << link.href << "\n"
                                                                                        << chapter.toStdString();
    }
}

TEST(EpubWriter, TheLanguageIsWrittenOnlyWhenItIsALanguageTag)
{
    // What isn't a well-formed tag becomes "en" as a whole; nothing is repaired, so en_US doesn't
    // become en-US. The value ending in a line break is there because a pattern closed with $ can
    // also match just before a final line break.
    const struct {
        const char* given;
        const char* written;
    } languages[] = {
        {"de-CH", "de-CH"},           {"zh-Hant-TW", "zh-Hant-TW"}, {"es-419", "es-419"},
        {"de-CH-1901", "de-CH-1901"}, {"x-private", "x-private"},   {"en-US-x-twain", "en-US-x-twain"},
        {"en_US", "en"},              {"C", "en"},                  {"", "en"},
        {"en-", "en"},                {"\"><x", "en"},              {"en\n", "en"},
        {"toolongtag", "en"},         {"en-US-US", "en"},
    };
    for (const auto& language : languages) {
        const QByteArray epub = book("T", {{"A", "<p>a</p>", 0}}, language.given);
        const QString written = language.written;
        EXPECT_TRUE(entry(epub, "OEBPS/content.opf").contains("<dc:language>" + written + "</dc:language>"))
            << language.given;
        EXPECT_TRUE(entry(epub, "OEBPS/chapter-001.xhtml").contains("xml:lang=\"" + written + "\"")) << language.given;
        // The space before lang matters: without it, xml:lang alone would satisfy the check.
        EXPECT_TRUE(entry(epub, "OEBPS/nav.xhtml").contains(" lang=\"" + written + "\"")) << language.given;
    }
}

TEST(EpubWriter, AnSvgImageIsStoredAsPng)
{
    // The drawing carries a script and an onload handler. Storing it as pixels leaves no place for
    // either.
    const QString drawing = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\" "
                            "onload=\"alert(1)\"><script>alert(2)</script><rect width=\"40\" height=\"20\" "
                            "fill=\"red\"/></svg>";
    // At this size a full rendering would need billions of pixels, so the picture has to be scaled
    // down before it is drawn.
    const QString huge = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"90000\" height=\"30000\">"
                         "<rect width=\"10\" height=\"10\"/></svg>";
    const auto dataUrl = [](const QString& svg) {
        return "data:image/svg+xml;base64," + QString::fromLatin1(svg.toUtf8().toBase64());
    };
    const QByteArray epub = book("T", {{"A", img(dataUrl(drawing)) + img(dataUrl(huge)) + img(dataUrl("<svg")), 0}});
    const QString chapter = entry(epub, "OEBPS/chapter-001.xhtml");
    EXPECT_TRUE(chapter.contains("<img alt=\"\" src=\"images/image-001.png\"/>")) << chapter.toStdString();
    EXPECT_TRUE(chapter.contains("<img alt=\"\" src=\"images/image-002.png\"/>")) << chapter.toStdString();
    EXPECT_EQ(chapter.count("<img"), 2);  // what no reader can draw is left out
    const QString opf = entry(epub, "OEBPS/content.opf");
    // Neither an SVG media type nor an SVG file name may be left in the package file.
    EXPECT_FALSE(opf.contains("svg")) << opf.toStdString();

    const std::optional<ZipReader> zip = ZipReader::fromData(epub);
    QImage picture;
    ASSERT_TRUE(picture.loadFromData(zip->data("OEBPS/images/image-001.png").value_or(QByteArray()), "PNG"));
    EXPECT_EQ(picture.size(), QSize(40, 20));
    // The middle pixel is checked because a blank picture of the right size would pass the test
    // above.
    EXPECT_EQ(picture.pixelColor(20, 10), QColor(Qt::red));
    ASSERT_TRUE(picture.loadFromData(zip->data("OEBPS/images/image-002.png").value_or(QByteArray()), "PNG"));
    // The longer side is limited to 2000 and the shape is kept: 30000 * 2000 / 90000 is 666.67,
    // cut to 666.
    EXPECT_EQ(picture.size(), QSize(2000, 666));
}

TEST(EpubWriter, ChaptersCarryNoActiveContent)
{
    const QByteArray epub =
        book("T", {{"A",
                    "<p onclick=\"x()\">a<script>alert(1)</script></p><iframe src=\"https://e.org\"></iframe>"
                    "<p><a href=\"javascript:x\" onmouseover=\"y()\">link</a></p>" + equationBlock,
                    0}});
    const QString chapter = entry(epub, "OEBPS/chapter-001.xhtml");
    // The link keeps its words but loses both its javascript address and its handler. The iframe
    // goes without leaving an empty paragraph behind.
    EXPECT_TRUE(chapter.contains("<p>a</p><p><a>link</a></p>")) << chapter.toStdString();
    EXPECT_TRUE(chapter.contains("<math display=\"block\""));
    // The bare word also matches "javascript:", so this covers addresses as well as script
    // elements.
    EXPECT_FALSE(chapter.contains("script"));
    EXPECT_FALSE(chapter.contains("iframe"));
}

TEST(EpubWriter, FormulasKeepTheirMathML)
{
    const QByteArray epub = book("T", {{"F", "<p>Before</p>" + equationBlock, 0}, {"G", "<p>plain</p>", 0}});
    const QString chapter = entry(epub, "OEBPS/chapter-001.xhtml");
    // The attributes are expected in the order the writer gives them, display before xmlns,
    // although the source formula has them the other way round.
    EXPECT_TRUE(chapter.contains("<math display=\"block\" xmlns=\"http://www.w3.org/1998/Math/MathML\">"));
    // The typeset copy is the part marked aria-hidden; with it kept, the formula would appear
    // twice.
    EXPECT_FALSE(chapter.contains("aria-hidden"));
    const QString opf = entry(epub, "OEBPS/content.opf");
    // EPUB 3 asks for the mathml property on each page that contains MathML, and on no other. The
    // second chapter has no formula, so its item must come without it.
    EXPECT_TRUE(opf.contains("href=\"chapter-001.xhtml\" media-type=\"application/xhtml+xml\" properties=\"mathml\"/>"));
    EXPECT_TRUE(opf.contains("href=\"chapter-002.xhtml\" media-type=\"application/xhtml+xml\"/>"));
}

}  // namespace
