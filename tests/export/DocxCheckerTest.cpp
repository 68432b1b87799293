/*
 * Checks Word files with two programs that read them independently. Each fixture is written as a
 * .docx, LibreOffice and pandoc turn the files into plain text, and the expected pieces are looked
 * up in that text in order. The file list is built in fixture order, and the pandoc half relies on
 * that to match results to fixtures by index.
 */
#include "DocxWriter.h"
#include "ExportOptions.h"

#include "ExportCheckers.h"
#include "TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

struct Fixture {
    const char* name;
    ExportStyle style;
    QString html;
    // Pieces that must appear in this order; other text, such as list marks, may stand between
    // them.
    QStringList textInOrder;
};

// "styled" has to stay first, because the list checks at the end read files[0]. "broken" leaves
// paragraphs and list items open and has a bare "<", which must still come out as text.
const Fixture fixtures[] = {
    {"styled", ExportStyle::swissKnife,
     "<h1>Part One</h1><section class=\"tw-sheet\"><p>First <strong>bold</strong> line.</p>"
     "<ul><li><p>apple</p><ol><li><p>inner</p></li></ol></li><li><p>pear</p></li></ul>"
     "<ol><li><p>first step</p></li><li><p>second step</p></li></ol></section>",
     {"Part One", "First bold line.", "apple", "inner", "pear", "first step", "second step"}},
    {"novel", ExportStyle::novel,
     "<h1>Chapter</h1><p>Opening.</p><blockquote><p>Quoted words.</p></blockquote><hr><p>After the rule.</p>",
     {"Chapter", "Opening.", "Quoted words.", "After the rule."}},
    {"broken", ExportStyle::academica, "<p>one<p>two &eacute;t&eacute;<ul><li>x<li>y</ul><p>last < sheet",
     {"one", "two \u00E9t\u00E9", "x", "y", "last < sheet"}},
};

void expectInOrder(const QString& text, const QStringList& pieces, const char* fixture, const char* reader)
{
    // Each search starts after the piece before it: "one" found at 0 moves the start to 3. A
    // missing piece leaves the start where it was, so the pieces after it are still checked.
    qsizetype from = 0;
    for (const QString& piece : pieces) {
        const qsizetype at = text.indexOf(piece, from);
        EXPECT_GE(at, 0) << reader << " " << fixture << ": \"" << piece.toStdString() << "\" missing or out of order in\n"
                         << text.toStdString();
        if (at >= 0)
            from = at + piece.size();
    }
}

TEST(DocxReaders, LibreOfficeAndPandocReadEveryFixture)
{
    REQUIRE_CHECKER(ExternalTool::available("soffice"), "LibreOffice (soffice)");
    QTemporaryDir folder;
    QStringList files;
    for (const Fixture& fixture : fixtures) {
        ExportOptions options;
        options.style = fixture.style;
        files << folder.filePath(QString(fixture.name) + ".docx");
        // An empty string from writeDocx means the file was written; anything else says what
        // failed.
        ASSERT_EQ(writeDocx("T", fixture.html, options, files.last()), QString());
    }

    // One call for every file; as root LibreOffice needs a profile folder it can write.
    const QString profile = QUrl::fromLocalFile(folder.filePath("profile")).toString();
    const auto converted = ExternalTool::run(
        "soffice", QStringList{"--headless", "-env:UserInstallation=" + profile, "--convert-to", "txt:Text", "--outdir",
                               folder.filePath("text")} + files);
    ASSERT_TRUE(converted.ok()) << converted.err.toStdString();
    for (const Fixture& fixture : fixtures) {
        QByteArray bytes = TestFiles::read(folder.filePath(QString("text/") + fixture.name + ".txt"));
        // The text export starts with a UTF-8 byte order mark, three bytes that mid(3) cuts off
        // below.
        ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << fixture.name;
        expectInOrder(QString::fromUtf8(bytes.mid(3)), fixture.textInOrder, fixture.name, "LibreOffice");
    }

    REQUIRE_CHECKER(ExternalTool::available("pandoc"), "pandoc");
    for (qsizetype i = 0; i < files.size(); ++i) {
        const auto plain = ExternalTool::run("pandoc", {"-f", "docx", "-t", "plain", files[i]});
        ASSERT_TRUE(plain.ok()) << plain.err.toStdString();
        expectInOrder(QString::fromUtf8(plain.out), fixtures[i].textInOrder, fixtures[i].name, "pandoc");
    }
    // Text in the right order doesn't prove that lists came through as lists. Pandoc's own marks
    // do, and "2." on the second step shows that both items belong to one numbered list.
    const QString styled = QString::fromUtf8(ExternalTool::run("pandoc", {"-f", "docx", "-t", "plain", files[0]}).out);
    EXPECT_TRUE(styled.contains("-   apple")) << styled.toStdString();
    EXPECT_TRUE(styled.contains("1.  first step")) << styled.toStdString();
    EXPECT_TRUE(styled.contains("2.  second step")) << styled.toStdString();
}

}  // namespace
