/*
 * Writes or picks a document of each kind, runs it through htmlFromFile and compares the HTML that
 * comes out. Expected results are either the exact HTML or the parts that matter, and several
 * tests also put the result through the allow-list. Old Word files need an outside program, for
 * which small shell scripts stand in, so the tests can look at its arguments, its folder and what
 * happens when it fails or hangs.
 */
#include "AllowListCheck.h"
#include "DocumentConversion.h"
#include "DocxPackage.h"
#include "ExternalTool.h"
#include "QStringPrinter.h"
#include "TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using DocumentImporter::htmlFromFile;

// The same Base64 text serves as input and as expected output: pictures are expected back byte for
// byte in a data URI.
const QString redPixelPng = QStringLiteral(
    "iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAAEElEQVR4nGP4z8AARwzEcQCukw/x0F8jngAAAABJRU5ErkJggg==");

QString fixture(const QString& name)
{
    return TestFiles::sourcePath(u"import/data/documents/" + name);
}

// GoogleTest makes a new object for each test, so each has an empty folder of its own and files
// cannot leak from one test to the next.
class DocumentFormats : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        TestFiles::write(path, bytes);
        return path;
    }

    // A converter that never runs LibreOffice: a shell script standing in.
    DocumentImporter::ConversionOptions withConverter(const QString& script)
    {
        const QString path = write(QStringLiteral("convert.sh"), script.toUtf8());
        // Without the execute bit the script could not be started as a program.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        DocumentImporter::ConversionOptions options;
        options.word97.program = path;
        // Short enough that the test with a hanging converter ends soon, but the scripts meant to
        // succeed have to finish within it too.
        options.word97.timeout = std::chrono::milliseconds(1500);
        return options;
    }

    QTemporaryDir folder;
};

// The LibreOffice packages were made from "sample.html" (headless
// --convert-to docx and odt); CI has no LibreOffice, so they are checked in.
TEST_F(DocumentFormats, PackagesMadeByAnotherWordProcessorKeepTheirStructure)
{
    for (const QString& name : {QStringLiteral("sample.docx"), QStringLiteral("sample.odt")}) {
        const DocumentImporter::Conversion result = htmlFromFile(fixture(name));
        ASSERT_TRUE(result.ok()) << result.failure.toStdString();
        const QString& html = result.html;
        // Adds the file name and the whole HTML to any failure below, since the checks themselves
        // only report true or false.
        SCOPED_TRACE(name.toStdString() + ": " + html.toStdString());
        EXPECT_TRUE(html.startsWith("<h1>The Lighthouse</h1>"));
        EXPECT_TRUE(html.contains("<h2>Supplies</h2>"));
        EXPECT_TRUE(html.contains("<strong>every night</strong>"));
        EXPECT_TRUE(html.contains("<em>every morning</em>"));
        EXPECT_TRUE(html.contains("<ul><li><p>Oil</p></li><li><p>Wicks</p></li></ul>"));
        EXPECT_TRUE(html.contains("<ol><li><p>Climb the stairs</p></li><li><p>Light the lamp</p></li></ol>"));
        EXPECT_TRUE(html.contains("<a href=\"https://example.com/keeper\">the keeper's log</a>"));
        // The text ends after the closing quote of the address, not at the end of the tag, so
        // further attributes on the picture are allowed.
        EXPECT_TRUE(html.contains("<img src=\"data:image/png;base64," + redPixelPng + "\""));
        EXPECT_EQ(allowListViolations(html), QStringList());
    }
}

TEST_F(DocumentFormats, Word2003XmlGivesFormattingListsAndPictures)
{
    const DocumentImporter::Conversion result = htmlFromFile(fixture(QStringLiteral("sample.wordml")));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.html,
              "<h1>Harbour Notes</h1><p>Ships leave <strong>early</strong> and come back <em>late</em>.</p>"
              "<ul><li><p>Rope</p></li><li><p>Sail</p></li></ul><ol><li><p>First</p></li></ol>"
              "<p>unsafe and <a href=\"https://example.com/\">safe</a></p>"
              "<p><img src=\"data:image/png;base64," + redPixelPng + "\" alt=\"\"></p>");
}

TEST_F(DocumentFormats, AWebArchiveGivesItsPageWithItsPicturesInline)
{
    if (!ExternalTool::available("plistutil")) {
        // On CI a missing tool fails the test, so that it cannot go unnoticed. Elsewhere the test
        // is skipped.
        if (qEnvironmentVariableIsSet("CI"))
            FAIL() << "plistutil (libplist-utils) is not installed";
        GTEST_SKIP() << "plistutil is not installed";
    }
    const QString page = QStringLiteral(
        "<html><head><title>T</title><script>alert(1)</script></head><body><p>Tide tables</p>"
        "<img src=\"img/wave.png\"><img src=\"https://example.com/remote.png\"></body></html>");
    const QString plist = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
        "<key>WebMainResource</key><dict>"
        "<key>WebResourceData</key><data>%1</data>"
        "<key>WebResourceMIMEType</key><string>text/html</string>"
        "<key>WebResourceTextEncodingName</key><string>UTF-8</string>"
        "<key>WebResourceURL</key><string>https://example.com/tides/index.html</string></dict>"
        "<key>WebSubresources</key><array><dict>"
        "<key>WebResourceData</key><data>%2</data>"
        "<key>WebResourceMIMEType</key><string>image/png</string>"
        "<key>WebResourceURL</key><string>https://example.com/tides/img/wave.png</string></dict></array>"
        "</dict></plist>").arg(QString::fromLatin1(page.toUtf8().toBase64()), redPixelPng);
    const QString xml = write(QStringLiteral("archive.plist"), plist.toUtf8());
    const QString archive = folder.filePath(QStringLiteral("Tides.webarchive"));
    // The property list is written as XML for reading here and then turned into the binary form,
    // which is what the importer gets.
    ASSERT_TRUE(ExternalTool::run("plistutil", {"-i", xml, "-o", archive, "-f", "bin"}).ok());

    const DocumentImporter::Conversion result = htmlFromFile(archive);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.html, "<p>Tide tables</p><img src=\"data:image/png;base64," + redPixelPng
                               + "\"><img src=\"https://example.com/remote.png\">");
    EXPECT_FALSE(htmlFromFile(write(QStringLiteral("bad.webarchive"), "not a plist")).ok());
}

TEST_F(DocumentFormats, Word97GoesThroughAConverterInAPrivateFolderThatIsRemoved)
{
    // The name starts with a dash on purpose: passed on bare, it could be taken for an option.
    const QString document = write(QStringLiteral("-old.doc"), "\xD0\xCF\x11\xE0 pretend");
    // The stand-in records its arguments, checks its folder's mode and
    // "converts" by copying the OpenDocument fixture.
    const QString log = folder.filePath(QStringLiteral("arguments.txt"));
    // The script writes its arguments one to a line, skips forward to the one after --outdir, and
    // adds the mode of that folder's parent as the last line. QString::arg fills only numbered
    // places, so the %s and %a meant for the shell tools stay as they are. The copy carries the
    // document's name with the ending odt, where the importer looks for the result.
    const DocumentImporter::ConversionOptions options = withConverter(QStringLiteral(
        "#!/bin/sh\n"
        "printf '%s\\n' \"$@\" > '%1'\n"
        "while [ \"$1\" != --outdir ]; do shift; done; out=\"$2\"\n"
        "stat -c %a \"$(dirname \"$out\")\" >> '%1'\n"
        "mkdir -p \"$out\" && cp '%2' \"$out/-old.odt\"\n").arg(log, fixture(QStringLiteral("sample.odt"))));
    const DocumentImporter::Conversion result = htmlFromFile(document, options);
    ASSERT_TRUE(result.ok()) << result.failure.toStdString();
    EXPECT_TRUE(result.html.startsWith("<h1>The Lighthouse</h1>"));

    const QStringList lines = QString::fromUtf8(TestFiles::read(log)).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 3);
    // The last line is the folder's mode, so the last argument is the one before it.
    EXPECT_EQ(lines.at(lines.size() - 2), QFileInfo(document).absoluteFilePath()) << "the file comes last, as a path";
    EXPECT_EQ(lines.last(), "700");
    // The value of an option stands on the line after it. The private folder is the parent of this
    // one, which is why its path is taken below.
    const QString outFolder = lines.at(lines.indexOf("--outdir") + 1);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(outFolder).path())) << "the private folder is removed";
    EXPECT_TRUE(lines.contains("--headless"));
    // A profile folder of its own keeps LibreOffice from clashing with a copy the user already has
    // open.
    EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(), [](const QString& line) { return line.startsWith("-env:UserInstallation=file://"); }));
}

TEST_F(DocumentFormats, Word97WithoutAWorkingConverterIsUnreadable)
{
    const QString document = write(QStringLiteral("old.doc"), "\xD0\xCF\x11\xE0");
    DocumentImporter::ConversionOptions none;
    // An empty program name stands for a machine with no converter. It must give the same message
    // as a converter that fails.
    none.word97.program.clear();
    EXPECT_EQ(htmlFromFile(document, none).failure, "Couldn't read “old.doc”.");
    EXPECT_EQ(htmlFromFile(document, withConverter("#!/bin/sh\nexit 1\n")).failure, "Couldn't read “old.doc”.");

    // A converter that hangs is killed at the time-out, with its children.
    const QString pidFile = folder.filePath(QStringLiteral("child.pid"));
    // The shell starts a child, notes its process number and waits for it, so it is still running
    // when the 1.5 seconds are over. Killing the shell alone would leave the sleep behind.
    const DocumentImporter::ConversionOptions hanging =
        withConverter(QStringLiteral("#!/bin/sh\nsleep 60 & echo $! > '%1'\nwait\n").arg(pidFile));
    EXPECT_EQ(htmlFromFile(document, hanging).failure, "Couldn't read “old.doc”.");
    const QString child = QString::fromUtf8(TestFiles::read(pidFile)).trimmed();
    ASSERT_FALSE(child.isEmpty());
    // A killed process is gone, or a zombie with no command line, once the
    // signal has been delivered.
    const auto running = [&] {
        QFile commandLine(u"/proc/" + child + u"/cmdline");
        return commandLine.open(QIODevice::ReadOnly) && !commandLine.readAll().isEmpty();
    };
    QElapsedTimer waited;
    waited.start();
    // The signal may take a moment to work, so this asks again for up to 5 seconds. That is far
    // less than the 60 the child sleeps, so it cannot simply have ended by itself.
    while (running() && waited.elapsed() < 5000)
        QThread::msleep(10);
    EXPECT_FALSE(running()) << "the converter's own children end with it";
}

TEST_F(DocumentFormats, EveryPathPassesTheAllowList)
{
    // The link's target stands in the package's relationships and not in the text, so the importer
    // has to look up rBad before it can refuse the address. The word "click" must stay.
    DocxPackage docx{paragraph(u"<w:hyperlink r:id=\"rBad\">" + run("click") + u"</w:hyperlink>")};
    docx.relationships = QStringLiteral(R"x(<Relationship Id="rBad" Target="javascript:alert(1)"/>)x");
    const QString rtf = QStringLiteral(
        R"rtf({\rtf1\ansi{\field{\*\fldinst{HYPERLINK "javascript:alert(2)"}}{\fldrslt press}} and {\field{\*\fldinst{HYPERLINK "scrivcmt://x"}}{\fldrslt note}}\par})rtf");
    // The first two files are matched by position with the exact results below, so new ones belong
    // at the end.
    const std::vector<std::pair<QString, QByteArray>> files{
        {"a.docx", docx.bytes()},
        {"b.rtf", rtf.toUtf8()},
        {"c.html", "<p onclick=\"x()\">html <a href=\"javascript:y()\">link</a></p><script>z()</script>"},
        {"d.md", "[md](javascript:alert(3)) <img src=x onerror=alert(4)>"},
        {"e.txt", "<script>alert(5)</script>"},
    };
    const QStringList expected{"<p>click</p>", "<p>press and note</p>"};
    for (std::size_t index = 0; index < files.size(); ++index) {
        const auto& [name, bytes] = files[index];
        const DocumentImporter::Conversion result = htmlFromFile(write(name, bytes));
        ASSERT_TRUE(result.ok()) << name.toStdString();
        EXPECT_EQ(allowListViolations(result.html), QStringList()) << name.toStdString() << ": " << result.html.toStdString();
        // The whole output is searched, text included, so no sample may use this word in what the
        // reader is meant to see.
        EXPECT_FALSE(result.html.contains("javascript", Qt::CaseInsensitive)) << result.html.toStdString();
        if (index < std::size_t(expected.size()))
            EXPECT_EQ(result.html, expected.at(qsizetype(index)));
    }
}

TEST_F(DocumentFormats, AnRtfdPackageComesInWithItsPicture)
{
    // An RTFD document is a folder, with its text in TXT.rtf and the pictures beside it under the
    // names the text gives.
    const QString package = folder.filePath(QStringLiteral("Story.rtfd"));
    QDir().mkpath(package);
    TestFiles::write(package + "/TXT.rtf", R"({\rtf1\ansi Before {{\NeXTGraphic dot.png \width40 \height40}¬}\par})");
    TestFiles::write(package + "/dot.png", QByteArray::fromBase64(redPixelPng.toLatin1()));
    // The path ends in a slash, for which QFileInfo::fileName() is empty, so the package must be
    // recognised in this form as well.
    const DocumentImporter::Conversion result = htmlFromFile(package + "/");
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result.html.contains("<img src=\"data:image/png;base64," + redPixelPng + "\"")) << result.html.toStdString();
}

TEST(DocumentImportTypes, TheImportPanelOffersTheseExtensions)
{
    // The order counts, here and in the filter below. Web archives, RTFD packages and Word 2003
    // XML can be read, as the tests above show, but their extensions are not in this list.
    EXPECT_EQ(DocumentImporter::importableTypes(),
              QStringList({"md", "markdown", "mdown", "mkd", "mkdn", "txt", "text", "html", "htm", "xhtml", "rtf", "docx", "doc", "odt"}));
    EXPECT_TRUE(DocumentImporter::importNameFilter().endsWith("(*.md *.markdown *.mdown *.mkd *.mkdn *.txt *.text *.html *.htm *.xhtml *.rtf *.docx *.doc *.odt)"));
}

}  // namespace
