/*
 * Runs the operations that read, write, move and delete sheets on a project in which some paths
 * are symbolic links to a folder outside the library. The fixture records the outside folder's
 * full content once the links are in place. The test then calls one operation after another,
 * checks the refusals that are reported, and finally compares the outside folder with that record.
 */
#include "BinderFixture.h"
#include "BinderMoves.h"
#include "BinderTrash.h"
#include "JsonText.h"
#include "ProjectStore.h"
#include "SheetFileStore.h"
#include "SheetNotes.h"
#include "SheetTextForEditor.h"
#include "SnapshotFiles.h"
#include "SnapshotOperations.h"
#include "TestFiles.h"
#include "VersionRestore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace {

// Every entry below a folder with its bytes, to show that nothing changed.
QMap<QString, QByteArray> treeOf(const QString& folder)
{
    QMap<QString, QByteArray> tree;
    // Hidden entries are included so that a temporary file left under a dotted name would count as
    // a change too.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString entry = it.next();
        // Folders have no bytes to compare, so a fixed word stands for them; one that is added or
        // removed still changes the map.
        tree.insert(QDir(folder).relativeFilePath(entry), QFileInfo(entry).isDir() ? "folder" : TestFiles::read(entry));
    }
    return tree;
}

// Links inside a project to files and a folder outside the library: the
// file of one sheet, the notes and the versions folder of another, the
// sidecar of a third.
class LinkedFilesTest : public BinderFixture {
protected:
    LinkedFilesTest()
    {
        novel = addProject("Novel");
        other = addProject("Other");
        linked = addSheet(novel, "notes", "<p>x</p>");
        noted = addSheet(novel, "Noted", "<p>Noted text</p>");
        sided = addSheet(novel, "x", "<p>Sided</p>");
        for (const char* name : {"sheet.html", "notes.txt", "sidecar.json"})
            TestFiles::write(outside.filePath(name), QByteArray("outside: ") + name);
        QDir().mkpath(outside.filePath("versions"));
        TestFiles::write(outside.filePath("versions/20200101T000000Z--Manual.html"), "<p>an outside version</p>");

        link(outside.filePath("sheet.html"), sheetFileURL(*linked, *novel));
        QDir().mkpath(pathIn(novel, "notes"));
        link(outside.filePath("notes.txt"), sheetNotesURL(*noted, *novel));
        link(outside.filePath("sidecar.json"), sheetSidecarURL(*sided, *novel));
        QDir().mkpath(pathIn(novel, "versions"));
        link(outside.filePath("versions"), pathIn(novel, "versions/" + JsonText::uuidText(noted->id())));
        // Taken last, since everything written to the outside folder above belongs to the expected
        // state.
        before = treeOf(outside.path());
    }

    static void link(const QString& target, const QString& at)
    {
        // A link cannot be made where a file exists, such as the sheet file written by addSheet.
        // The result is ignored because other places may still be empty.
        QFile::remove(at);
        // ASSERT needs a function returning void and cannot stand in the constructor itself; on
        // failure it leaves only this function.
        ASSERT_TRUE(QFile::link(target, at)) << at.toStdString();
    }

    QTemporaryDir outside;
    QMap<QString, QByteArray> before;
    ProjectPtr novel, other;
    SheetPtr linked, noted, sided;
};

TEST_F(LinkedFilesTest, NothingOutsideTheLibraryChangesWhateverTheWriterDoes)
{
    ProjectStore::loadWorkspace(workspace->rootURL());
    EXPECT_FALSE(readSheetForEditor(*linked, *novel).isSaveable());
    EXPECT_FALSE(writeSheetFiles(*linked, *novel, "<p>typed</p>", QString()).ok());
    // The sheet file of sided is an ordinary one; its linked sidecar alone makes the whole write
    // fail.
    EXPECT_FALSE(writeSheetFiles(*sided, *novel, "<p>typed</p>", "{}").ok());
    renameSheet(*linked, *novel, "Renamed");
    EXPECT_FALSE(saveSheetNotes("new notes", *noted, *novel).ok());
    EXPECT_FALSE(saveManualVersion(*noted, *novel, "<p>Noted text</p>", QString("Kept"), now));
    // The outside folder does hold a version file, but versions are not listed through a link.
    EXPECT_TRUE(listVersions(*noted, *novel).isEmpty());

    // The versions folder of sided is not linked, so a real version can be made here. It is then
    // restored into linked, whose own file is the one that cannot be read.
    const std::optional<Snapshot> version = saveManualVersion(*sided, *novel, "<p>old</p>", QString("Old"), now);
    ASSERT_TRUE(version);
    EXPECT_EQ(restoreVersion(*version, linked, novel), RestoreOutcome::sheetUnreadable);

    // These results are not checked one by one: whether the calls succeed or refuse, the
    // comparison at the end must hold.
    moveItems({noted->id()}, other, nullptr, std::nullopt, *workspace, {});
    moveSheetToTrash(sided, *novel);
    deleteSheetPermanently(linked, *novel);
    deleteSheetPermanently(sided, *novel);

    EXPECT_EQ(treeOf(outside.path()), before);
}

}  // namespace
