/*
 * Moves files, folders and links to the trash and checks both halves of each entry: the item under
 * files and its .trashinfo record under info. The fixture points XDG_DATA_HOME into a temporary
 * folder, so the home trash starts out absent and the code under test has to create it. Items on
 * another file system go to a .Trash folder at the top of that system instead, which
 * TrashFolder::atTopDirectory sets up. Failed moves must leave the item where it was.
 */
#include "Clock.h"
#include "TestFiles.h"
#include "Trash.h"
#include "TrashFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Points the home trash at a temporary folder for each test.
class TrashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        savedDataHome = qgetenv("XDG_DATA_HOME");
        // qgetenv gives an empty value both for an unset variable and for an empty one, so this
        // flag is what lets TearDown restore the right state.
        hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath("data")));
    }
    void TearDown() override
    {
        if (hadDataHome)
            qputenv("XDG_DATA_HOME", savedDataHome);
        else
            qunsetenv("XDG_DATA_HOME");
    }

    // Paths are relative to the home trash, such as "files/a.html" or "info/a.html.trashinfo".
    QString trashPath(const QString& relative) const { return root.filePath("data/Trash/" + relative); }

    // The fields of a .trashinfo file, checked to have the specified shape.
    static QMap<QString, QString> readInfo(const QString& path)
    {
        const QList<QByteArray> lines = TestFiles::read(path).split('\n');
        // A header and two fields are the least a record may hold.
        EXPECT_GE(lines.size(), 3);
        EXPECT_EQ(lines.value(0), "[Trash Info]");
        QMap<QString, QString> fields;
        for (const QByteArray& line : lines.mid(1)) {
            // Only the first equals sign separates key from value, so a value may contain more of
            // them; a line without a key is skipped.
            const qsizetype equals = line.indexOf('=');
            if (equals > 0)
                fields.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
        }
        return fields;
    }

    QTemporaryDir root;
    QByteArray savedDataHome;
    bool hadDataHome = false;
};

TEST_F(TrashTest, MovesAFileIntoTheHomeTrashAndRecordsWhereItCameFrom)
{
    // A fixed local time makes the deletion date predictable; the record holds local time without
    // a zone.
    const ManualClock clock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9), Qt::LocalTime));
    const ScopedClock useClock(clock);
    const QString original = root.filePath("work/Chapter One é.html");
    TestFiles::write(original, "<p>kept</p>");

    const Trash::Result result = Trash::moveToTrash(original);

    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.trashedPath, trashPath("files/Chapter One é.html"));
    EXPECT_FALSE(QFileInfo::exists(original));
    EXPECT_EQ(TestFiles::read(result.trashedPath), "<p>kept</p>");

    const auto info = readInfo(trashPath("info/Chapter One é.html.trashinfo"));
    // The path is stored as percent-encoded UTF-8 with its slashes kept: a space becomes %20 and é
    // becomes %C3%A9. Decoding it must give back the original path.
    EXPECT_TRUE(info.value("Path").endsWith("/work/Chapter%20One%20%C3%A9.html")) << info.value("Path").toStdString();
    EXPECT_EQ(QUrl::fromPercentEncoding(info.value("Path").toUtf8()), original);
    EXPECT_EQ(info.value("DeletionDate"), "2024-03-05T14:07:09");
}

TEST_F(TrashTest, ItemsOfTheSameNameAreAllKept)
{
    const QStringList originals = {root.filePath("one/a.html"), root.filePath("two/a.html"), root.filePath("three/a.html")};
    // Each file contains its own path, so a mix-up between items of the same name would show in
    // the contents.
    for (const QString& path : originals)
        TestFiles::write(path, path.toUtf8());

    // The number goes before the extension and starts at 2, leaving the first item's name as it
    // was.
    const QStringList expectedNames = {"a.html", "a 2.html", "a 3.html"};
    for (qsizetype i = 0; i < originals.size(); ++i) {
        const Trash::Result result = Trash::moveToTrash(originals[i]);
        ASSERT_TRUE(result.ok()) << result.error.toStdString();
        EXPECT_EQ(result.trashedPath, trashPath("files/" + expectedNames[i]));
        EXPECT_EQ(TestFiles::read(result.trashedPath), originals[i].toUtf8());
        const auto info = readInfo(trashPath("info/" + expectedNames[i] + ".trashinfo"));
        EXPECT_EQ(QUrl::fromPercentEncoding(info.value("Path").toUtf8()), originals[i]);
    }
}

TEST_F(TrashTest, NeverReplacesAnItemLeftInTheTrashWithoutItsInfo)
{
    // An item without a record still occupies its name, so a free name has to be free under files
    // as well as under info.
    TestFiles::write(trashPath("files/a.html"), "left over");
    TestFiles::write(root.filePath("work/a.html"), "new");

    const Trash::Result result = Trash::moveToTrash(root.filePath("work/a.html"));

    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.trashedPath, trashPath("files/a 2.html"));
    EXPECT_EQ(TestFiles::read(trashPath("files/a.html")), "left over");
    // Trying the taken name must not leave a record behind, as it would then describe the wrong
    // item.
    EXPECT_FALSE(QFileInfo::exists(trashPath("info/a.html.trashinfo")));
    EXPECT_TRUE(QFileInfo::exists(trashPath("info/a 2.html.trashinfo")));
}

TEST_F(TrashTest, MovesAFolderWithItsContentsAndALinkAsALink)
{
    TestFiles::write(root.filePath("library/My Novel.v2/project.json"), "{}");
    // The trailing slash must not cost the folder its name, and the dot in "My Novel.v2" is part
    // of that name.
    const Trash::Result folder = Trash::moveToTrash(root.filePath("library/My Novel.v2/"));
    ASSERT_TRUE(folder.ok()) << folder.error.toStdString();
    EXPECT_EQ(folder.trashedPath, trashPath("files/My Novel.v2"));
    EXPECT_EQ(TestFiles::read(trashPath("files/My Novel.v2/project.json")), "{}");

    TestFiles::write(root.filePath("target/keep.txt"), "target");
    ASSERT_TRUE(QDir().mkpath(root.filePath("work")));
    ASSERT_TRUE(QFile::link(root.filePath("target"), root.filePath("work/link")));
    const Trash::Result link = Trash::moveToTrash(root.filePath("work/link"));
    ASSERT_TRUE(link.ok()) << link.error.toStdString();
    // The link itself moves; its target stays where it was with its contents.
    EXPECT_TRUE(QFileInfo(link.trashedPath).isSymLink());
    EXPECT_EQ(TestFiles::read(root.filePath("target/keep.txt")), "target");
}

TEST_F(TrashTest, ReportsATrashThatCannotBeSetUpAndLeavesTheItemInPlace)
{
    // A plain file stands first where the trash folder belongs, then where its info folder
    // belongs.
    for (const QString blocker : {"Trash", "Trash/info"}) {
        SCOPED_TRACE(blocker.toStdString());
        // The blocker of the previous round has to go first: a file named Trash would keep
        // Trash/info from being made.
        QDir(root.filePath("data")).removeRecursively();
        TestFiles::write(root.filePath("data/" + blocker), "not a folder");
        TestFiles::write(root.filePath("work/a.html"), "<p>still here</p>");

        const Trash::Result result = Trash::moveToTrash(root.filePath("work/a.html"));

        EXPECT_FALSE(result.ok());
        // The message must name the path that stands in the way.
        EXPECT_TRUE(result.error.contains(root.filePath("data/" + blocker))) << result.error.toStdString();
        EXPECT_TRUE(result.trashedPath.isEmpty());
        EXPECT_EQ(TestFiles::read(root.filePath("work/a.html")), "<p>still here</p>");
        EXPECT_EQ(TestFiles::read(root.filePath("data/" + blocker)), "not a folder");
    }
}

TEST_F(TrashTest, ReportsAnItemThatDoesNotExist)
{
    // A missing file, an empty path and the root folder are all refused.
    for (const QString& path : {root.filePath("work/missing.html"), QString(), QStringLiteral("/")}) {
        const Trash::Result result = Trash::moveToTrash(path);
        EXPECT_FALSE(result.ok()) << path.toStdString();
        EXPECT_FALSE(result.error.isEmpty());
    }
    // A refused item does not even cause the trash to be set up.
    EXPECT_FALSE(QFileInfo::exists(trashPath("files")));
}

TEST_F(TrashTest, TopDirectoryTrashIsCreatedPrivateAndMustBeOurOwnFolder)
{
    // The folder's name ends in the user's id, so each user of a shared drive has a separate one.
    const QString trash = root.filePath(QStringLiteral(".Trash-%1").arg(::getuid()));

    const TrashFolder::Location created = TrashFolder::atTopDirectory(root.path());
    ASSERT_TRUE(created.ok()) << created.error.toStdString();
    EXPECT_EQ(created.path, trash);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(trash), &info), 0);
    // Nobody but the owner may look into the trash.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(QFileInfo(trash + "/files").isDir());
    EXPECT_TRUE(QFileInfo(trash + "/info").isDir());

    // Someone else's link or folder standing there is not used.
    QDir(trash).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(root.filePath("elsewhere")));
    ASSERT_TRUE(QFile::link(root.filePath("elsewhere"), trash));
    EXPECT_FALSE(TrashFolder::atTopDirectory(root.path()).ok());
    // Nothing may have been created through the link.
    EXPECT_TRUE(QDir(root.filePath("elsewhere")).isEmpty());

    // This removes the link, not the folder it points to, and frees the name for a real folder.
    QFile::remove(trash);
    ASSERT_TRUE(QDir().mkpath(trash));
    // Giving a folder to another user id takes root's privilege, so this step relies on it.
    ASSERT_EQ(::chown(QFile::encodeName(trash), ::getuid() + 4321, ::getgid()), 0);
    EXPECT_FALSE(TrashFolder::atTopDirectory(root.path()).ok());
}

TEST_F(TrashTest, AnItemOnAnotherDriveGoesToTheTrashAtTheTopOfThatDrive)
{
    const QString otherDrive = QStringLiteral("/dev/shm");
    struct stat home {}, other {};
    // Different device numbers prove two file systems; with one only, the home trash would be used
    // and there would be nothing to test.
    if (::stat(QFile::encodeName(root.path()), &home) != 0 || ::stat(QFile::encodeName(otherDrive), &other) != 0
        || home.st_dev == other.st_dev) {
        GTEST_SKIP() << "no second file system to trash on";
    }
    QTemporaryDir away(otherDrive + "/tw-trash-test-XXXXXX");
    ASSERT_TRUE(away.isValid());
    const QString original = away.filePath("a.html");
    TestFiles::write(original, "away");

    const Trash::Result result = Trash::moveToTrash(original);

    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    const QString trash = QStringLiteral("%1/.Trash-%2").arg(otherDrive).arg(::getuid());
    // Only the start is compared, because this trash lies outside the test's folders and may
    // already hold an a.html, which would give the new item a number.
    EXPECT_TRUE(result.trashedPath.startsWith(trash + "/files/"));
    EXPECT_EQ(TestFiles::read(result.trashedPath), "away");
    EXPECT_FALSE(QFileInfo::exists(trashPath("files")));
    const QString infoPath = trash + "/info/" + QFileInfo(result.trashedPath).fileName() + ".trashinfo";
    // Relative to the top of the drive, so it can be mounted elsewhere.
    EXPECT_EQ(readInfo(infoPath).value("Path"), QDir(otherDrive).relativeFilePath(original));

    // The drive's trash outlives both temporary folders, so the item and its record are removed by
    // hand.
    QFile::remove(result.trashedPath);
    QFile::remove(infoPath);
}

}  // namespace
