/*
 * Runs the loading of a library folder, and the saving of manifests and tag colours, against real
 * files on disk. Each test lays out folders under the fixture's root, calls ProjectStore, then
 * compares the model it gets back, the raw bytes or the logged lines. The fixture's clock moves
 * when a test advances it, so saved dates can be compared exactly. Write failures are provoked by
 * putting a folder where a file belongs, or the reverse, and must each leave one log line.
 */
#include "JsonText.h"
#include "LogCapture.h"
#include "ProjectManifest.h"
#include "ProjectStore.h"
#include "ScopedLocale.h"
#include "SheetFileStore.h"
#include "SheetMeta.h"
#include "SheetNotes.h"
#include "StoreTestSupport.h"
#include "TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

using StoreTestSupport::backdate;
using StoreTestSupport::modified;

class LibraryLoaderTest : public LibraryFolderTest {
protected:
    // Keeps the workspace's own order, so comparing the result with a list checks sorting and
    // count along with the names.
    static QStringList titles(const Workspace& workspace)
    {
        QStringList titles;
        for (const ProjectPtr& project : workspace.projects())
            titles << project->title();
        return titles;
    }
};

TEST_F(LibraryLoaderTest, LoadsOnlyVisibleFoldersHoldingAManifest)
{
    makeProject(".hidden", "Hidden");
    makeProject("Real", "Real", {"One"});
    // A valid manifest lying in the root itself must not turn the root into a project.
    TestFiles::write(path("project.json"), TestFiles::read(path("Real/project.json")));
    QDir().mkpath(path("No manifest/sheets"));
    // mkpath makes a directory named project.json, so a loader that asks just whether the name
    // exists would take this folder for a project.
    QDir().mkpath(path("Manifest is a folder/project.json"));

    const WorkspacePtr workspace = ProjectStore::loadWorkspace(root());

    EXPECT_EQ(workspace->rootURL(), root());
    EXPECT_EQ(titles(*workspace), QStringList{"Real"});
    EXPECT_EQ(workspace->projects()[0]->folderURL(), path("Real"));
    EXPECT_EQ(workspace->projects()[0]->allSheets().size(), 1);
}

TEST_F(LibraryLoaderTest, CreatesAMissingRoot)
{
    // Neither level exists yet, so the parent has to be created along with the root.
    const WorkspacePtr workspace = ProjectStore::loadWorkspace(path("deeper/still"));
    EXPECT_TRUE(QFileInfo(path("deeper/still")).isDir());
    EXPECT_TRUE(workspace->projects().isEmpty());
    EXPECT_TRUE(workspace->tagColors().isEmpty());
}

TEST_F(LibraryLoaderTest, SortsByTitleIgnoringCaseAndKeepsTheListingOrderOfEqualTitles)
{
    // Sorting by title depends on the locale, so it is fixed here. Plain code unit order would put
    // both "Notes" before "banana", and folder order would put "banana" before "Apple".
    const ScopedLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    makeProject("1", "banana");
    makeProject("2", "Apple");
    makeProject("3", "cherry");
    makeProject("a", "Notes");
    makeProject("b", "Notes");

    const WorkspacePtr workspace = ProjectStore::loadWorkspace(root());

    EXPECT_EQ(titles(*workspace), (QStringList{"Apple", "banana", "cherry", "Notes", "Notes"}));
    // Equal titles fall back on the order of the folders, "a" before "b".
    EXPECT_EQ(workspace->projects()[3]->folderURL(), path("a"));
    EXPECT_EQ(workspace->projects()[4]->folderURL(), path("b"));
}

TEST_F(LibraryLoaderTest, SavesTheManifestAndAnIdenticalCopy)
{
    const ProjectPtr project = makeProject("Novel", "Novel", {"Start"});
    // Moves the time on, so that a save that kept the old date would show below.
    clock.advanceSeconds(90);
    project->setTitle("Renamed");

    ProjectStore::saveManifest(*project);

    EXPECT_EQ(project->lastModifiedDate(), clock.now());
    const QByteArray bytes = TestFiles::read(path("Novel/project.json"));
    EXPECT_EQ(TestFiles::read(path("Novel/.tarnwicket/project.backup.json")), bytes);
    const auto manifest = ProjectManifest::decode(bytes);
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->title, "Renamed");
    EXPECT_EQ(manifest->modified, clock.now());
    // Encoding the project again after the save gives the same bytes, so the file holds the new
    // date too, not the one from before the save.
    EXPECT_EQ(bytes, ProjectManifest(*project).encode());
}

TEST_F(LibraryLoaderTest, AFailedManifestWriteIsLoggedAndTheCopyStillWritten)
{
    const ProjectPtr project = makeProject("Novel", "Novel");
    // A folder in the manifest's place makes the write fail whatever the user's permissions. The
    // file has to go first, because mkpath cannot make a folder over it.
    QFile::remove(path("Novel/project.json"));
    QDir().mkpath(path("Novel/project.json"));
    clock.advanceSeconds(60);
    LogCapture log;

    ProjectStore::saveManifest(*project);

    const QStringList lines = log.linesStartingWith("[ProjectStore] ");
    // Exactly one line: the manifest's failure is reported once, and the copy's write adds no
    // complaint of its own.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("[ProjectStore] manifest write failed: ")) << lines[0].toStdString();
    EXPECT_EQ(project->lastModifiedDate(), clock.now()) << "stamped before writing";
    const auto copy = ProjectManifest::decode(TestFiles::read(path("Novel/.tarnwicket/project.backup.json")));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->modified, clock.now());
}

TEST_F(LibraryLoaderTest, ReadsAndWritesTheTagColours)
{
    struct Case {
        const char* why;
        QByteArray file;
        QMap<QString, QString> colors;
    };
    // Each file content is paired with the colours it must load as. Every rejected form gives an
    // empty table instead of failing the load.
    const Case cases[] = {
        {"a table", R"({"formatVersion": 1, "colors": {"plot": "red", "Ünïcode": "blue"}})",
         {{"plot", "red"}, {u"Ünïcode"_qs, "blue"}}},
        {"the version's value is not checked", R"({"formatVersion": 7, "colors": {}})", {}},
        {"no formatVersion", R"({"colors": {"plot": "red"}})", {}},
        {"a colour that is not a string", R"({"formatVersion": 1, "colors": {"plot": 3}})", {}},
        {"not JSON", "{", {}},
    };
    for (const Case& c : cases) {
        TestFiles::write(path(".tarnwicket/tags.json"), c.file);
        // Each pass overwrites the same file and loads afresh. The first case leaves two colours,
        // so a table carried over would show in the cases that expect none.
        EXPECT_EQ(ProjectStore::loadWorkspace(root())->tagColors(), c.colors) << c.why;
    }

    const WorkspacePtr workspace = Workspace::create(root());
    // Given out of alphabetical order on purpose: the golden file fixes the saved bytes, and with
    // them the order of the entries.
    workspace->setTagColors({{"zebra", "gray"}, {"plot", "red"}, {"act one", "blue"}});
    ProjectStore::saveTagColors(*workspace);
    EXPECT_EQ(TestFiles::read(path(".tarnwicket/tags.json")), TestFiles::read(TestFiles::sourcePath("store/golden/tags.json")));
    EXPECT_EQ(ProjectStore::loadWorkspace(root())->tagColors(), workspace->tagColors());
}

TEST_F(LibraryLoaderTest, AFailedTagTableWriteIsLogged)
{
    // A plain file with the folder's name keeps the folder from being made, so the table cannot be
    // written.
    TestFiles::write(path(".tarnwicket"), "a file where the folder must be");
    const WorkspacePtr workspace = Workspace::create(root());
    workspace->setTagColors({{"plot", "red"}});
    LogCapture log;

    ProjectStore::saveTagColors(*workspace);

    const QStringList lines = log.linesStartingWith("[ProjectStore] ");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("[ProjectStore] tag colors write failed: "));
}

TEST_F(LibraryLoaderTest, ACopiedProjectFolderGetsIdsOfItsOwn)
{
    const ProjectPtr original = makeProject("Novel", "Novel", {"Opening"});
    const SheetPtr sheet = original->allSheets()[0];
    saveSheetNotes("a note", *sheet, *original);
    const QString id = JsonText::uuidText(sheet->id());
    // Versions lie in a folder named after the sheet's id, so a new id has to carry that folder
    // along.
    TestFiles::write(path("Novel/versions/" + id + "/20240101T000000Z--Manual.html"), "<p>v</p>");
    // With -a the copy keeps the modification times as well, so the two folders differ in their
    // path but not in ids or dates.
    ASSERT_EQ(QProcess::execute("cp", {"-a", path("Novel"), path("Novel copy")}), 0);
    LogCapture log;

    const WorkspacePtr workspace = ProjectStore::loadWorkspace(root());

    ASSERT_EQ(workspace->projects().size(), 2);
    const ProjectPtr first = workspace->projects()[0];
    const ProjectPtr copy = workspace->projects()[1];
    // Both projects have the same title, so their order comes from the folder listing. This makes
    // sure which one is the copy before ids are compared.
    ASSERT_EQ(copy->folderURL(), path("Novel copy"));
    EXPECT_EQ(first->id(), original->id());
    EXPECT_NE(copy->id(), original->id());
    const SheetPtr copied = copy->allSheets()[0];
    EXPECT_NE(copied->id(), sheet->id());
    EXPECT_EQ(copied->title(), "Opening");
    EXPECT_EQ(first->allSheets()[0]->id(), sheet->id());

    const QString copiedID = JsonText::uuidText(copied->id());
    // The id inside the sheet's own file must change too, not just the one in the model.
    EXPECT_EQ(readMetaID(QString::fromUtf8(TestFiles::read(path("Novel copy/sheets/Opening.html")))), copied->id());
    EXPECT_EQ(loadSheetNotes(*copied, *copy).text, "a note");
    EXPECT_EQ(copy->notedSheetIDs(), QSet<QUuid>{copied->id()});
    EXPECT_TRUE(QFileInfo::exists(path("Novel copy/versions/" + copiedID + "/20240101T000000Z--Manual.html")));
    // The versions folder is moved to the new id, not duplicated under both.
    EXPECT_FALSE(QFileInfo::exists(path("Novel copy/versions/" + id)));
    // One line covers the whole change of ids: project, sheet, notes and versions.
    EXPECT_EQ(log.linesStartingWith("[ProjectStore] ").size(), 1);

    // Saved: the next start finds the same ids and changes nothing.
    log.clear();
    const WorkspacePtr again = ProjectStore::loadWorkspace(root());
    EXPECT_EQ(again->projects()[1]->id(), copy->id());
    EXPECT_EQ(again->projects()[1]->allSheets()[0]->id(), copied->id());
    EXPECT_TRUE(log.linesStartingWith("[ProjectStore] ").isEmpty());
}

}  // namespace
