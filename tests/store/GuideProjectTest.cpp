/*
 * Runs ensureStarterProjects against libraries in a temporary folder and checks what it creates,
 * rewrites, moves or leaves alone. Most update tests take the same path: currentGuide() fills the
 * in-memory workspace, the test bends that guide into an older state, saveAsPreviousVersion() puts
 * it on disk with a lower stored version, and a fresh reload() is handed to ensureStarterProjects.
 * The outcome is then compared with the GuideContent table. The tests share the fixture's user
 * defaults, workspace and clock; the clock moves when a test advances it, so dates can be compared
 * exactly.
 */
#include "GuideContent.h"
#include "GuideProject.h"
#include "LogCapture.h"
#include "ProjectCreation.h"
#include "ProjectStore.h"
#include "SheetFileStore.h"
#include "SheetMeta.h"
#include "StoreTestSupport.h"
#include "TestFiles.h"
#include "UserDefaults.h"
#include "WordCounter.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using DocumentActions::ensureStarterProjects;

// An empty library root, the clock standing still and the user defaults in a
// file of their own.
class GuideProjectTest : public LibraryFolderTest {
protected:
    GuideProjectTest()
    {
        QDir().mkpath(root());
        UserDefaults::setStandard(&defaults);
    }
    // The destructor body runs before the members are destroyed, so the standard defaults stop
    // pointing at this object while it still exists.
    ~GuideProjectTest() override { UserDefaults::setStandard(nullptr); }

    // The library as the next start finds it.
    WorkspacePtr reload() const { return ProjectStore::loadWorkspace(root()); }

    // Empty while no version has been stored, which is different from any stored number.
    std::optional<qint64> guideVersion() const { return defaults.integerValue(DocumentActions::guideVersionKey); }

    static QStringList tableTitles()
    {
        // Kept in table order, because the tests expect the guide's binder to follow that order.
        QStringList titles;
        for (const GuideContent::Sheet& entry : GuideContent::sheets())
            titles.append(entry.title);
        return titles;
    }

    static const GuideContent::Sheet& entryTitled(const QString& title)
    {
        for (const GuideContent::Sheet& entry : GuideContent::sheets()) {
            if (entry.title == title)
                return entry;
        }
        // A title outside the table ends the whole test program, so callers need no check and no
        // return follows the loop.
        qFatal("no guide sheet %s", qPrintable(title));
    }

    // Lists of titles as one text, so that a failure shows them.
    static std::string names(const QStringList& titles) { return titles.join(u" | ").toStdString(); }

    // Looks at the top level only: a group adds its own title and none of its children, so a sheet
    // inside a group does not show up here.
    static std::string titles(const QList<BinderItem>& items)
    {
        QStringList found;
        for (const BinderItem& item : items)
            found.append(item.isSheet() ? item.sheet()->title() : item.group()->title());
        return names(found);
    }

    // Gives the first match in the project's sheet order, so with two sheets of one title the
    // later one is not reachable this way. Null means no match.
    static SheetPtr sheetTitled(const ProjectDoc& project, const QString& title)
    {
        for (const SheetPtr& sheet : project.allSheets()) {
            if (sheet->title() == title)
                return sheet;
        }
        return nullptr;
    }

    static QString fileText(const SheetRef& sheet, const ProjectDoc& project)
    {
        return QString::fromUtf8(TestFiles::read(sheetFileURL(sheet, project)));
    }

    // The sheet holds the body and synopsis of the current guide entry.
    static void expectCurrent(const SheetRef& sheet, const ProjectDoc& project)
    {
        // The entry is looked up by the sheet's title, so a sheet still under an old title would
        // stop the run here.
        const GuideContent::Sheet& entry = entryTitled(sheet.title());
        const QString file = fileText(sheet, project);
        // The file holds metadata beside the body. The metadata is stripped to compare the body
        // alone, and the synopsis is then checked both in the file and in the model.
        EXPECT_EQ(stripMetaTags(file), entry.html) << qPrintable(sheet.title());
        EXPECT_EQ(readMetaSynopsis(file), entry.synopsis);
        EXPECT_EQ(sheet.synopsis(), entry.synopsis);
        EXPECT_EQ(sheet.wordCount(), countWordsInHTML(entry.html));
    }

    // The guide as it stands in a library that is already up to date.
    ProjectPtr currentGuide()
    {
        ensureStarterProjects(*workspace);
        // Tests bind a plain reference to the project returned here. It stays valid because the
        // workspace member goes on holding the project.
        return workspace->projects().first();
    }

    // Saves the guide and marks the library as written by the guide before.
    void saveAsPreviousVersion(ProjectDoc& guide)
    {
        ProjectStore::saveManifest(guide);
        // Any stored number below the current one would do to make the guide outdated. With the 16
        // that the tests expect after an update, this stores 15.
        defaults.setValue(DocumentActions::guideVersionKey, GuideContent::version - 1);
        // An hour passes so that sheets written by the update get dates that differ from those of
        // the first writing.
        clock.advanceSeconds(3600);
    }

    // A sheet of the guide with text of its own, written by an older guide
    // (pristine: both dates one instant) or edited later by the writer.
    SheetPtr addOwnSheet(ProjectDoc& guide, const QString& title, const QString& html, qint64 editedAfterMs = 0)
    {
        // The new sheet belongs to no binder until appendItem below; without that step the saved
        // manifest would not list it.
        const SheetPtr sheet = ProjectStore::newSheetFile(guide, title);
        EXPECT_TRUE(writeSheetFiles(*sheet, guide, html, {}));
        // Set after the files are written, so that the gap between the two dates is exactly the
        // one asked for: 0 leaves the sheet pristine, 2000 makes it count as edited.
        sheet->setLastModifiedDate(sheet->creationDate().addMSecs(editedAfterMs));
        guide.appendItem(BinderItem(sheet));
        return sheet;
    }

    UserDefaults defaults{temporary.filePath(u"user-defaults.json"_qs)};
    WorkspacePtr workspace = Workspace::create(root());
};

TEST_F(GuideProjectTest, AnEmptyLibraryReceivesTheGuideAndAFirstProject)
{
    ensureStarterProjects(*workspace);

    ASSERT_EQ(workspace->projects().size(), 2);
    // The guide comes first and the writer's own project second, and the order is checked again
    // after a reload.
    const ProjectDoc& guide = *workspace->projects()[0];
    EXPECT_EQ(guide.title(), u"Getting Started"_qs);
    EXPECT_EQ(guide.projectDescription(), u"Your guide to Tarnwicket"_qs);
    EXPECT_EQ(guide.iconName(), u"books.vertical"_qs);
    EXPECT_EQ(guide.colorName(), std::nullopt);
    EXPECT_TRUE(guide.isReadOnlyGuide());
    EXPECT_EQ(titles(guide.items()), names(tableTitles()));
    for (const SheetPtr& sheet : guide.allSheets()) {
        expectCurrent(*sheet, guide);
        EXPECT_GT(sheet->wordCount(), 0);
        // Exact equality works because the clock stands still between the creation and this check.
        EXPECT_EQ(sheet->creationDate(), clock.now());
        EXPECT_EQ(sheet->lastModifiedDate(), clock.now());
        // The sidecar has to exist even though it is empty, so presence and content are checked
        // separately.
        EXPECT_TRUE(QFileInfo(sheetSidecarURL(*sheet, guide)).isFile());
        EXPECT_EQ(TestFiles::read(sheetSidecarURL(*sheet, guide)), "");
    }

    const ProjectDoc& first = *workspace->projects()[1];
    EXPECT_EQ(first.title(), u"My First Project"_qs);
    EXPECT_FALSE(first.isGuide());
    ASSERT_EQ(titles(first.items()), names(QStringList{u"Untitled"_qs}));
    const SheetRef& untitled = *first.allSheets().first();
    EXPECT_EQ(untitled.synopsis(), u""_qs);
    EXPECT_EQ(untitled.status(), std::nullopt);
    EXPECT_EQ(stripMetaTags(fileText(untitled, first)), u""_qs);
    // The number is written out here and in other tests instead of being taken from GuideContent,
    // so a new guide version means changing these expectations too.
    EXPECT_EQ(guideVersion(), 16);

    // The checks above look mostly at the model in memory. Loading again shows that the same
    // binder, read-only mark and synopsis reached the disk.
    const WorkspacePtr loaded = reload();
    ASSERT_EQ(loaded->projects().size(), 2);
    EXPECT_TRUE(loaded->projects()[0]->isReadOnlyGuide());
    EXPECT_EQ(titles(loaded->projects()[0]->items()), names(tableTitles()));
    EXPECT_EQ(loaded->projects()[0]->allSheets()[3]->synopsis(), GuideContent::sheets()[3].synopsis);
    EXPECT_EQ(titles(loaded->projects()[1]->items()), names(QStringList{u"Untitled"_qs}));
}

TEST_F(GuideProjectTest, ALibraryWithProjectsAndNoGuideIsOnlyMarkedUpToDate)
{
    // Covers a key that was never stored and one that already holds 16. Both rounds must end with
    // 16 and no guide.
    for (const std::optional<qint64> stored : {std::optional<qint64>(), std::optional<qint64>(16)}) {
        SCOPED_TRACE(stored ? "up to date" : "never written");
        if (stored)
            defaults.setValue(DocumentActions::guideVersionKey, *stored);
        else
            defaults.remove(DocumentActions::guideVersionKey);
        makeProject(u"Novel"_qs, u"Novel"_qs, {u"One"_qs});
        // Taken before the load, so equal bytes afterwards show that neither the load nor the call
        // rewrote the manifest.
        const QByteArray manifest = TestFiles::read(path(u"Novel/project.json"_qs));

        const WorkspacePtr library = reload();
        ensureStarterProjects(*library);

        EXPECT_EQ(library->projects().size(), 1);
        EXPECT_EQ(TestFiles::read(path(u"Novel/project.json"_qs)), manifest);
        // Lists the folders on disk as well, since a guide folder could be made without its
        // project appearing in the workspace.
        EXPECT_EQ(QDir(root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{u"Novel"_qs});
        EXPECT_EQ(guideVersion(), 16);
    }
}

TEST_F(GuideProjectTest, AnUpToDateGuideIsLeftAlone)
{
    ProjectDoc& guide = *currentGuide();
    // A second sheet titled like a guide sheet gives an update something to rearrange, so a run
    // that ignored the stored version would be noticed.
    addOwnSheet(guide, u"Status"_qs, u"<p>Another sheet of that title.</p>"_qs);
    ProjectStore::saveManifest(guide);
    const QByteArray manifest = TestFiles::read(path(u"Getting Started/project.json"_qs));
    // Without this step a rewrite could store the same dates and yield the same bytes, and the
    // comparison would miss it.
    clock.advanceSeconds(60);

    ensureStarterProjects(*reload());
    EXPECT_EQ(TestFiles::read(path(u"Getting Started/project.json"_qs)), manifest);
}

TEST_F(GuideProjectTest, AnOlderGuideGetsTheCurrentTextWhereTheWriterLeftItAlone)
{
    ProjectDoc& guide = *currentGuide();
    // Edited by the writer two seconds after the guide wrote it: kept.
    const SheetPtr edited = sheetTitled(guide, u"Status"_qs);
    // The text is replaced first and the dates are set afterwards. It is the distance between the
    // dates, not the differing text, that marks a sheet as the writer's.
    ASSERT_TRUE(writeSheetFiles(*edited, guide, u"<p>My own steps.</p>"_qs, {}));
    edited->setSynopsis(u"Mine"_qs);
    // Together with the 1.9 seconds below this pins the limit from both sides: a gap of 2000 ms
    // keeps the sheet, one of 1900 ms lets it be rewritten.
    edited->setLastModifiedDate(edited->creationDate().addSecs(2));
    // Written by the older guide 1.9 seconds apart: still its own text.
    const SheetPtr older = sheetTitled(guide, u"The Binder"_qs);
    ASSERT_TRUE(writeSheetFiles(*older, guide, u"<p>The old binder text.</p>"_qs, {}));
    older->setSynopsis(u"Old"_qs);
    older->setLastModifiedDate(older->creationDate().addMSecs(1900));
    // Gone from the older guide: made again.
    const SheetPtr gone = sheetTitled(guide, u"Index Cards"_qs);
    guide.removeItem(gone->id());
    // The file has to go as well as the binder item, because a load takes in sheet files that the
    // manifest does not list.
    QFile::remove(sheetFileURL(*gone, guide));
    // Under its old title: renamed, then rewritten.
    const SheetPtr legacy = sheetTitled(guide, u"Versions & Goals"_qs);
    renameSheet(*legacy, guide, u"Snapshots & Goals"_qs);
    ASSERT_TRUE(writeSheetFiles(*legacy, guide, u"<p>Snapshots.</p>"_qs, {}));
    // The writer's own sheet at the top, and the guide's sheets out of order.
    const SheetPtr mine = ProjectStore::newSheetFile(guide, u"My Notes"_qs);
    // The own sheet goes in front and the guide's sheets are reversed, so a correct result cannot
    // come from leaving the order as it was.
    QList<BinderItem> items = guide.items();
    std::reverse(items.begin(), items.end());
    guide.setItems(QList<BinderItem>{BinderItem(mine)} + items);
    saveAsPreviousVersion(guide);

    const WorkspacePtr library = reload();
    ensureStarterProjects(*library);

    ASSERT_EQ(library->projects().size(), 2);
    const ProjectDoc& updated = *library->projects()[0];
    // The guide's sheets return to table order and the writer's sheet, first before the update,
    // ends up behind them.
    EXPECT_EQ(titles(updated.items()), names(tableTitles() + QStringList{u"My Notes"_qs}));
    EXPECT_EQ(stripMetaTags(fileText(*sheetTitled(updated, u"Status"_qs), updated)), u"<p>My own steps.</p>"_qs);
    EXPECT_EQ(sheetTitled(updated, u"Status"_qs)->synopsis(), u"Mine"_qs);
    // One sheet for each way to the current text: rewritten, made again, renamed, and never
    // touched since the first writing. All four take the time of the update for both dates.
    for (const QString& title : {u"The Binder"_qs, u"Index Cards"_qs, u"Versions & Goals"_qs, u"Welcome to Tarnwicket"_qs}) {
        const SheetPtr sheet = sheetTitled(updated, title);
        ASSERT_TRUE(sheet) << qPrintable(title);
        expectCurrent(*sheet, updated);
        EXPECT_EQ(sheet->creationDate(), clock.now());
        EXPECT_EQ(sheet->lastModifiedDate(), clock.now());
    }
    const SheetPtr renamed = sheetTitled(updated, u"Versions & Goals"_qs);
    // The same id shows that the old sheet was renamed; a removed and newly made sheet would have
    // another one.
    EXPECT_EQ(renamed->id(), legacy->id());
    EXPECT_EQ(renamed->fileName(), u"Versions & Goals.html"_qs);
    EXPECT_FALSE(QFileInfo::exists(path(u"Getting Started/sheets/Snapshots & Goals.html"_qs)));
    EXPECT_EQ(guideVersion(), 16);
    EXPECT_EQ(titles(reload()->projects()[0]->items()), titles(updated.items())) << "saved";
}

TEST_F(GuideProjectTest, ASheetUnderAnOldTitleKeepsItWhenTheNewTitleIsTakenOrTheWriterChangedIt)
{
    struct Case {
        const char* name;
        bool newTitleTaken;
        qint64 editedAfterMs;
    };
    // Each case has one obstacle to the rename. In the first the old sheet is pristine but its new
    // title is in use; in the second the title is free but the dates lie 2000 ms apart.
    for (const Case& test : {Case{"new title taken", true, 0}, Case{"changed by the writer", false, 2000}}) {
        SCOPED_TRACE(test.name);
        QDir(root()).removeRecursively();
        QDir().mkpath(root());
        // The previous workspace still holds the projects of the round before, and a library with
        // projects is not given a new guide. The stored version stays at 16 from the first round,
        // yet the empty library must receive the guide.
        workspace = Workspace::create(root());
        ProjectDoc& guide = *currentGuide();
        // Frees the new title, so that the edit date is the only thing left to prevent the rename.
        if (!test.newTitleTaken) {
            const SheetPtr current = sheetTitled(guide, u"Versions & Goals"_qs);
            guide.removeItem(current->id());
            QFile::remove(sheetFileURL(*current, guide));
        }
        addOwnSheet(guide, u"Snapshots & Goals"_qs, u"<p>Snapshots.</p>"_qs, test.editedAfterMs);
        saveAsPreviousVersion(guide);

        const WorkspacePtr library = reload();
        ensureStarterProjects(*library);

        const ProjectDoc& updated = *library->projects()[0];
        // Both cases end alike: the old sheet follows the table's sheets, and the new title is
        // present either because it was there or because it was made again.
        EXPECT_EQ(titles(updated.items()), names(tableTitles() + QStringList{u"Snapshots & Goals"_qs}));
        const SheetPtr old = sheetTitled(updated, u"Snapshots & Goals"_qs);
        EXPECT_EQ(old->fileName(), u"Snapshots & Goals.html"_qs);
        EXPECT_EQ(stripMetaTags(fileText(*old, updated)), u"<p>Snapshots.</p>"_qs);
        expectCurrent(*sheetTitled(updated, u"Versions & Goals"_qs), updated);
    }
}

TEST_F(GuideProjectTest, AGuideFromBeforeTheReadOnlyMarkIsFoundByItsIconAndDescription)
{
    const ProjectPtr old = makeProject(u"Getting Started"_qs, u"Getting Started"_qs, {u"Welcome to Tarnwicket"_qs});
    old->setIconName(u"books.vertical"_qs);
    old->setProjectDescription(u"Your guide to Tarnwicket"_qs);
    ProjectStore::saveManifest(*old);
    // Shares the icon but not the description, so matching on the icon alone would wrongly turn
    // this project into a guide.
    const ProjectPtr lookalike = makeProject(u"Shelf"_qs, u"A Shelf"_qs, {u"Status"_qs});
    lookalike->setIconName(u"books.vertical"_qs);
    lookalike->setProjectDescription(u"My reading list"_qs);
    ProjectStore::saveManifest(*lookalike);
    const QByteArray lookalikeManifest = TestFiles::read(path(u"Shelf/project.json"_qs));

    const WorkspacePtr library = reload();
    ensureStarterProjects(*library);

    // The guide is second here, behind the project titled "A Shelf", so it cannot be taken with
    // first().
    const ProjectDoc& guide = *library->projects()[1];
    EXPECT_EQ(guide.title(), u"Getting Started"_qs);
    EXPECT_TRUE(guide.isReadOnlyGuide());
    EXPECT_EQ(titles(guide.items()), names(tableTitles()));
    expectCurrent(*sheetTitled(guide, u"Welcome to Tarnwicket"_qs), guide);
    EXPECT_EQ(TestFiles::read(path(u"Shelf/project.json"_qs)), lookalikeManifest);
}

TEST_F(GuideProjectTest, AGuideSheetFoundInAGroupMovesToItsPlaceAndIsHeldOnce)
{
    ProjectDoc& guide = *currentGuide();
    const SheetPtr status = sheetTitled(guide, u"Status"_qs);
    // Taken out of the top level before it goes into the group, so the saved guide holds the sheet
    // in one place only.
    guide.removeItem(status->id());
    guide.appendItem(BinderItem(GroupRef::create({.id = QUuid::createUuid(),
                                                  .title = u"Extras"_qs,
                                                  .children = {BinderItem(status)},
                                                  .creationDate = clock.now(),
                                                  .lastModifiedDate = clock.now()})));
    saveAsPreviousVersion(guide);

    const WorkspacePtr library = reload();
    ensureStarterProjects(*library);

    const ProjectDoc& updated = *library->projects()[0];
    EXPECT_EQ(titles(updated.items()), names(tableTitles() + QStringList{u"Extras"_qs}));
    // The titles above cover the top level only. The total count also rules out a second copy left
    // inside the group, whose emptiness is checked next.
    EXPECT_EQ(updated.allSheets().size(), GuideContent::sheets().size());
    EXPECT_TRUE(updated.allGroups().first()->children().isEmpty());
}

TEST_F(GuideProjectTest, AFolderInTheWayGivesTheGuideTheNextFreeName)
{
    // An empty folder without a manifest is no project, so the library still counts as empty while
    // the name is already taken on disk.
    QDir().mkpath(path(u"Getting Started"_qs));

    ensureStarterProjects(*workspace);

    const ProjectDoc& guide = *workspace->projects().first();
    EXPECT_EQ(guide.title(), u"Getting Started 2"_qs);
    EXPECT_EQ(QFileInfo(guide.folderURL()).fileName(), u"Getting Started 2"_qs);
    EXPECT_TRUE(guide.isReadOnlyGuide());
    // The folder that was in the way must not have been filled or used for the guide.
    EXPECT_TRUE(QDir(path(u"Getting Started"_qs)).isEmpty());
}

TEST_F(GuideProjectTest, ALibraryThatCannotBeWrittenIsLoggedAndLeftAsItWas)
{
    QDir(root()).removeRecursively();
    // A plain file where the root folder should be makes it impossible to create any project
    // folder below it.
    TestFiles::write(root(), "not a folder");
    LogCapture log;

    ensureStarterProjects(*workspace);

    EXPECT_TRUE(workspace->projects().isEmpty());
    // One line for each of the two starter projects: failing on the guide does not stop the
    // attempt at the first project.
    EXPECT_EQ(log.linesStartingWith(u"[ProjectStore] starter project not created: "_qs).size(), 2);
    // No version may be stored after a failure, or the library would be marked up to date without
    // having a guide.
    EXPECT_EQ(guideVersion(), std::nullopt);
}

}  // namespace
