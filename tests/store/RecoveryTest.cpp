/*
 * Checks what loading a library does with a project whose manifest does not decode: the backup
 * copy is taken if it decodes, otherwise the project is rebuilt from its sheet files, and in both
 * cases the damaged bytes are kept under a time-stamped name. The fixture saves a good project
 * first; each test then overwrites files on disk and loads the workspace afresh, so what it
 * compares comes from disk. The names of kept files are worked out from the fixture's clock, which
 * must therefore stand still between loading and checking.
 */
#include "LogCapture.h"
#include "ProjectManifest.h"
#include "ProjectStore.h"
#include "SheetFileStore.h"
#include "SheetMeta.h"
#include "StoreTestSupport.h"
#include "TestFiles.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class RecoveryTest : public LibraryFolderTest {
protected:
    // A project with a group, a tag, a goal and a trashed sheet: what only
    // the manifest knows.
    ProjectPtr project = [this] {
        const ProjectPtr made = makeProject("Novel", "My Novel", {"One", "Two"});
        const GroupPtr part = GroupRef::create(
            {.id = QUuid::createUuid(), .title = "Part I", .creationDate = clock.now(), .lastModifiedDate = clock.now()});
        // Fetched while the sheet is still at the top level: setItems then leaves only the first
        // sheet there, and this one comes back as a child of the group.
        const SheetPtr two = made->allSheets()[1];
        two->setTags({"plot"});
        made->setItems({made->items()[0]});
        part->appendChild(BinderItem(two));
        made->appendItem(BinderItem(part));
        made->setWordCountGoal(50000);
        const SheetPtr cut = StoreTestSupport::makeSheet("Cut", "Cut.html");
        made->appendToTrash(cut);
        // The trashed sheet needs a file of its own, as the rebuild test expects to find it again.
        // A gtest ASSERT cannot stand in a lambda that returns a value.
        if (!writeSheetFiles(*cut, *made, "<p>cut</p>", {}))
            qFatal("cannot write a sheet");
        // Must come last, so that the group, tag, goal and trash are all in the manifest. The
        // first test writes no backup itself and relies on one being there with the same content.
        ProjectStore::saveManifest(*made);
        return made;
    }();
    const QByteArray damaged = "{\"formatVersion\": 1, \"id\": \"not a uuid\"";

    ProjectPtr load() { return ProjectStore::loadWorkspace(root())->projects().value(0); }
    QString stamp() const { return clock.now().toLocalTime().toString("yyyyMMdd-HHmmss"); }
    QString keptPath() const { return path("Novel/.tarnwicket/project.damaged-" + stamp() + ".json"); }
};

TEST_F(RecoveryTest, TakesTheBackupCopyAndKeepsTheDamagedBytes)
{
    TestFiles::write(path("Novel/project.json"), damaged);
    // No manifest lists this file, so it can only turn up by a look into the sheets folder.
    TestFiles::write(path("Novel/sheets/Three.html"), "<p>written after the last save</p>");
    LogCapture log;

    const ProjectPtr recovered = load();

    ASSERT_TRUE(recovered);
    EXPECT_EQ(recovered->id(), project->id());
    EXPECT_EQ(recovered->title(), "My Novel");
    EXPECT_EQ(recovered->wordCountGoal(), 50000);
    ASSERT_EQ(recovered->items().size(), 3) << "sheet, group and the file found since";
    ASSERT_TRUE(recovered->items()[1].group());
    EXPECT_EQ(recovered->items()[1].group()->children()[0].sheet()->tags(), QStringList{"plot"});
    EXPECT_EQ(recovered->items()[2].sheet()->title(), "Three");
    ASSERT_EQ(recovered->trash().size(), 1);

    EXPECT_EQ(TestFiles::read(keptPath()), damaged);
    const auto rewritten = ProjectManifest::decode(TestFiles::read(path("Novel/project.json")));
    ASSERT_TRUE(rewritten);
    EXPECT_EQ(rewritten->id, project->id());
    EXPECT_EQ(TestFiles::read(path("Novel/.tarnwicket/project.backup.json")), TestFiles::read(path("Novel/project.json")));

    const QStringList lines = log.linesStartingWith("[ProjectStore] ");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "[ProjectStore] manifest decode failed at Novel; attempting recovery");
    EXPECT_EQ(lines[1], "[ProjectStore] Novel: restored from .tarnwicket/project.backup.json; the damaged manifest "
                        "is kept as .tarnwicket/project.damaged-" + stamp() + ".json");
}

TEST_F(RecoveryTest, RebuildsFromTheSheetFilesOnlyWhenNoCopyDecodes)
{
    TestFiles::write(path("Novel/project.json"), damaged);
    TestFiles::write(path("Novel/.tarnwicket/project.backup.json"), "not json either");
    LogCapture log;

    const ProjectPtr rebuilt = load();

    ASSERT_TRUE(rebuilt);
    // The id stood only in the two manifests, and neither can be read now.
    EXPECT_NE(rebuilt->id(), project->id());
    EXPECT_EQ(rebuilt->title(), "Novel") << "the folder's name";
    EXPECT_EQ(rebuilt->statuses(), defaultStatuses());
    EXPECT_EQ(rebuilt->creationDate(), clock.now());
    QStringList titles;
    for (const BinderItem& item : rebuilt->items()) {
        ASSERT_TRUE(item.isSheet());
        titles << item.sheet()->title();
    }
    titles.sort();
    // Cut is back among the items and Two is out of its group, since trash and groups are known
    // only to the manifest.
    EXPECT_EQ(titles, (QStringList{"Cut", "One", "Two"}));
    EXPECT_EQ(rebuilt->sheet(project->allSheets()[0]->id())->fileName(), "One.html") << "ids come from the files";
    EXPECT_TRUE(rebuilt->trash().isEmpty());

    EXPECT_EQ(TestFiles::read(keptPath()), damaged);
    EXPECT_EQ(TestFiles::read(path("Novel/.tarnwicket/project.backup.damaged-" + stamp() + ".json")),
              "not json either");
    EXPECT_TRUE(ProjectManifest::decode(TestFiles::read(path("Novel/project.json"))));
    const QStringList lines = log.linesStartingWith("[ProjectStore] ");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith("[ProjectStore] Novel: no readable backup copy; rebuilt from the sheet files"));
}

TEST_F(RecoveryTest, RecoveringTwiceInOneSecondKeepsBothDamagedFiles)
{
    TestFiles::write(path("Novel/project.json"), damaged);
    load();
    // The first load has put a good manifest back, so this is a second, separate damage. The clock
    // has not moved, the stamped name is taken, and the new file gets the suffix -2.
    TestFiles::write(path("Novel/project.json"), "second damage");
    load();

    EXPECT_EQ(TestFiles::read(keptPath()), damaged);
    EXPECT_EQ(TestFiles::read(path("Novel/.tarnwicket/project.damaged-" + stamp() + "-2.json")),
              "second damage");
}

}  // namespace
