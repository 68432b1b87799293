/*
 * Puts links, hand-made copies and leftover temporaries into a library on disk and checks what
 * ProjectStore::loadWorkspace makes of them. A test builds ordinary projects with makeProject,
 * alters the folder behind the store's back, loads, and then looks at the workspace, the log and
 * the files. Snapshots of bytes or names are taken before the load, since many of the rules are
 * about what a load must not change. The last test forks child processes and relies on POSIX
 * signals and resource limits.
 */
#include "AtomicFile.h"
#include "JsonText.h"
#include "LogCapture.h"
#include "ModelQueries.h"
#include "ProjectStore.h"
#include "SheetFileStore.h"
#include "SheetMeta.h"
#include "StoreTestSupport.h"
#include "TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using StoreTestSupport::modified;

// Every file below a folder with its bytes, to show that nothing changed.
QMap<QString, QByteArray> treeOf(const QString& folder)
{
    QMap<QString, QByteArray> tree;
    // Hidden and system entries are included so that dot folders and dangling links count too.
    // Linked folders are not followed, and empty folders leave no trace in the result.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        tree.insert(QDir(folder).relativeFilePath(file), TestFiles::read(file));
    }
    return tree;
}

class LibraryLinksTest : public LibraryFolderTest {
protected:
    // Gives the outside folder known content, so a load that deletes or rewrites through a link
    // shows up as a difference.
    LibraryLinksTest() { TestFiles::write(outside("sentinel.txt"), "outside the library"); }

    QString outside(const QString& relative) const { return outsideFolder.filePath(relative); }

    QTemporaryDir outsideFolder;
};

TEST_F(LibraryLinksTest, AProjectWhoseFilesOrFoldersAreLinksIsReportedAndNotLoaded)
{
    QDir().mkpath(outside("folder"));
    TestFiles::write(outside("project.json"), "{}");
    const struct {
        const char* entry;
        const char* target;
    } cases[] = {
        {"sheets", "folder"}, {"notes", "folder"}, {"versions", "folder"}, {".tarnwicket", "folder"},
        {"project.json", "project.json"},
    };
    for (const auto& c : cases) {
        // Every link gets a project of its own, so each refusal is seen separately and one cannot
        // hide another.
        const QString folder = QStringLiteral("Linked %1").arg(c.entry);
        makeProject(folder, folder, {"One"});
        const QString entry = path(folder + "/" + c.entry);
        // QFile::link does not replace an existing entry, so whatever makeProject put there has to
        // go first. If nothing is there, the failing remove does no harm.
        if (QFileInfo(entry).isDir())
            QDir(entry).removeRecursively();
        else
            QFile::remove(entry);
        ASSERT_TRUE(QFile::link(outside(c.target), entry)) << c.entry;
    }
    // A project without links shows that refusing the others does not stop the load.
    makeProject("Plain", "Plain", {"One"});
    const auto before = treeOf(outsideFolder.path());
    LogCapture log;

    const WorkspacePtr workspace = ProjectStore::loadWorkspace(root());

    ASSERT_EQ(workspace->projects().size(), 1);
    EXPECT_EQ(workspace->projects()[0]->title(), "Plain");
    const QStringList lines = log.linesStartingWith("[ProjectStore] project not loaded: ");
    // Five cases, so five lines: each linked project is reported once, even though all of them are
    // refused for the same kind of reason.
    EXPECT_EQ(lines.size(), int(std::size(cases))) << log.lines().join('\n').toStdString();
    EXPECT_EQ(treeOf(outsideFolder.path()), before);
}

TEST_F(LibraryLinksTest, AProjectReachedTwiceLoadsOnceAndIsNeverRenumbered)
{
    const ProjectPtr novel = makeProject("Novel", "Novel", {"Opening"});
    ASSERT_TRUE(QFile::link(path("Novel"), path("Novel again")));
    // This link leads from the root back to itself, so a load that followed it would meet the same
    // projects again below it.
    ASSERT_TRUE(QFile::link(root(), path("The root")));
    // The time is kept next to the bytes because a rewrite with equal content would pass the
    // comparison of the trees.
    const QDateTime written = modified(path("Novel/project.json"));
    const auto before = treeOf(path("Novel"));

    // Loading several times catches an id that is changed and saved by one start and becomes
    // visible at the next.
    for (int start = 0; start < 3; ++start) {
        const WorkspacePtr workspace = ProjectStore::loadWorkspace(root());
        ASSERT_EQ(workspace->projects().size(), 1);
        // The project must be known by its real folder and not by the link that also leads there.
        EXPECT_EQ(workspace->projects()[0]->folderURL(), path("Novel"));
        EXPECT_EQ(workspace->projects()[0]->id(), novel->id());
        EXPECT_EQ(workspace->projects()[0]->allSheets()[0]->id(), novel->allSheets()[0]->id());
    }
    EXPECT_EQ(modified(path("Novel/project.json")), written);
    EXPECT_EQ(treeOf(path("Novel")), before);
}

TEST_F(LibraryLinksTest, ALinkedSheetFileIsNeitherTakenInNorStamped)
{
    makeProject("Novel", "Novel", {"Opening"});
    TestFiles::write(outside("stray.html"), "<p>outside</p>");
    ASSERT_TRUE(QFile::link(outside("stray.html"), path("Novel/sheets/stray.html")));
    LogCapture log;

    const WorkspacePtr workspace = ProjectStore::loadWorkspace(root());

    ASSERT_EQ(workspace->projects().size(), 1);
    EXPECT_EQ(workspace->projects()[0]->allSheets().size(), 1);
    // Equal bytes show that no id or other metadata was written into the target through the link.
    EXPECT_EQ(TestFiles::read(outside("stray.html")), "<p>outside</p>");
    EXPECT_EQ(log.linesStartingWith("[ProjectStore] not taken in as a sheet: ").size(), 1);
}

TEST_F(LibraryLinksTest, ASheetFileCopiedIntoAnotherProjectGetsAnIdOfItsOwn)
{
    const ProjectPtr first = makeProject("A", "A", {"Opening"});
    makeProject("B", "B", {"Other"});
    const QUuid original = first->allSheets()[0]->id();
    // The copy brings the metadata of the first file along, so two files now claim the same sheet
    // id.
    ASSERT_TRUE(QFile::copy(path("A/sheets/Opening.html"), path("B/sheets/Opening.html")));

    const WorkspacePtr workspace = ProjectStore::loadWorkspace(root());

    ASSERT_EQ(workspace->projects().size(), 2);
    const ProjectPtr b = workspace->projects()[1];
    ASSERT_EQ(b->allSheets().size(), 2);
    // The manifest of B lists one sheet; the file it does not know is taken in behind it, at index
    // 1.
    const SheetPtr adopted = b->allSheets()[1];
    EXPECT_NE(adopted->id(), original);
    // The new id must be in the file as well as in the model, or the next load would find the old
    // id there again.
    EXPECT_EQ(readMetaID(QString::fromUtf8(TestFiles::read(path("B/sheets/Opening.html")))), adopted->id());
    // Looking up the original id must give one sheet, not one in each project.
    EXPECT_EQ(workspace->sheetsWithIDs({original}).size(), 1);
    EXPECT_EQ(workspace->projects()[0]->allSheets()[0]->id(), original);
}

TEST_F(LibraryLinksTest, AManifestCopiedByHandGetsItsOwnSheetAndGroupIds)
{
    makeProject("A", "A", {"Opening"});
    // The copy's own project id, but the sheet ids of A.
    QByteArray manifest = TestFiles::read(path("A/project.json"));
    // This load supplies the ids as the store knows them; the manifest bytes were read before it.
    const WorkspacePtr first = ProjectStore::loadWorkspace(root());
    const QUuid projectID = first->projects()[0]->id();
    const QUuid sheetID = first->projects()[0]->allSheets()[0]->id();
    // Only the project id is exchanged, as text. With it left alone the two folders would be the
    // same project by id, and the clash of sheet ids would not be what is tested.
    manifest.replace(JsonText::uuidText(projectID).toUtf8(), JsonText::uuidText(QUuid::createUuid()).toUtf8());
    TestFiles::write(path("B/project.json"), manifest);
    QDir().mkpath(path("B/sheets"));
    ASSERT_TRUE(QFile::copy(path("A/sheets/Opening.html"), path("B/sheets/Opening.html")));

    const WorkspacePtr workspace = ProjectStore::loadWorkspace(root());

    ASSERT_EQ(workspace->projects().size(), 2);
    // The project loaded first keeps its id and the later one gives way, so links to the original
    // sheet go on working.
    EXPECT_EQ(workspace->projects()[0]->allSheets()[0]->id(), sheetID);
    const SheetPtr copied = workspace->projects()[1]->allSheets()[0];
    EXPECT_NE(copied->id(), sheetID);
    EXPECT_EQ(readMetaID(QString::fromUtf8(TestFiles::read(path("B/sheets/Opening.html")))), copied->id());
    EXPECT_EQ(workspace->sheetsWithIDs({sheetID}).size(), 1);
}

// Names some programs give their temporaries ("<name>.<six letters or
// digits>") are the writer's own as well: a load keeps them, however old.
TEST_F(LibraryLinksTest, NamesThatOnlyLookLikeTemporariesStayAtLoadWhateverTheirAge)
{
    makeProject("Novel", "Novel", {"Opening"});
    const QStringList kept = {"Novel/sheets/Opening.html.a1B2c3", "Novel/.tarnwicket/project.backup.json.Zz9Yy8",
                              "Novel/sheets/Opening.html.b2C3d4", "Novel/sheets/Draft.html.backup"};
    for (const QString& name : kept)
        TestFiles::write(path(name), "partial");
    const QDateTime twoDaysAgo = QDateTime::currentDateTimeUtc().addDays(-2);
    for (const QString& name : kept) {
        QFile file(path(name));
        // Setting a file time needs an open file, and ReadWrite opens it without cutting off the
        // content.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(twoDaysAgo, QFileDevice::FileModificationTime));
    }

    ProjectStore::loadWorkspace(root());

    for (const QString& name : kept)
        EXPECT_TRUE(QFileInfo::exists(path(name))) << name.toStdString();
}

// A write killed half-way (here by the file-size limit's signal, whose
// default is to end the process) leaves its temporary beside the file. The
// next start removes it at once, as its maker has ended, and nothing of a
// name alike: the writer's own files, a temporary of a maker still running.
TEST_F(LibraryLinksTest, WritesCutOffByAKillAreRemovedAtTheNextStartAndNothingElse)
{
    const ProjectPtr project = makeProject("Novel", "Novel", {"Sheet 2"});
    // The five targets lie in five different folders, so every place has to be cleaned and not
    // just the sheets folder.
    const QList<QString> targets = {path("Novel/sheets/Sheet 2.html"), path("Novel/project.json"),
                                    path("Novel/.tarnwicket/project.backup.json"), path("Novel/notes/Sheet 2.txt"),
                                    path(".tarnwicket/tags.json")};
    QDir().mkpath(path("Novel/notes"));
    QDir().mkpath(path(".tarnwicket"));
    const auto folderOf = [](const QString& file) { return QFileInfo(file).absolutePath(); };
    const auto namesIn = [](const QString& folder) {
        QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        names.sort();
        return names;
    };
    // Names present before the writes are recorded per folder; anything beyond them afterwards was
    // left by a killed child.
    QMap<QString, QStringList> before;
    for (const QString& target : targets)
        before[folderOf(target)] = namesIn(folderOf(target));

    for (const QString& target : targets) {
        const pid_t writer = ::fork();
        if (writer == 0) {
            // The child may write 4096 bytes per file but tries 1 << 20, which is 1,048,576, so
            // the signal arrives in the middle of the write. Core dumps are turned off to keep
            // them out of the folders. Should the write return after all, _exit ends the child
            // without running the parent's tests or exit handlers.
            const rlimit limit{4096, 4096};
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::setrlimit(RLIMIT_CORE, &noCore);
            ::signal(SIGXFSZ, SIG_DFL);
            (void)AtomicFile::write(target, QByteArray(1 << 20, 'x'));
            ::_exit(0);
        }
        int status = 0;
        // Waiting also reaps the child. Until then its process id would still exist, and its
        // temporary could pass for that of a running maker.
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << target.toStdString();
    }
    QStringList leftovers;
    for (auto folder = before.cbegin(); folder != before.cend(); ++folder) {
        for (const QString& name : namesIn(folder.key())) {
            if (!folder.value().contains(name))
                leftovers.append(QDir(folder.key()).filePath(name));
        }
    }
    // One leftover per target: fewer would mean that a write left nothing behind, and the removal
    // below would prove nothing there.
    ASSERT_EQ(leftovers.size(), targets.size()) << leftovers.join(", ").toStdString();
    for (const QString& leftover : std::as_const(leftovers))
        EXPECT_EQ(QFileInfo(leftover).size(), 4096) << leftover.toStdString();

    // Alike, but not left by a write that was cut off.
    const QString uuid = "9F0C1B2A-3D4E-4F60-8A7B-0C1D2E3F4A5B";
    // These names miss in different ways: no process id, no unique part after it, or another
    // suffix altogether. The two with a full name carry the id of this test process, which is
    // still running.
    const QStringList decoys = {
        "Novel/sheets/Sheet 2.html.aB3kQz",
        "Novel/sheets/Sheet 2.html.partial-" + QString::number(QCoreApplication::applicationPid()) + "-" + uuid,
        "Novel/sheets/Sheet 2.html.partial",
        "Novel/sheets/Sheet 2.html.partial-12-draft",
        "Novel/project.json.PrB46E",
        "Novel/notes/Sheet 2.txt.partial-" + QString::number(QCoreApplication::applicationPid()) + "-" + uuid,
    };
    for (const QString& decoy : decoys)
        TestFiles::write(path(decoy), "mine");

    ProjectStore::loadWorkspace(root());

    for (const QString& leftover : std::as_const(leftovers))
        EXPECT_FALSE(QFileInfo::exists(leftover)) << leftover.toStdString();
    for (const QString& decoy : decoys)
        EXPECT_EQ(TestFiles::read(path(decoy)), "mine") << decoy.toStdString();
    // Compares whole folder listings, so a lost original or an extra file is found as well, not
    // just the names checked above.
    for (auto folder = before.cbegin(); folder != before.cend(); ++folder) {
        QStringList expected = folder.value();
        for (const QString& decoy : decoys) {
            if (folderOf(path(decoy)) == folder.key())
                expected.append(QFileInfo(decoy).fileName());
        }
        // namesIn gives sorted names and the decoys were appended at the end, so the list is
        // sorted again before comparing.
        expected.sort();
        EXPECT_EQ(namesIn(folder.key()), expected) << folder.key().toStdString();
    }
}

}  // namespace
