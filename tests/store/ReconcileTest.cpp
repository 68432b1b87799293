/*
 * Checks how loading a library brings the manifest into line with the files found in the sheets
 * folder. The fixture starts with a project on disk that has two sheets, One and Two; a test
 * changes files, loads, and then looks at the binder, the files and whether the manifest was
 * saved. Sheets whose file is gone are marked missing or take over a file carrying their id, and
 * files no sheet knows become new sheets. To find out whether a load wrote the manifest, settle()
 * must come after the last change and before that load.
 */
#include "JsonText.h"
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

using StoreTestSupport::backdate;
using StoreTestSupport::modified;

class ReconcileTest : public LibraryFolderTest {
protected:
    // The state before loading, kept so that tests can compare ids and dates with what load()
    // returns.
    ProjectPtr project = makeProject("Novel", "Novel", {"One", "Two"});
    // Must be the time that backdate gives a file, because manifestWritten() takes any other time
    // for a write.
    const QDateTime longAgo{QDate(2001, 1, 1), QTime(0, 0), Qt::UTC};

    // Loads the library and gives its only project.
    ProjectPtr load()
    {
        const WorkspacePtr workspace = ProjectStore::loadWorkspace(root());
        // An ASSERT can't stand in a function that returns a value. For an empty list, value(0)
        // below gives a null pointer where at(0) would read past the end.
        EXPECT_EQ(workspace->projects().size(), 1);
        return workspace->projects().value(0);
    }
    QString sheetPath(const QString& name) const { return path("Novel/sheets/" + name); }
    static QString textOf(const QString& file) { return QString::fromUtf8(TestFiles::read(file)); }
    // Means something only after settle(): without it the manifest has its ordinary recent time
    // and this is true even if the load wrote nothing.
    bool manifestWritten() const { return modified(path("Novel/project.json")) != longAgo; }
    void settle() { backdate(path("Novel/project.json")); }
    // A file that names a sheet by its meta block.
    void writeFileOf(const QString& name, const SheetRef& sheet, const QString& body)
    {
        // The id and title come from the sheet and the file name from the argument, so the two can
        // disagree on purpose.
        TestFiles::write(sheetPath(name), embedMetaBlock(body, sheet).toUtf8());
    }
};

TEST_F(ReconcileTest, WritesNothingWhenEveryFileIsThereAndNoneIsUnknown)
{
    // None of these four may count as an unknown sheet: another extension, a name with a leading
    // dot, a JSON file beside a sheet, and a folder whose name ends in ".html".
    TestFiles::write(sheetPath("notes.txt"), "not a sheet");
    TestFiles::write(sheetPath(".hidden.html"), "<p>hidden</p>");
    TestFiles::write(sheetPath("One.tiptap.json"), "{}");
    QDir().mkpath(sheetPath("Folder.html"));
    settle();

    const ProjectPtr loaded = load();

    EXPECT_FALSE(manifestWritten());
    EXPECT_EQ(loaded->lastModifiedDate(), project->lastModifiedDate());
    EXPECT_EQ(loaded->allSheets().size(), 2);
    EXPECT_FALSE(loaded->allSheets()[0]->isMissing());
}

TEST_F(ReconcileTest, MarksASheetWithoutItsFileMissingAndSaves)
{
    QFile::remove(sheetPath("Two.html"));
    settle();
    // Moves the time on, so that a modification date set by the load can be told from the one the
    // project was made with.
    clock.advanceSeconds(5);

    const ProjectPtr loaded = load();

    EXPECT_FALSE(loaded->allSheets()[0]->isMissing());
    EXPECT_TRUE(loaded->allSheets()[1]->isMissing());
    EXPECT_TRUE(manifestWritten());
    EXPECT_EQ(loaded->lastModifiedDate(), clock.now());
    EXPECT_EQ(loaded->allSheets().size(), 2) << "a missing sheet stays in the binder";
}

TEST_F(ReconcileTest, AnUnknownFileBecomesATopLevelSheetWithAMetaBlock)
{
    // The extension counts in any case, and the file keeps its spelling, while the title drops the
    // extension.
    TestFiles::write(sheetPath("Extra.HTML"), "<p>three little words</p>");
    QDir().mkpath(sheetPath("Folder.html"));

    const ProjectPtr loaded = load();

    ASSERT_EQ(loaded->items().size(), 3);
    const SheetPtr extra = loaded->items()[2].sheet();
    ASSERT_TRUE(extra);
    EXPECT_EQ(extra->title(), "Extra");
    EXPECT_EQ(extra->fileName(), "Extra.HTML");
    EXPECT_EQ(extra->wordCount(), 3);
    EXPECT_EQ(extra->creationDate(), clock.now());
    const QString text = textOf(sheetPath("Extra.HTML"));
    EXPECT_EQ(readMetaID(text), extra->id());
    EXPECT_EQ(readMetaTitle(text), "Extra");
    // The meta block goes in front, and the body that was there stays as it was.
    EXPECT_TRUE(text.endsWith("<p>three little words</p>"));
    // Reads the manifest back from disk, since the new sheet must be saved and not only be in the
    // loaded project.
    const auto saved = ProjectManifest::decode(TestFiles::read(path("Novel/project.json")));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->items.size(), 3);
}

TEST_F(ReconcileTest, ASheetOfAGroupPutInTheTrashByHandComesBackFromItsFile)
{
    // The group and its sheet are dropped on reading, so the sheet's file is
    // one the binder does not know.
    auto manifest = ProjectManifest::decode(TestFiles::read(path("Novel/project.json")));
    ASSERT_TRUE(manifest);
    ProjectManifest::Node::Stored sheet{.id = QUuid::createUuid(), .title = "Three", .file = "sheets/Three.html"};
    ProjectManifest::Node::Stored group{.type = ProjectManifest::Node::NodeType::group, .id = QUuid::createUuid(),
                                        .title = "Old part", .children = {ProjectManifest::Node(sheet)}};
    manifest->trash.append(ProjectManifest::Node(group));
    // Written straight to the file so that the trash holds a group, as if edited by hand.
    TestFiles::write(path("Novel/project.json"), manifest->encode());
    TestFiles::write(sheetPath("Three.html"), "<p>three</p>");

    const ProjectPtr loaded = load();

    ASSERT_EQ(loaded->items().size(), 3);
    // The sheet returns at the top level, after One and Two, and no longer inside its old group or
    // the trash.
    EXPECT_EQ(loaded->items()[2].sheet()->fileName(), "Three.html");
    EXPECT_TRUE(loaded->trash().isEmpty());
}

TEST_F(ReconcileTest, AnUnknownFileKeepsTheIdentityItsMetaBlockCarries)
{
    const SheetPtr stranger = StoreTestSupport::makeSheet("Stranger", "unused.html");
    stranger->setSynopsis("Who?");
    // Writes a status that is present but empty, which is a different input from a file with no
    // status at all.
    stranger->setStatus(QString());
    writeFileOf("arrived.html", *stranger, "<p>hi</p>");

    const ProjectPtr loaded = load();

    const SheetPtr arrived = loaded->items().last().sheet();
    EXPECT_EQ(arrived->id(), stranger->id());
    EXPECT_EQ(arrived->title(), "Stranger");
    EXPECT_EQ(arrived->synopsis(), "Who?");
    EXPECT_EQ(arrived->status(), std::nullopt) << "an empty status meta gives none";
}

TEST_F(ReconcileTest, AMissingTrashedSheetAdoptsTheFileThatCarriesItsId)
{
    const SheetPtr trashed = StoreTestSupport::makeSheet("Cut scene", "Cut scene.html");
    // No file is made under the name "Cut scene.html", so the trashed sheet is missing when the
    // project is loaded and free to take over another file.
    project->appendToTrash(trashed);
    ProjectStore::saveManifest(*project);
    writeFileOf("Cut scene renamed.html", *trashed, "<p>back</p>");

    const ProjectPtr loaded = load();

    ASSERT_EQ(loaded->trash().size(), 1);
    EXPECT_EQ(loaded->trash()[0]->fileName(), "Cut scene renamed.html");
    EXPECT_FALSE(loaded->trash()[0]->isMissing());
    // Trashed sheets are not part of allSheets(), so the count of two shows that the file was not
    // added to the binder as well.
    EXPECT_EQ(loaded->allSheets().size(), 2);
}

TEST_F(ReconcileTest, ACopyOfAPresentSheetFileBecomesASheetOfItsOwn)
{
    const SheetPtr one = project->allSheets()[0];
    // The copy also carries the id of One. As One still has its own file, the copy can't be that
    // sheet and gets a new id, which is written into its meta block.
    QFile::copy(sheetPath("One.html"), sheetPath("One copy.html"));

    const ProjectPtr loaded = load();

    ASSERT_EQ(loaded->allSheets().size(), 3);
    EXPECT_EQ(loaded->allSheets()[0]->fileName(), "One.html") << "the sheet keeps its own file";
    const SheetPtr copy = loaded->allSheets()[2];
    EXPECT_EQ(copy->fileName(), "One copy.html");
    EXPECT_NE(copy->id(), one->id());
    // The title comes from the meta block, not from the file name "One copy".
    EXPECT_EQ(copy->title(), "One");
    EXPECT_EQ(readMetaID(textOf(sheetPath("One copy.html"))), copy->id());
    EXPECT_EQ(readMetaID(textOf(sheetPath("One.html"))), one->id());

    // Nothing flips at the next start.
    settle();
    // This second load must find both ids settled on disk. Had the new id been kept in the
    // manifest alone, the two files would still claim the same sheet.
    const ProjectPtr again = load();
    EXPECT_FALSE(manifestWritten());
    EXPECT_EQ(again->allSheets()[0]->fileName(), "One.html");
    EXPECT_EQ(again->allSheets()[2]->id(), copy->id());
}

TEST_F(ReconcileTest, AMissingSheetAdoptsOneFileAndFurtherCopiesBecomeSheets)
{
    const SheetPtr two = project->allSheets()[1];
    QFile::rename(sheetPath("Two.html"), sheetPath("Two a.html"));
    // Both files now carry the id of Two, whose own file is gone. "Two a.html" is expected to
    // become its file, and "Two b.html" then counts as a copy of a present sheet.
    QFile::copy(sheetPath("Two a.html"), sheetPath("Two b.html"));

    const ProjectPtr loaded = load();

    ASSERT_EQ(loaded->allSheets().size(), 3);
    EXPECT_EQ(loaded->allSheets()[1]->fileName(), "Two a.html");
    EXPECT_FALSE(loaded->allSheets()[1]->isMissing());
    const SheetPtr second = loaded->allSheets()[2];
    EXPECT_EQ(second->fileName(), "Two b.html");
    EXPECT_NE(second->id(), two->id());
    EXPECT_EQ(readMetaID(textOf(sheetPath("Two b.html"))), second->id());
}

TEST_F(ReconcileTest, TwoUnknownFilesWithOneIdBecomeTwoSheets)
{
    const SheetPtr stranger = StoreTestSupport::makeSheet("Stranger", "unused.html");
    writeFileOf("a.html", *stranger, "<p>a</p>");
    writeFileOf("b.html", *stranger, "<p>b</p>");

    const ProjectPtr loaded = load();

    ASSERT_EQ(loaded->allSheets().size(), 4);
    // No known sheet has this id, so the first file may keep it; the second gets a new one, which
    // is also written into the file.
    EXPECT_EQ(loaded->allSheets()[2]->id(), stranger->id());
    EXPECT_NE(loaded->allSheets()[3]->id(), stranger->id());
    EXPECT_EQ(readMetaID(textOf(sheetPath("b.html"))), loaded->allSheets()[3]->id());
}

TEST_F(ReconcileTest, AFileNamedLikeAKnownSheetIsNeverOpened)
{
    const SheetPtr other = StoreTestSupport::makeSheet("Other", "x.html");
    // The name still belongs to One, but the meta block inside now names another sheet.
    writeFileOf("One.html", *other, "<p>replaced</p>");
    settle();

    const ProjectPtr loaded = load();

    EXPECT_FALSE(manifestWritten());
    EXPECT_EQ(loaded->allSheets()[0]->title(), "One");
    // The file name decides for a known sheet, so the foreign id is neither taken over nor
    // corrected in the file.
    EXPECT_EQ(readMetaID(textOf(sheetPath("One.html"))), other->id());
}

TEST_F(ReconcileTest, AnUnknownFileThatIsNotUtf8KeepsItsBytes)
{
    // The byte 0xE9 followed by a space is not valid UTF-8. Text decoded from it and written back
    // would not give the same bytes, so the file gets no meta block and its words count as 0.
    const QByteArray latin1 = "<p>Caf\xE9 au lait</p>";
    TestFiles::write(sheetPath("Menu.html"), latin1);

    const ProjectPtr loaded = load();

    const SheetPtr menu = loaded->items().last().sheet();
    EXPECT_EQ(menu->title(), "Menu");
    EXPECT_EQ(menu->wordCount(), 0);
    EXPECT_EQ(TestFiles::read(sheetPath("Menu.html")), latin1);
}

TEST_F(ReconcileTest, RefreshesTheNotedSheets)
{
    const SheetPtr one = project->allSheets()[0];
    // A sheet's note is found by the sheet's id in its file name. "project.txt" names no sheet and
    // must not add anything to the set.
    TestFiles::write(path("Novel/notes/" + JsonText::uuidText(one->id()) + ".txt"), "note");
    TestFiles::write(path("Novel/notes/project.txt"), "project note");

    EXPECT_EQ(load()->notedSheetIDs(), QSet<QUuid>{one->id()});
}

}  // namespace
