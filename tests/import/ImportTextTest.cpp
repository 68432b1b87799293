/*
 * Tests the steps that turn text and HTML files into clean markup: paragraphs from plain text, the
 * body of an HTML document, the decoding of a file and the splitting into Markdown lines. The
 * string functions are called on literals, while readText() takes a path, so its tests write their
 * bytes to a temporary folder through the ReadText fixture. Results of cleanHTML() are compared
 * exactly, and the small cases also go through the allow-list check.
 */
#include "AllowListCheck.h"
#include "HtmlBounds.h"
#include "QStringPrinter.h"
#include "ImportText.h"
#include "TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using DocumentImporter::cleanHTML;
using DocumentImporter::readText;
using DocumentImporter::textParagraphsHTML;

// CR LF, a lone CR and LF each end one line. A single line end becomes a break, a run of blank
// lines one paragraph border, and a line of spaces or tabs counts as blank. Spaces and tabs within
// a paragraph stay.
TEST(TextParagraphs, BlankLinesSeparateParagraphs)
{
    const struct {
        const char* text;
        const char* html;
    } cases[] = {
        {"a\r\n\r\nb\r\nc", "<p>a</p><p>b<br>c</p>"},
        {"a\n\n\nb", "<p>a</p><p>b</p>"},
        {"a\rb", "<p>a<br>b</p>"},
        {"  indented\tline", "<p>  indented\tline</p>"},
        {"x < y & z > w", "<p>x &lt; y &amp; z &gt; w</p>"},
        {"\n\n  \n\t\n \n", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textParagraphsHTML(QString::fromUtf8(c.text)), QString::fromUtf8(c.html)) << c.text;
}

// An article is preferred to the body around it, and a fragment with neither is taken as it
// stands. A body tag quoted inside a script is no body, and the text of a title is dropped.
TEST(CleanHtml, ReducesADocumentToItsBody)
{
    const struct {
        const char* name;
        const char* html;
        const char* clean;
    } cases[] = {
        {"document with capital body tag",
            "<!DOCTYPE html><html><head><title>T</title><style>p{}</style></head>"
            "<BODY class=\"x\" onload=\"evil()\">\n  <p>Hi</p>\n</BODY></html>",
            "<p>Hi</p>"},
        {"article wins over body", "<body><nav>menu</nav><article class=\"post\"><p>A</p></article><footer>f</footer></body>",
            "<p>A</p>"},
        {"fragment", "  <p>x</p><script type=\"text/javascript\">alert('<body>')</script>\n<title>t</title>  ", "<p>x</p>"},
        {"closing tag before opening tag", "</body>text<body>", "text"},
        {"unclosed script hides nothing after it", "<p>a</p><script>alert(1)", "<p>a</p>"},
        {"active content in the body", "<body><p onclick=\"x\">a</p><iframe src=\"e\"></iframe><a href=\"javascript:x\">l</a></body>",
            "<p>a</p>l"},
    };
    for (const auto& c : cases) {
        const QString clean = cleanHTML(QString::fromUtf8(c.html));
        EXPECT_EQ(clean, QString::fromUtf8(c.clean)) << c.name;
        EXPECT_EQ(allowListViolations(clean), QStringList()) << c.name;
    }
}

// Documents that took the old regular-expression pass and the parser tens
// of seconds: one parse now, in step with their size, with every word kept.
TEST(CleanHtml, HostileDocumentsKeepTheirWords)
{
    // Large enough that work growing with the square of the size would show as a very slow test.
    const int n = 100'000;
    QString manyAttributes = QStringLiteral("<body><p");
    for (int i = 0; i < n; ++i)
        manyAttributes += QStringLiteral(" data-a%1=\"1\"").arg(i);
    manyAttributes += QStringLiteral(">words</p></body>");
    // Of the 100,000 nested elements HtmlBounds::maxDepth remain: deeper ones lose their tags but
    // not their words.
    const struct {
        const char* name;
        QString html;
        QString clean;
    } cases[] = {
        {"script pairs", QStringLiteral("<script></script>").repeated(n) + QStringLiteral("<p>words</p>"),
         QStringLiteral("<p>words</p>")},
        {"nested elements", QStringLiteral("<div>").repeated(n) + QStringLiteral("words") + QStringLiteral("</div>").repeated(n),
         QStringLiteral("<div>").repeated(HtmlBounds::maxDepth) + QStringLiteral("words") + QStringLiteral("</div>").repeated(HtmlBounds::maxDepth)},
        {"many attributes", manyAttributes, QStringLiteral("<p>words</p>")},
    };
    // Compares with == and prints 200 characters, because EXPECT_EQ would put both huge strings in
    // the output. The second conversion runs just when the check fails.
    for (const auto& c : cases)
        EXPECT_TRUE(cleanHTML(c.html) == c.clean) << c.name << ": " << cleanHTML(c.html).left(200).toStdString();
}

// The test framework makes a new fixture for each test, so each has its own folder, which goes
// when the fixture does.
class ReadText : public ::testing::Test {
protected:
    // Returns the full path for readText(). The encoding cases all use the same name, so each
    // write has to replace the file before it.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        TestFiles::write(path, bytes);
        return path;
    }

    QTemporaryDir folder;
};

TEST_F(ReadText, DecodesTextOfEveryCommonEncoding)
{
    // The literal after the UTF-8 mark is split because c, a and f are hexadecimal digits and
    // would be read as part of the last escape. The UTF-16 bytes need their length, 10, as they
    // contain NULs at which a plain literal would end.
    const struct {
        const char* name;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"utf-8", "caf\xC3\xA9", QStringLiteral("café")},
        {"utf-8 with mark", "\xEF\xBB\xBF" "caf\xC3\xA9", QStringLiteral("café")},
        {"windows-1252", "caf\xE9", QStringLiteral("café")},
        {"windows-1252 quotes", "\x93Quoted\x94 na\xEFve caf\xE9 cr\xE8me", QStringLiteral("“Quoted” naïve café crème")},
        {"utf-16 with mark", QByteArray("\xFF\xFE" "c\0a\0f\0\xE9\0", 10), QStringLiteral("café")},
        {"windows-1251", "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0! \xCA\xE0\xEA \xE4\xE5\xEB\xE0?",
            QStringLiteral("Привет, мир! Как дела?")},
        {"empty", "", QString()},
    };
    for (const auto& c : cases) {
        const auto result = readText(write(QStringLiteral("text.txt"), c.bytes));
        EXPECT_TRUE(result.ok()) << c.name;
        EXPECT_EQ(result.text, c.text) << c.name;
    }
}

// Each message names the file without its folder. The assertions must come first, since error is
// dereferenced right after them.
TEST_F(ReadText, RefusesWhatIsNotText)
{
    const auto image = readText(TestFiles::sourcePath(QStringLiteral("import/data/picture.png")));
    ASSERT_FALSE(image.ok());
    EXPECT_EQ(image.error->message(), QStringLiteral("Couldn't read “picture.png”."));

    const auto missing = readText(folder.filePath(QStringLiteral("gone.md")));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error->message(), QStringLiteral("Couldn't read “gone.md”."));

    // Not UTF-8, no byte order mark, and a NUL byte: binary data.
    const auto binary = readText(write(QStringLiteral("notes"), QByteArray("caf\xE9\0", 5)));
    ASSERT_FALSE(binary.ok());
    EXPECT_EQ(binary.error->message(), QStringLiteral("Couldn't read “notes”."));
}

// The tab becomes four spaces, and the line end that closes the text leaves an empty fifth line.
TEST(MarkdownLines, SplitsEveryLineEndAndExpandsTabs)
{
    EXPECT_EQ(DocumentImporter::markdownLines(QStringLiteral("a\r\nb\rc\n\td\n")),
        (QStringList{"a", "b", "c", "    d", ""}));
}

}  // namespace
