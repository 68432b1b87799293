/*
 * Runs the sheet file store against real files in a project folder: writing a sheet's HTML and
 * JSON sidecar, keeping the meta block in step with the sheet, renaming, and trashing. A test
 * makes a sheet, calls a store function, then compares the bytes on disk, the sheet's own fields
 * and the "[FileStore] " log lines. File times are set back first where a test must show that
 * nothing was written. The deletion tests at the end look into the trash folder as well.
 */
#include "FileNames.h"
#include "JsonText.h"
#include "LogCapture.h"
#include "SheetFileStore.h"
#include "SheetMeta.h"
#include "SheetNotes.h"
#include "StoreTestSupport.h"
#include "TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using StoreTestSupport::backdate;
using StoreTestSupport::modified;

// Adds nothing of its own; it gives the tests their suite name and the deletion fixture below a
// base.
class SheetFileStoreTest : public ProjectFolderTest {};

// The title holds the characters that need escaping plus a CRLF, so the comparison with the golden
// file pins each escape byte for byte.
TEST_F(SheetFileStoreTest, WritesTheExactFileFormat)
{
    const SheetPtr sheet = StoreTestSupport::makeSheet(u"A & \"B\" <c>\r\nd"_qs, QStringLiteral("Chapter 1.html"),
                                                       QUuid::fromString(u"8d3c4c3e-0d7a-4c51-9a43-5b2f0e6d9c11"_qs));

    ASSERT_TRUE(writeSheetFiles(*sheet, *project, QStringLiteral("<p>x</p>"), {}));

    const QByteArray html = TestFiles::read(path("sheets/Chapter 1.html"));
    EXPECT_EQ(html, TestFiles::read(TestFiles::sourcePath("store/golden/sheet-escaped-title.html")));
    // The golden file itself could have been saved with a byte order mark, and then the comparison
    // above would accept one in the output.
    EXPECT_FALSE(html.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(TestFiles::read(path("sheets/Chapter 1.tiptap.json")), QByteArray());
    // The CRLF of the title comes back as a single line feed, so this differs from the title the
    // sheet was made with.
    EXPECT_EQ(readMetaTitle(QString::fromUtf8(html)), u"A & \"B\" <c>\nd"_qs);

    // The second write goes over existing files and must replace both contents.
    ASSERT_TRUE(writeSheetFiles(*sheet, *project, QStringLiteral("<p>y</p>"), QStringLiteral("{\"type\":\"doc\"}")));
    // The quote and bracket close the last meta element, so the body follows the block with no
    // line break between.
    EXPECT_TRUE(TestFiles::read(path("sheets/Chapter 1.html")).endsWith("\"><p>y</p>"));
    EXPECT_EQ(TestFiles::read(path("sheets/Chapter 1.tiptap.json")), "{\"type\":\"doc\"}");
}

// Only the part after the last dot is replaced: "a.b.html" gives "a.b.tiptap.json". Cutting at the
// first dot would give "a.tiptap.json", the name that belongs to "a.html".
TEST_F(SheetFileStoreTest, NamesTheSidecarAfterTheFileWithoutItsLastExtension)
{
    const SheetPtr sheet = addSheet(QStringLiteral("x"), QStringLiteral("a.b.html"));
    EXPECT_EQ(sheetFileURL(*sheet, *project), path("sheets/a.b.html"));
    EXPECT_EQ(sheetSidecarURL(*sheet, *project), path("sheets/a.b.tiptap.json"));
}

// The two files are written independently: a failure of one is reported in its own error field and
// does not keep the other from being written.
TEST_F(SheetFileStoreTest, ReportsAndLogsAFailedWriteOfEitherFile)
{
    const SheetPtr sheet = addSheet(QStringLiteral("Lost"), QStringLiteral("Lost.html"));
    // A folder where the HTML file must go; the sidecar can still be written.
    QDir().mkpath(path("sheets/Lost.html"));
    LogCapture log;

    const SheetWriteResult result = writeSheetFiles(*sheet, *project, QStringLiteral("<p>x</p>"), QStringLiteral("{}"));

    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(result.htmlError.isEmpty());
    EXPECT_TRUE(result.jsonError.isEmpty());
    EXPECT_EQ(TestFiles::read(path("sheets/Lost.tiptap.json")), "{}");
    const QStringList lines = log.linesStartingWith("[FileStore] ");
    // The sidecar's success leaves no line, so the HTML failure is the only one.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("[FileStore] HTML write failed for Lost.html: ")) << lines[0].toStdString();

    // No "sheets" folder can be made: both fail, each with its own line.
    QDir(path("sheets")).removeRecursively();
    TestFiles::write(path("sheets"), "a file");
    // Drops the line of the first call, so that the count below covers the second call alone.
    log.clear();
    const SheetWriteResult both = writeSheetFiles(*sheet, *project, QStringLiteral("<p>x</p>"), {});
    EXPECT_FALSE(both.htmlError.isEmpty());
    EXPECT_FALSE(both.jsonError.isEmpty());
    ASSERT_EQ(log.linesStartingWith("[FileStore] ").size(), 2);
    // The HTML file is tried first, which makes the sidecar's line the second one.
    EXPECT_TRUE(log.linesStartingWith("[FileStore] ")[1].startsWith("[FileStore] JSON write failed for Lost.html: "));
}

TEST_F(SheetFileStoreTest, SyncRewritesTheMetaBlockOnlyWhenItChanged)
{
    const SheetPtr sheet = addSheet(QStringLiteral("Old"), QStringLiteral("s.html"));
    ASSERT_TRUE(writeSheetFiles(*sheet, *project, QStringLiteral("<p>body</p>"), {}));
    const QString file = path("sheets/s.html");
    // A rewrite right after the first write might get the same time stamp; an old time makes it
    // visible.
    backdate(file);
    const QDateTime before = modified(file);

    syncSheetMetaBlock(*sheet, *project);
    EXPECT_EQ(modified(file), before) << "an unchanged block is not written";

    // The setters change the sheet in memory; the file follows at the next sync.
    sheet->setTitle(QStringLiteral("New"));
    sheet->setSynopsis(QStringLiteral("Short"));
    syncSheetMetaBlock(*sheet, *project);
    const QString text = QString::fromUtf8(TestFiles::read(file));
    EXPECT_EQ(readMetaTitle(text), "New");
    EXPECT_EQ(readMetaSynopsis(text), "Short");
    EXPECT_TRUE(text.endsWith("\"><p>body</p>"));

    // Syncing updates an existing file but does not create one, unlike stampSheetID(), which is
    // tested below.
    const SheetPtr missing = addSheet(QStringLiteral("Gone"), QStringLiteral("gone.html"));
    syncSheetMetaBlock(*missing, *project);
    EXPECT_FALSE(QFileInfo::exists(path("sheets/gone.html")));
}

// Stamping compares ids alone. A file without the sheet's id gets the whole block, and a file that
// has it is left as it is, even when other values are out of date.
TEST_F(SheetFileStoreTest, StampsTheIdOnlyWhereItDiffers)
{
    const SheetPtr sheet = addSheet(QStringLiteral("Found"), QStringLiteral("found.html"), "<p>adopted</p>");
    const QString file = path("sheets/found.html");

    stampSheetID(*sheet, *project);
    const QByteArray stamped = TestFiles::read(file);
    EXPECT_EQ(readMetaID(QString::fromUtf8(stamped)), sheet->id());
    EXPECT_TRUE(stamped.endsWith("<p>adopted</p>"));

    // The same id in lower case counts as the same: nothing is written, not
    // even a changed title.
    TestFiles::write(file, QString(stamped).toLower().toUtf8());
    backdate(file);
    // Gives the stamp something to write if it looked at more than the id.
    sheet->setTitle(QStringLiteral("Renamed"));
    stampSheetID(*sheet, *project);
    // This is the time backdate() sets, so the file was not touched.
    EXPECT_EQ(modified(file), QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));

    const SheetPtr absent = addSheet(QStringLiteral("Absent"), QStringLiteral("absent.html"));
    stampSheetID(*absent, *project);
    // A missing file is created with the meta block and no body.
    EXPECT_EQ(TestFiles::read(path("sheets/absent.html")), embedMetaBlock({}, *absent).toUtf8());
}

TEST_F(SheetFileStoreTest, NeverRewritesAFileThatIsNotUtf8)
{
    // 0xE9 and 0xE8 are Latin-1 letters that do not form valid UTF-8 here. Decoding would turn
    // them into replacement characters, and writing the text back would lose the originals.
    const QByteArray latin1 = "<p>caf\xE9 cr\xE8me</p>";
    const SheetPtr sheet = addSheet(QStringLiteral("Latin"), QStringLiteral("latin.html"), latin1);

    stampSheetID(*sheet, *project);
    sheet->setTitle(QStringLiteral("Other"));
    syncSheetMetaBlock(*sheet, *project);
    // The new title gives the file name the sheet already has, so no move is needed and only the
    // title in memory changes.
    renameSheet(*sheet, *project, QStringLiteral("latin"));

    EXPECT_EQ(TestFiles::read(path("sheets/latin.html")), latin1);
    EXPECT_EQ(sheet->title(), "latin");
}

// One rename in an otherwise empty folder; otherFiles are the names already taken there.
struct RenameCase {
    const char* why;
    QString fileName;
    QStringList otherFiles;
    QString newTitle;
    QString expectedFileName;
};

TEST_F(SheetFileStoreTest, RenamesTheFilesWithTheTitle)
{
    const QString longTitle = QString(300, u'w');
    // Numbers are tried upwards until a name is free. For "X", "X.html" belongs to another sheet
    // and "X 2.html" to the sheet itself, so the result is "X 3.html". When the title already maps
    // to the current file name, by letter case or after cutting, the file stays where it is.
    const RenameCase cases[] = {
        {"a case-only change keeps the file name", "chapter.html", {}, "Chapter", "chapter.html"},
        {"the sheet's own file counts as taken", "X 2.html", {"X.html"}, "X", "X 3.html"},
        {"a free name is taken as it is", "Draft.html", {}, "The End", "The End.html"},
        {"a title that sanitises to nothing", "Draft.html", {"Untitled.html"}, "///", "Untitled 2.html"},
        {"a long title still maps to its cut file name", ProjectStore::fileNameBase(longTitle, "Untitled") + ".html", {}, longTitle,
         ProjectStore::fileNameBase(longTitle, "Untitled") + ".html"},
    };
    for (const RenameCase& c : cases) {
        // Files left by the previous case would count as taken names in this one.
        QDir(path("sheets")).removeRecursively();
        for (const QString& other : c.otherFiles)
            TestFiles::write(path("sheets/" + other), "<p>other</p>");
        const SheetPtr sheet = addSheet(QStringLiteral("Before"), c.fileName, "<p>text</p>");
        TestFiles::write(sheetSidecarURL(*sheet, *project), "{\"doc\":1}");

        EXPECT_EQ(renameSheet(*sheet, *project, c.newTitle), c.expectedFileName) << c.why;

        EXPECT_EQ(sheet->fileName(), c.expectedFileName) << c.why;
        EXPECT_EQ(sheet->title(), c.newTitle) << c.why;
        // sheetFileURL() builds the path from the sheet's file name, so this reads the file at its
        // new place.
        const QString text = QString::fromUtf8(TestFiles::read(sheetFileURL(*sheet, *project)));
        EXPECT_EQ(readMetaTitle(text), c.newTitle) << c.why;
        EXPECT_TRUE(text.endsWith("<p>text</p>")) << c.why;
        EXPECT_EQ(TestFiles::read(sheetSidecarURL(*sheet, *project)), "{\"doc\":1}") << c.why;
        const QStringList left = QDir(path("sheets")).entryList(QDir::Files);
        // The two are the HTML file and its sidecar. A copy left under the old name would raise
        // the count; the "X" case must end with three files.
        EXPECT_EQ(left.size(), c.otherFiles.size() + 2) << c.why << ": " << left.join(", ").toStdString();
    }
}

// The sidecar moves only once the HTML file has moved, so a failure leaves the pair under the old
// name, while the title still changes in memory.
TEST_F(SheetFileStoreTest, AFailedMoveKeepsTheFileNameAndStillRetitles)
{
    // The file vanished behind the program's back: there is nothing to move.
    const SheetPtr sheet = addSheet(QStringLiteral("Before"), QStringLiteral("Before.html"));
    TestFiles::write(path("sheets/Before.tiptap.json"), "{}");
    LogCapture log;

    EXPECT_EQ(renameSheet(*sheet, *project, QStringLiteral("After")), "Before.html");

    EXPECT_EQ(sheet->fileName(), "Before.html");
    EXPECT_EQ(sheet->title(), "After");
    EXPECT_TRUE(QFileInfo::exists(path("sheets/Before.tiptap.json")));
    EXPECT_FALSE(QFileInfo::exists(path("sheets/After.html")));
    const QStringList lines = log.linesStartingWith("[FileStore] ");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("[FileStore] rename failed for Before.html: ")) << lines[0].toStdString();
}

// Adds a look into the trash's info entries, which tell where each trashed item came from.
class DeleteSheetFilesTest : public SheetFileStoreTest {
protected:
    // The original path recorded for a trashed item.
    QString trashedFrom(const QString& name) const
    {
        const QByteArray info = TestFiles::read(trashPath("info/" + name + ".trashinfo"));
        // Five is the length of "Path="; the value runs up to the end of that line.
        const qsizetype start = info.indexOf("Path=") + 5;
        // The path is stored percent-encoded, with a space as "%20" for example.
        return QUrl::fromPercentEncoding(info.mid(start, info.indexOf('\n', start) - start));
    }
};

TEST_F(DeleteSheetFilesTest, SendsTheFileSidecarVersionsAndNotesToTheTrash)
{
    const SheetPtr sheet = addSheet(QStringLiteral("Doomed"), QStringLiteral("Doomed.html"), "<p>bye</p>");
    TestFiles::write(sheetSidecarURL(*sheet, *project), "{}");
    const QString id = JsonText::uuidText(sheet->id());
    TestFiles::write(path("versions/" + id + "/20240101T000000Z--Manual.html"), "<p>old</p>");
    saveSheetNotes(QStringLiteral("remember"), *sheet, *project);
    // Without this the last check of the test would also pass if the id had not been in the set at
    // all.
    ASSERT_TRUE(project->notedSheetIDs().contains(sheet->id()));

    deleteSheetFiles(*sheet, *project);

    // The versions folder goes to the trash as one item under its own name, the id. The notes file
    // has the same id plus ".txt", so the two entries do not clash.
    const QStringList items{"sheets/Doomed.html", "sheets/Doomed.tiptap.json", "versions/" + id, "notes/" + id + ".txt"};
    for (const QString& item : items) {
        EXPECT_FALSE(QFileInfo::exists(path(item))) << item.toStdString();
        EXPECT_EQ(trashedFrom(QFileInfo(item).fileName()), path(item));
    }
    EXPECT_EQ(TestFiles::read(trashPath("files/" + id + "/20240101T000000Z--Manual.html")), "<p>old</p>");
    EXPECT_FALSE(project->notedSheetIDs().contains(sheet->id()));
}

TEST_F(DeleteSheetFilesTest, WithoutNotesOrVersionsTrashesTheTwoFiles)
{
    const SheetPtr sheet = addSheet(QStringLiteral("Plain"), QStringLiteral("Plain.html"), "<p>x</p>");
    TestFiles::write(sheetSidecarURL(*sheet, *project), "");
    // The id is marked as noted though there is no notes file; deletion must still clear it.
    project->setNotedSheetIDs({sheet->id()});

    deleteSheetFiles(*sheet, *project);

    // Entries are sorted by name, and the absent notes and versions add none.
    EXPECT_EQ(QDir(trashPath("files")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{"Plain.html", "Plain.tiptap.json"}));
    EXPECT_TRUE(project->notedSheetIDs().isEmpty());
}

TEST_F(DeleteSheetFilesTest, DeletesWhatCannotBeTrashed)
{
    // A file where the Trash folder must be: no trash can be set up.
    TestFiles::write(temporary.filePath("data/Trash"), "not a folder");
    // A nested folder makes sure that the fallback removes whole trees, not just files or empty
    // folders.
    QDir().mkpath(path("versions/folder/inner"));
    TestFiles::write(path("versions/folder/inner/v.html"), "v");
    LogCapture log;

    trashOrRemove(path("versions/folder"));
    // A path that does not exist is passed over silently, which is why two calls leave one line.
    trashOrRemove(path("versions/never there"));

    EXPECT_FALSE(QFileInfo::exists(path("versions/folder")));
    const QStringList lines = log.linesStartingWith("[FileStore] ");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("[FileStore] trash failed for folder: ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith("; removing"));
}

}  // namespace
