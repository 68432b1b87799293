/*
 * Exercises sheet notes, kept as one text file per sheet in the project's "notes" folder, named
 * after the sheet's id, beside a "project.txt" for the project itself. The tests save, load, copy,
 * merge and move notes, and check each time that the project's set of noted sheets follows.
 * Reading has to tell missing notes from unreadable ones, and previews are cached until the next
 * save. Several tests write files directly to set up states that saving would not produce.
 */
#include "JsonText.h"
#include "LogCapture.h"
#include "SheetNotes.h"
#include "StoreTestSupport.h"
#include "TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Gives each test one sheet without notes and the path where its notes belong.
class SheetNotesTest : public ProjectFolderTest {
protected:
    // Runs while the fixture is being constructed, after the base class but before SetUp(), so
    // addSheet() cannot rely on anything made there.
    SheetPtr sheet = addSheet(QStringLiteral("Sheet"), QStringLiteral("Sheet.html"));

    QString notesFile(const SheetRef& of) const { return path("notes/" + JsonText::uuidText(of.id()) + ".txt"); }
};

// Text is stored untrimmed; only notes that are blank throughout are dropped, and their file and
// the sheet's id in the set go with them.
TEST_F(SheetNotesTest, KeepsTheTextAsTypedAndDeletesBlankNotes)
{
    // The folder is made by the first save that has something to write.
    ASSERT_FALSE(QFileInfo::exists(path("notes")));

    saveSheetNotes(QStringLiteral("  spaced out \n"), *sheet, *project);
    EXPECT_EQ(TestFiles::read(notesFile(*sheet)), "  spaced out \n");
    EXPECT_EQ(loadSheetNotes(*sheet, *project).text, "  spaced out \n");
    EXPECT_EQ(project->notedSheetIDs(), QSet<QUuid>{sheet->id()});

    // A no-break space counts as blank too, as do tabs and both kinds of line end.
    saveSheetNotes(u" \n\t\u00A0\r\n"_qs, *sheet, *project);
    EXPECT_FALSE(QFileInfo::exists(notesFile(*sheet)));
    EXPECT_TRUE(QFileInfo(path("notes")).isDir()) << "the folder stays";
    EXPECT_TRUE(project->notedSheetIDs().isEmpty());
    EXPECT_EQ(loadSheetNotes(*sheet, *project).text, "");

    // Saving blank notes where there are none must not leave an empty file behind.
    saveSheetNotes(QStringLiteral(" "), *sheet, *project);
    EXPECT_TRUE(QDir(path("notes")).isEmpty());
    EXPECT_TRUE(project->notedSheetIDs().isEmpty());
}

TEST_F(SheetNotesTest, AFailedWriteIsLoggedAndTheSetStillFollowsTheText)
{
    // A file under the folder's name makes every path below it invalid, and the system's error
    // text says so.
    TestFiles::write(path("notes"), "a file where the folder must be");
    LogCapture log;

    const NotesWriteResult result = saveSheetNotes(QStringLiteral("idea"), *sheet, *project);

    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.error.contains("Not a directory")) << result.error.toStdString();
    const QStringList lines = log.linesStartingWith("[SheetNotes] ");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("[SheetNotes] couldn't save " + JsonText::uuidText(sheet->id()) + ".txt: "));
    // The id is added because the text is not blank, whether or not the write worked.
    EXPECT_TRUE(project->notedSheetIDs().contains(sheet->id()));
}

TEST_F(SheetNotesTest, UnreadableNotesReadAsEmpty)
{
    // 0xE9 at the end of the file starts a UTF-8 sequence that never finishes.
    TestFiles::write(notesFile(*sheet), "caf\xE9");
    EXPECT_EQ(loadSheetNotes(*sheet, *project).text, "");
    EXPECT_EQ(loadProjectNotes(*project).text, "");
}

// A caller that sees only empty text cannot know whether saving would destroy something; the state
// tells it.
TEST_F(SheetNotesTest, ReadingTellsMissingEmptyAndUnreadableApart)
{
    QTemporaryDir outside;
    TestFiles::write(outside.filePath("elsewhere.txt"), "outside the project");
    const struct {
        const char* why;
        std::optional<QByteArray> bytes;  // nothing: no file
        // The link leads to a readable file outside the project, so it is refused for being a link
        // and not for its content.
        bool link;
        NotesRead::State state;
        QString text;
    } cases[] = {
        {"no file", std::nullopt, false, NotesRead::State::missing, ""},
        {"an empty file", QByteArray(), false, NotesRead::State::read, ""},
        {"notes", QByteArray("idea"), false, NotesRead::State::read, "idea"},
        {"not UTF-8", QByteArray("caf\xE9"), false, NotesRead::State::unreadable, ""},
        {"a symbolic link", std::nullopt, true, NotesRead::State::unreadable, ""},
    };
    for (const auto& c : cases) {
        // Clears what the previous case left; for a link this removes the link and not its target.
        QFile::remove(notesFile(*sheet));
        // An empty QByteArray is still a value, so that case writes an empty file, while nullopt
        // writes none.
        if (c.bytes)
            TestFiles::write(notesFile(*sheet), *c.bytes);
        if (c.link) {
            QDir().mkpath(path("notes"));
            ASSERT_TRUE(QFile::link(outside.filePath("elsewhere.txt"), notesFile(*sheet)));
        }
        const NotesRead read = loadSheetNotes(*sheet, *project);
        EXPECT_EQ(read.state, c.state) << c.why;
        EXPECT_EQ(read.text, c.text) << c.why;
        // Missing notes are a normal state and carry no error text.
        EXPECT_EQ(read.error.isEmpty(), c.state != NotesRead::State::unreadable) << c.why;
    }
}

TEST_F(SheetNotesTest, UnreadableNotesAreCopiedByteForByteAndNeverOverwrittenByAMerge)
{
    TestFiles::write(notesFile(*sheet), "caf\xE9 notes");
    const SheetPtr copy = addSheet(QStringLiteral("Copy"), QStringLiteral("Copy.html"));
    // The copy works on bytes, so text that cannot be decoded survives it unchanged.
    EXPECT_TRUE(copySheetNotes(*sheet, *copy, *project));
    EXPECT_EQ(TestFiles::read(notesFile(*copy)), "caf\xE9 notes");
    EXPECT_TRUE(project->notedSheetIDs().contains(copy->id()));

    const SheetPtr merged = addSheet(QStringLiteral("Merged"), QStringLiteral("Merged.html"));
    // The only source is unreadable, so there is nothing to merge: the call succeeds, the source
    // keeps its bytes and no file is made.
    EXPECT_TRUE(mergeSheetNotes({{sheet, project}}, *merged, *project));
    EXPECT_EQ(TestFiles::read(notesFile(*sheet)), "caf\xE9 notes");
    EXPECT_FALSE(QFileInfo::exists(notesFile(*merged)));
}

TEST_F(SheetNotesTest, ProjectNotesLeaveTheNotedSheetsAlone)
{
    // Project notes go through the general file writer, which leaves the set of noted sheets
    // alone. The scan skips "project.txt" because its name is no id.
    writeNotesFile(QStringLiteral("about the book"), projectNotesURL(*project), *project);
    EXPECT_EQ(loadProjectNotes(*project).text, "about the book");
    EXPECT_EQ(TestFiles::read(path("notes/project.txt")), "about the book");
    EXPECT_TRUE(project->notedSheetIDs().isEmpty());
    EXPECT_TRUE(scanNotedSheetIDs(*project).isEmpty());
}

TEST_F(SheetNotesTest, TheScanKeepsOnlyUuidTxtNames)
{
    const QUuid id = QUuid::createUuid();
    const QString lower = id.toString(QUuid::WithoutBraces).toLower();
    const QString upper = JsonText::uuidText(QUuid::createUuid());
    // Only the lower-case id with ".txt" may pass. The other names use a different id, so
    // accepting one of them by mistake would show up as a second entry in the result.
    for (const QString& name : QStringList{"project.txt", "." + upper + ".txt", lower + ".txt", upper + ".TXT", upper + ".md",
                                QStringLiteral("not-a-uuid.txt")})
        TestFiles::write(path("notes/" + name), "x");

    EXPECT_EQ(scanNotedSheetIDs(*project), QSet<QUuid>{id});

    // A project without a notes folder gives an empty set.
    QDir(path("notes")).removeRecursively();
    EXPECT_TRUE(scanNotedSheetIDs(*project).isEmpty());
}

TEST_F(SheetNotesTest, CopiesAndMergesNotes)
{
    const SheetPtr copy = addSheet(QStringLiteral("Copy"), QStringLiteral("Copy.html"));
    saveSheetNotes(QStringLiteral("\n source \n"), *sheet, *project);
    copySheetNotes(*sheet, *copy, *project);
    EXPECT_EQ(loadSheetNotes(*copy, *project).text, "\n source \n");

    const SheetPtr blank = addSheet(QStringLiteral("Blank"), QStringLiteral("Blank.html"));
    const SheetPtr blankCopy = addSheet(QStringLiteral("Blank copy"), QStringLiteral("Blank copy.html"));
    // Copying from a sheet without notes makes no file.
    copySheetNotes(*blank, *blankCopy, *project);
    EXPECT_FALSE(QFileInfo::exists(notesFile(*blankCopy)));

    // The merged sheets may come from another project.
    const ProjectPtr other = ProjectDoc::create({.id = QUuid::createUuid(), .folderURL = temporary.filePath("Other")});
    // Made without addSheet(), since this sheet belongs to the other project.
    const SheetPtr elsewhere = StoreTestSupport::makeSheet(QStringLiteral("Elsewhere"), QStringLiteral("E.html"));
    saveSheetNotes(QStringLiteral("second\n"), *elsewhere, *other);
    const SheetPtr merged = addSheet(QStringLiteral("Merged"), QStringLiteral("Merged.html"));

    // Each text is trimmed and blank ones are skipped. "\n source \n" and "second\n" become
    // "source" and "second", joined by an empty line, with no gap for the blank sheet between
    // them.
    mergeSheetNotes({{sheet, project}, {blank, project}, {elsewhere, other}}, *merged, *project);
    EXPECT_EQ(loadSheetNotes(*merged, *project).text, "source\n\nsecond");
    EXPECT_TRUE(project->notedSheetIDs().contains(merged->id()));

    const SheetPtr none = addSheet(QStringLiteral("None"), QStringLiteral("None.html"));
    // With no text in any source, the target gets neither a file nor a place in the set.
    mergeSheetNotes({{blank, project}, {blankCopy, project}}, *none, *project);
    EXPECT_FALSE(QFileInfo::exists(notesFile(*none)));
    EXPECT_FALSE(project->notedSheetIDs().contains(none->id()));
}

TEST_F(SheetNotesTest, MovesNotesToAnotherProject)
{
    const ProjectPtr target = ProjectDoc::create({.id = QUuid::createUuid(), .folderURL = temporary.filePath("Target")});
    const QString moved = QDir(target->folderURL()).filePath("notes/" + JsonText::uuidText(sheet->id()) + ".txt");

    // With no notes to move, the target project stays untouched.
    moveSheetNotes(*sheet, *project, *target);
    EXPECT_FALSE(QFileInfo::exists(moved));
    EXPECT_TRUE(target->notedSheetIDs().isEmpty());

    saveSheetNotes(QStringLiteral("travels"), *sheet, *project);
    // A file already at the destination has to give way to the moved one.
    TestFiles::write(moved, "replaced");
    // Fills the preview cache, so that the move has an entry to carry over.
    EXPECT_EQ(notesPreview(*sheet, *project, 3, 200), "travels");

    moveSheetNotes(*sheet, *project, *target);
    EXPECT_EQ(TestFiles::read(moved), "travels");
    EXPECT_FALSE(QFileInfo::exists(notesFile(*sheet)));
    EXPECT_FALSE(project->notedSheetIDs().contains(sheet->id()));
    EXPECT_TRUE(target->notedSheetIDs().contains(sheet->id()));
    EXPECT_EQ(notesPreview(*sheet, *target, 3, 200), "travels") << "a move keeps the cached preview";
}

TEST_F(SheetNotesTest, PreviewsTheFirstLinesAndCachesThemUntilTheNextSave)
{
    // Leading empty lines are skipped and each line is trimmed, including the no-break space.
    // CRLF, the line separator U+2028 and a plain line feed all end a line, so three lines give
    // "word", "second" and "third".
    saveSheetNotes(u"\n\n   word\u00A0\t\r\nsecond\u2028third\nfourth\nfifth"_qs, *sheet, *project);
    EXPECT_EQ(notesPreview(*sheet, *project, 3, 200), "word\nsecond\nthird");
    EXPECT_EQ(notesPreview(*sheet, *project, 1, 2), "word\nsecond\nthird") << "the limits are not part of the key";

    // Writing the file directly goes round saveSheetNotes(), so the cached preview stays in use.
    TestFiles::write(notesFile(*sheet), "changed behind the cache");
    EXPECT_EQ(notesPreview(*sheet, *project, 3, 200), "word\nsecond\nthird");

    saveSheetNotes(QStringLiteral("a much longer line of notes"), *sheet, *project);
    // The save dropped the old preview, so the new limit applies: the first 10 characters are "a
    // much lon", and the ellipsis comes on top of them.
    EXPECT_EQ(notesPreview(*sheet, *project, 3, 10), u"a much lon\u2026"_qs);

    const SheetPtr empty = addSheet(QStringLiteral("Empty"), QStringLiteral("Empty.html"));
    EXPECT_EQ(notesPreview(*empty, *project, 3, 200), "");
}

}  // namespace
