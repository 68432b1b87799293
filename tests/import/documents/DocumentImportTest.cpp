/*
 * Imports files into a project on disk and checks what is left behind: the sheets in the binder,
 * their HTML, the manifest, the number of saves and the failure messages. The fixture adds one
 * project, and source() writes input files into an incoming folder beside it; their paths go to
 * DocumentImporter::importFiles, whose result lists the new sheets and the failures. The helpers
 * further down reduce HTML to plain text, so that the last test can compare an import with the
 * output of cmark.
 */
#include "BinderFixture.h"
#include "CreationCounts.h"
#include "DocumentImport.h"
#include "ExternalTool.h"
#include "FileBytes.h"
#include "ProjectDoc.h"
#include "QStringPrinter.h"
#include "GroupRef.h"
#include "SheetFileStore.h"
#include "SheetRef.h"
#include "TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class DocumentImportTest : public BinderFixture {
protected:
    // GoogleTest builds a new fixture for each test, so every test starts with its own empty
    // Novel.
    DocumentImportTest() { novel = addProject(QStringLiteral("Novel")); }

    QString source(const QString& name, const QByteArray& bytes)
    {
        const QString path = temporary.filePath(QStringLiteral("incoming/") + name);
        TestFiles::write(path, bytes);
        return path;
    }

    // Every "wordCount" stored in the manifest on disk, in binder order.
    QList<qint64> manifestWordCounts() const
    {
        QList<qint64> counts;
        // Reads the file and not the objects in memory, so a count shows up here only if it was
        // really saved. A manifest that does not parse gives an empty list.
        const QJsonDocument manifest = QJsonDocument::fromJson(TestFiles::read(pathIn(novel, QStringLiteral("project.json"))));
        QList<QJsonValue> pending{manifest.object().value(QStringLiteral("items"))};
        while (!pending.isEmpty()) {
            const QJsonValue value = pending.takeFirst();
            if (value.isArray()) {
                const QJsonArray items = value.toArray();
                // Going from the last element to the first leaves them at the front in their own
                // order: for [a, b], b is put in first and a then lands before it.
                for (qsizetype index = items.size() - 1; index >= 0; --index)
                    pending.prepend(items.at(index));
            } else if (value.isObject()) {
                const QJsonObject object = value.toObject();
                for (const QString& key : object.keys()) {
                    if (key == u"wordCount")
                        counts.append(object.value(key).toInteger());
                    else if (object.value(key).isObject() || object.value(key).isArray())
                        pending.append(object.value(key));
                }
            }
        }
        return counts;
    }

    ProjectPtr novel;
};

TEST_F(DocumentImportTest, EachReadableFileBecomesASheetInFileOrder)
{
    // The unreadable file stands between two good ones to show that it neither stops the import
    // nor leaves a gap. Its length is given because the bytes contain NULs.
    const QStringList files{source("a.md", "Hello *big* world"), source("picture.png", QByteArray("\x89PNG\0\0\x01\xff", 8)),
                            source("c.txt", "One\r\n\r\nTwo")};
    const DocumentImporter::ImportResult result = DocumentImporter::importFiles(files, novel, nullptr);

    EXPECT_EQ(titlesOf(result.sheets), (QStringList{"a", "c"}));
    EXPECT_EQ(titlesOf(novel->items()), (QStringList{"a", "c"}));
    EXPECT_EQ(result.failures, QStringList{"Couldn't read “picture.png”."});
    ASSERT_EQ(result.sheets.size(), 2);
    EXPECT_EQ(bodyOf(result.sheets[0], novel), "<p>Hello <em>big</em> world</p>");
    EXPECT_EQ(bodyOf(result.sheets[1], novel), "<p>One</p><p>Two</p>");
    for (const SheetPtr& sheet : result.sheets) {
        EXPECT_TRUE(TestFiles::read(sheetFileURL(*sheet, *novel)).contains("<meta name=\"tarnwicket:id\""));
        EXPECT_EQ(QFileInfo(sheetSidecarURL(*sheet, *novel)).size(), 0);
    }
    EXPECT_EQ(result.sheets[0]->wordCount(), 3);
    // Three words for “Hello big world” and two for “One” and “Two”, this time as they stand on
    // disk.
    EXPECT_EQ(manifestWordCounts(), (QList<qint64>{3, 2}));
    EXPECT_EQ(count(CreationCounts::sheetKey), 2);
    EXPECT_EQ(saves, QStringList{"Novel"}) << "one manifest save for the whole import";
}

TEST_F(DocumentImportTest, IntoACollapsedGroupTheSheetsGoToItsEndAndItOpens)
{
    const GroupPtr part = addGroup(novel, QStringLiteral("Part"));
    addSheet(novel, QStringLiteral("Existing"), QString(), part);
    // Closed only after the existing sheet is in, so that the group is surely collapsed when the
    // import starts.
    part->setIsExpanded(false);
    const DocumentImporter::ImportResult result =
        DocumentImporter::importFiles({source("page.HTM", "<html><BODY class=x><p>Hello <b>big</b> world</p></BODY></html>")}, novel, part);
    EXPECT_EQ(titlesOf(part->children()), (QStringList{"Existing", "page"}));
    EXPECT_TRUE(part->isExpanded());
    ASSERT_EQ(result.sheets.size(), 1);
    // The body's content comes through without the BODY tag or its attribute, and <b> stays <b>,
    // where the Markdown import above writes <em> for its own emphasis.
    EXPECT_EQ(bodyOf(result.sheets[0], novel), "<p>Hello <b>big</b> world</p>");
    EXPECT_EQ(result.sheets[0]->wordCount(), 3);
}

TEST_F(DocumentImportTest, TitlesComeFromTheFileName)
{
    const std::vector<std::pair<QString, QString>> cases{
        {"Chapter 1.MD", "Chapter 1"}, {"notes.final.txt", "notes.final"}, {"README", "README"}, {".md", "Untitled"}};
    // These paths name files that were never written, so the title must come from the name alone.
    // Only the last extension goes, and a name with nothing before it becomes “Untitled”.
    for (const auto& [name, title] : cases)
        EXPECT_EQ(DocumentImporter::sheetTitle(temporary.filePath(name)), title) << name.toStdString();
    const DocumentImporter::ImportResult result =
        DocumentImporter::importFiles({source("Chapter 1.MD", "# Start"), source("README", "# plain")}, novel, nullptr);
    ASSERT_EQ(result.sheets.size(), 2);
    EXPECT_EQ(bodyOf(result.sheets[0], novel), "<h1>Start</h1>") << "Markdown whatever the case of its extension";
    EXPECT_EQ(bodyOf(result.sheets[1], novel), "<p># plain</p>") << "no extension reads as text";
}

TEST_F(DocumentImportTest, AFileWhoseTextCannotBeSavedLeavesNoSheet)
{
    // A file standing where the "sheets" folder must be: no sheet file can be written.
    QDir(pathIn(novel, QStringLiteral("sheets"))).removeRecursively();
    // The folder has to be gone first, since a file cannot take the name of a folder that exists.
    TestFiles::write(pathIn(novel, QStringLiteral("sheets")), "in the way");
    const DocumentImporter::ImportResult result = DocumentImporter::importFiles({source("lost.txt", "words")}, novel, nullptr);

    EXPECT_TRUE(result.sheets.isEmpty());
    EXPECT_TRUE(novel->items().isEmpty());
    ASSERT_EQ(result.failures.size(), 1);
    EXPECT_TRUE(result.failures[0].startsWith("Couldn't save “lost.txt”: ")) << result.failures[0].toStdString();
    // The text after the colon depends on the system, so the test asks only that some reason
    // follows.
    EXPECT_GT(result.failures[0].size(), QStringLiteral("Couldn't save “lost.txt”: ").size());
    // A failed save must leave no trace: no sheet in the result or the binder, none counted as
    // created, and no manifest save.
    EXPECT_EQ(count(CreationCounts::sheetKey), 0);
    EXPECT_TRUE(saves.isEmpty());
}

TEST_F(DocumentImportTest, AnEmptyConversionStillMakesASheet)
{
    const DocumentImporter::ImportResult result = DocumentImporter::importFiles({source("blank.txt", "  \n\n \t\n")}, novel, nullptr);
    // White space alone is no failure: the file gives a sheet with an empty body and a count of 0.
    ASSERT_EQ(result.sheets.size(), 1);
    EXPECT_EQ(bodyOf(result.sheets[0], novel), "");
    EXPECT_EQ(result.sheets[0]->wordCount(), 0);
}

TEST_F(DocumentImportTest, AWordFileTheReaderRefusesGivesItsOwnMessage)
{
    const DocumentImporter::ImportResult result =
        DocumentImporter::importFiles({source("fake.docx", "not a zip"), source("ok.txt", "fine")}, novel, nullptr);
    // The message for a Word file replaces the usual “Couldn't read” line and names no file; the
    // text file after it still comes in.
    EXPECT_EQ(result.failures, QStringList{"This isn't a Word document Tarnwicket can read."});
    EXPECT_EQ(titlesOf(result.sheets), QStringList{"ok"});
}

// The largest this process has been, in bytes.
qint64 peakMemory()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in kilobytes, hence the 1024. The value is a peak that never falls,
    // so a difference between two calls shows only growth beyond the earlier peak.
    return qint64(usage.ru_maxrss) * 1024;
}

// A device that never ends, a pipe no one writes to and a file past the
// limit are each refused at once with a message; the files around them
// still come in.
TEST_F(DocumentImportTest, EndlessSilentAndHugeFilesAreRefusedAtOnce)
{
    const QString pipe = temporary.filePath(QStringLiteral("incoming/pipe.md"));
    // Written before the pipe is made, because mkfifo needs the incoming folder to exist and
    // creates no parent folders.
    source("before.txt", "before");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString huge = source("huge.txt", "");
    // Stretches the empty file to one byte past the limit without writing its contents, which
    // keeps the test quick.
    ASSERT_EQ(::truncate(QFile::encodeName(huge).constData(), FileBytes::documentLimit + 1), 0);
    const QStringList files{temporary.filePath(QStringLiteral("incoming/before.txt")), QStringLiteral("/dev/zero"), pipe,
                            huge, source("after.md", "after")};

    // Taken right before the import, so that memory used by the setup does not count against the
    // 300 MiB allowed below. Reading /dev/zero to its end would go past any such bound, and a
    // blocking open of the pipe would wait for a writer that never comes.
    const qint64 memoryBefore = peakMemory();
    QElapsedTimer timer;
    timer.start();
    const DocumentImporter::ImportResult result = DocumentImporter::importFiles(files, novel, nullptr);
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_LT(peakMemory() - memoryBefore, qint64(300) << 20);
    // Failures keep the order of the files given. Only the file past the limit is called too
    // large; the device and the pipe count as unreadable.
    EXPECT_EQ(result.failures, (QStringList{"Couldn't read “zero”.", "Couldn't read “pipe.md”.",
                                            "“huge.txt” is too large to import."}));
    EXPECT_EQ(titlesOf(result.sheets), (QStringList{"before", "after"}));
}

// The text of HTML with its entities read, white space made single.
QString plainText(QString html)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    // Tags go before the entities are read, or an escaped &lt;b&gt; would turn into a tag and
    // vanish. Each becomes a space so that the text of neighbouring blocks does not run together.
    html.replace(tag, QStringLiteral(" "));
    html.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    // The ampersand comes last: &amp;lt; must end as &lt;, and reading &amp; first would turn it
    // into <.
    html.replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return html.simplified();
}

// The text of each element the pattern finds, in order.
QStringList textsOf(const QString& html, const QRegularExpression& element)
{
    QStringList texts;
    // The pattern must hold the element's content in its first group. The heading pattern below
    // has the level there, so headings are gathered in loops of their own.
    for (const QRegularExpressionMatch& match : element.globalMatch(html))
        texts.append(plainText(match.captured(1)));
    return texts;
}

// The words of the HTML: inline elements join what they hold to the text
// around them, every other tag parts words.
QStringList wordsOf(QString html)
{
    // The \b keeps short names from matching longer ones, so a does not match <article>. Inline
    // tags vanish without a space: <em>a</em>b is the one word ab, while <p>a</p><p>b</p> gives
    // two.
    static const QRegularExpression inlineTag(QStringLiteral("</?(strong|em|code|a|s|del|mark|u)\\b[^>]*>"));
    return plainText(html.remove(inlineTag)).split(u' ', Qt::SkipEmptyParts);
}

// A changelog as projects write them, with fenced code under numbered and
// bulleted items at every indent, shell comments and list-like lines in the
// code, code spans over line ends and stray stars, imported as a sheet: its
// headings, code blocks and words are those the reference reader finds.
TEST_F(DocumentImportTest, AChangelogComesInWithTheHeadingsCodeAndWordsItWasWrittenWith)
{
    if (!ExternalTool::available(QStringLiteral("cmark"))) {
        if (ExternalTool::missingIsFailure())
            FAIL() << "cmark is missing";
        GTEST_SKIP() << "cmark is not installed";
    }
    const QByteArray markdown = TestFiles::read(QStringLiteral(TW_IMPORT_FIXTURES "/changelog.md"));
    // An empty fixture would let both sides agree on nothing; the minimum counts below guard the
    // patterns in the same way.
    ASSERT_FALSE(markdown.isEmpty());
    const ExternalTool::Output reference = ExternalTool::run(QStringLiteral("cmark"), {}, markdown);
    ASSERT_TRUE(reference.ok()) << reference.err.toStdString();
    const QString theirs = QString::fromUtf8(reference.out);

    const DocumentImporter::ImportResult result = DocumentImporter::importFiles({source("CHANGELOG.md", markdown)}, novel, nullptr);
    ASSERT_EQ(result.sheets.size(), 1);
    const QString ours = bodyOf(result.sheets[0], novel);

    // The \1 makes the closing tag match the level of the opening one, and the dot has to cross
    // line ends because a heading or a code block may span several lines.
    static const QRegularExpression heading(QStringLiteral("<h([1-6])>(.*?)</h\\1>"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression code(QStringLiteral("<pre><code[^>]*>(.*?)</code></pre>"), QRegularExpression::DotMatchesEverythingOption);
    QStringList ourHeadings;
    QStringList theirHeadings;
    // The level goes in front of the text, as in “2 Fixed”, so a heading with the right words at
    // the wrong level still differs.
    for (const QRegularExpressionMatch& match : heading.globalMatch(ours))
        ourHeadings.append(match.captured(1) + u' ' + plainText(match.captured(2)));
    for (const QRegularExpressionMatch& match : heading.globalMatch(theirs))
        theirHeadings.append(match.captured(1) + u' ' + plainText(match.captured(2)));
    EXPECT_GT(theirHeadings.size(), 20);
    EXPECT_EQ(ourHeadings, theirHeadings);
    EXPECT_GT(textsOf(theirs, code).size(), 30);
    // plainText() makes white space single, so this compares the number, order and text of the
    // code blocks but not their indents or line ends.
    EXPECT_EQ(textsOf(ours, code), textsOf(theirs, code));
    EXPECT_EQ(wordsOf(ours), wordsOf(theirs));
}

}  // namespace
