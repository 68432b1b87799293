/*
 * Renames projects and moves them to the Trash on real folders, then checks the returned error,
 * the project in memory and the files on disk. The fixture puts one sheet file in the project's
 * folder, and the tests look for its text afterwards to learn whether the folder moved whole or
 * stayed whole. Failures are provoked by the layout of the folders instead of by permissions,
 * since those wouldn't stop root.
 */
#include "FileNames.h"
#include "LibraryFixture.h"
#include "ProjectOperations.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class ProjectOperationsTest : public LibraryFixture {
protected:
    ProjectOperationsTest()
    {
        // The member initialiser of novel runs before this body, so its folder is already known
        // here. The sheet is written straight to disk and isn't added to the binder.
        TestFiles::write(QDir(novel->folderURL()).filePath(QStringLiteral("sheets/One.html")), "<p>one</p>");
    }

    QString trashPath(const QString& relative) const
    {
        // Trashed items land in the "files" folder below this one, under the name their folder
        // had, as in "files/Novel".
        return temporary.filePath(QStringLiteral("data/Trash/") + relative);
    }

    ProjectPtr novel = addProject(u"Novel"_qs);
};

TEST_F(ProjectOperationsTest, RenamingMovesTheFolderToAFreeNameMadeFromTheTitle)
{
    // Occupies the folder name "Taken", so the rename to that title below has to settle for "Taken
    // 2".
    addProject(u"Taken"_qs);
    // Too long for a file name: the folder takes the cut name, which a second
    // rename to the same title must count as unchanged.
    const QString longTitle = QString(300, u'L');
    const QString cutName = ProjectStore::fileNameBase(longTitle, u"Untitled Project"_qs);
    // The rows run in order on one project, each starting from the folder the row before left. In
    // "A: Tale" the colon becomes a space, which gives two spaces in a row. "/:*?" leaves nothing
    // usable, so the fallback name is taken. The last row gets plain "Novel" back because that
    // folder name came free.
    const struct {
        QString title;
        QString folder;
    } cases[] = {
        {u"Novel"_qs, u"Novel"_qs},
        {u"Taken"_qs, u"Taken 2"_qs},
        {u"A: Tale"_qs, u"A  Tale"_qs},
        {u"/:*?"_qs, u"Untitled Project"_qs},
        {longTitle, cutName},
        {longTitle, cutName},
        {u"Novel"_qs, u"Novel"_qs},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.title.toStdString());
        // Without this step a date left by the row before would also equal clock.now(), and a
        // missing update would go unnoticed.
        clock.advanceSeconds(60);
        const ProjectOperationResult result = renameProject(*novel, *workspace, test.title);

        EXPECT_TRUE(result.ok()) << result.error.toStdString();
        EXPECT_EQ(novel->folderURL(), path(test.folder));
        EXPECT_EQ(novel->title(), test.title);
        EXPECT_EQ(novel->lastModifiedDate(), clock.now());
        EXPECT_EQ(TestFiles::read(path(test.folder + u"/sheets/One.html"_qs)), "<p>one</p>");
        EXPECT_TRUE(takeSave(novel));
    }
    // Seven renames leave just these two folders, so each one moved the folder and none copied it.
    EXPECT_EQ(QDir(root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), (QStringList{u"Novel"_qs, u"Taken"_qs}));
}

TEST_F(ProjectOperationsTest, AFailedMoveKeepsTheFolderAndStillRetitles)
{
    // A library folder inside the project's own folder: no folder can be
    // moved into itself, whatever the permissions (tests run as root).
    workspace->setRootURL(QDir(novel->folderURL()).filePath(QStringLiteral("inner library")));
    QDir().mkpath(workspace->rootURL());
    const QString folder = novel->folderURL();

    const ProjectOperationResult result = renameProject(*novel, *workspace, u"Renamed"_qs);

    // Only the start is compared, because the reason after the colon comes from the failed move.
    EXPECT_TRUE(result.error.startsWith(u"Couldn't rename the project folder “Novel” to “Renamed”: "_qs))
        << result.error.toStdString();
    EXPECT_EQ(novel->folderURL(), folder);
    EXPECT_EQ(novel->title(), u"Renamed"_qs);
    // The new title reaches the manifest in the old folder, not just the object in memory.
    EXPECT_TRUE(TestFiles::read(QDir(folder).filePath(QStringLiteral("project.json"))).contains("\"Renamed\""));
    EXPECT_EQ(TestFiles::read(QDir(folder).filePath(QStringLiteral("sheets/One.html"))), "<p>one</p>");
    EXPECT_FALSE(QFileInfo::exists(QDir(workspace->rootURL()).filePath(QStringLiteral("Renamed"))));
}

TEST_F(ProjectOperationsTest, TrashingMovesTheWholeFolderAndTakesTheProjectOutOfTheLibrary)
{
    const ProjectPtr kept = addProject(u"Kept"_qs);

    const ProjectOperationResult result = moveProjectToTrash(*novel, *workspace);

    EXPECT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(workspace->projects(), QList<ProjectPtr>{kept});
    EXPECT_FALSE(QFileInfo::exists(novel->folderURL()));
    EXPECT_EQ(TestFiles::read(trashPath(u"files/Novel/sheets/One.html"_qs)), "<p>one</p>");
    EXPECT_FALSE(QFileInfo::exists(trashPath(u"files/Novel/project.json"_qs)));
}

TEST_F(ProjectOperationsTest, AProjectTheTrashRefusesIsKeptWholeAndInTheLibrary)
{
    // A file where the home Trash folder must be.
    TestFiles::write(temporary.filePath(QStringLiteral("data/Trash")), "not a folder");

    const ProjectOperationResult result = moveProjectToTrash(*novel, *workspace);

    EXPECT_TRUE(result.error.startsWith(u"Couldn't move “Novel” to the Trash: "_qs)) << result.error.toStdString();
    // A reason has to follow the colon; the fixed words alone would pass the check above.
    EXPECT_GT(result.error.size(), u"Couldn't move “Novel” to the Trash: "_qs.size());
    EXPECT_EQ(workspace->projects(), QList<ProjectPtr>{novel});
    EXPECT_EQ(TestFiles::read(QDir(novel->folderURL()).filePath(QStringLiteral("sheets/One.html"))), "<p>one</p>");
}

TEST_F(ProjectOperationsTest, AProjectWhoseFolderIsGoneLeavesTheLibrary)
{
    // With no folder left to move, trashing counts as a success and still drops the project from
    // the list.
    QDir(novel->folderURL()).removeRecursively();

    EXPECT_TRUE(moveProjectToTrash(*novel, *workspace).ok());
    EXPECT_TRUE(workspace->projects().isEmpty());
}

}  // namespace
