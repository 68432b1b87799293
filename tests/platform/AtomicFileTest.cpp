/*
 * Exercises a file write that either replaces the whole target or leaves the old one untouched.
 * Each test writes into a fresh temporary folder, then checks the returned result, the bytes on
 * disk and the folder's listing, which would show a temporary left behind. Failures are provoked
 * for real: a file in the place of a folder, a size limit on the process, and symbolic links at
 * the target.
 */
#include "AtomicFile.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(AtomicFile, WritesNewAndReplacesExistingFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.json");
    ASSERT_TRUE(AtomicFile::write(path, "first"));
    ASSERT_TRUE(AtomicFile::write(path, "second"));
    EXPECT_EQ(TestFiles::read(path), "second");
    // Nothing but the target is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.json"});
}

TEST(AtomicFile, FileStandingWhereAFolderMustBeFailsAndReports)
{
    QTemporaryDir dir;
    TestFiles::write(dir.filePath("blocker"), "not a folder");
    // The parent of this target is a regular file, so no folder can be made there. The write must
    // say so and must not clear the blocker away.
    const auto result = AtomicFile::write(dir.filePath("blocker/a.json"), "x");
    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_EQ(TestFiles::read(dir.filePath("blocker")), "not a folder");
}

TEST(AtomicFile, FailedWriteLeavesTheOldFileByteIdentical)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("sheet.html");
    const QByteArray old = "<p>the old text, kept</p>";
    TestFiles::write(path, old);

    // The size limit applies to the whole process, so the failing write runs
    // in a child; SIGXFSZ is ignored so write() fails instead of killing it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child has to leave through _exit. Returning from the test would run the destructor of
    // dir, removing the folder the parent checks next, and would carry on with the remaining tests
    // in a second process.
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit are both 8 bytes, so the 4096 bytes written below cannot fit and the
        // system answers with its "File too large" error.
        rlimit limit{8, 8};
        setrlimit(RLIMIT_FSIZE, &limit);
        const auto result = AtomicFile::write(path, QByteArray(4096, 'n'));
        // The reason is the system's own, never "Unknown error".
        _exit(!result.ok() && result.error.contains("File too large") ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal has no exit status, so this must hold before WEXITSTATUS means
    // anything.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write should have been reported as failed, with the reason";
    EXPECT_EQ(TestFiles::read(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"sheet.html"});
}

TEST(AtomicFile, KeepsTheModeOfTheFileItReplaces)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.txt");
    TestFiles::write(path, "old");
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    // The mode is read back instead of being compared with the two flags set above, because Qt
    // also reports the rights of the current user as flags of their own.
    const QFile::Permissions before = QFile::permissions(path);
    ASSERT_TRUE(AtomicFile::write(path, "new"));
    EXPECT_EQ(QFile::permissions(path), before);
    EXPECT_FALSE(QFile::permissions(path) & QFile::ReadOther);
}

TEST(AtomicFile, NeverWritesThroughASymbolicLink)
{
    QTemporaryDir library;
    QTemporaryDir outside;
    const QString sentinel = outside.filePath("sentinel.txt");
    TestFiles::write(sentinel, "outside");
    const QString fileLink = library.filePath("sheet.html");
    ASSERT_TRUE(QFile::link(sentinel, fileLink));
    // An existence check follows links and says false for this one, so a writer relying on it
    // would create not-yet.txt outside the library.
    const QString dangling = library.filePath("dangling.html");
    ASSERT_TRUE(QFile::link(outside.filePath("not-yet.txt"), dangling));

    for (const QString& link : {fileLink, dangling}) {
        const auto result = AtomicFile::write(link, "inside");
        EXPECT_FALSE(result.ok()) << link.toStdString();
        EXPECT_TRUE(result.error.contains("symbolic link")) << result.error.toStdString();
        EXPECT_TRUE(QFileInfo(link).isSymLink());
    }
    EXPECT_EQ(TestFiles::read(sentinel), "outside");
    EXPECT_FALSE(QFileInfo::exists(outside.filePath("not-yet.txt")));
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"sentinel.txt"});
}

TEST(AtomicFile, TellsItsTemporariesFromTheWritersFiles)
{
    const struct {
        const char* name;
        bool temporary;
    } cases[] = {
        // The writer's own names, however much they look like a temporary
        // some program makes.
        {"Chapter.html.a1B2c3", false}, {"project.json.QWERTY", false}, {"tags.json.x9y8z7", false},
        {"Coming from Scrivener.html.Backup", false}, {"Outline.2024v2", false}, {"ideas.txt.DRAFT1", false},
        {"Draft.html.backup", false},  {"Chapter.html", false},        {".a1B2c3", false},
        {"notes.txt.a1B2c", false},
        {"Chapter.html.partial-4242-9F0C1B2A-3D4E-4F60-8A7B-0C1D2E3F4A5B", true},
        {"project.json.partial-17-9f0c1b2a-3d4e-4f60-8a7b-0c1d2e3f4a5b", true},
        {"Chapter.html.partial", false},
        {"Chapter.html.partial-4242-draft", false},
        {"Chapter.html.partial-draft-9F0C1B2A-3D4E-4F60-8A7B-0C1D2E3F4A5B", false},
    };
    // A temporary's name ends in ".partial-", a number, a hyphen and a UUID in either case. The
    // last three names each lack a part of that: no number and UUID, "draft" for the UUID, "draft"
    // for the number.
    for (const auto& c : cases)
        EXPECT_EQ(AtomicFile::isTemporaryName(c.name), c.temporary) << c.name;
}

// The temporary of a write carries its maker's tag, which is long: beside a
// name near the longest a file system takes, it cuts that name to fit.
TEST(AtomicFile, ItsTemporaryFitsBesideALongName)
{
    QTemporaryDir folder;
    // Each of the 60 accented letters takes two bytes in UTF-8: 120 + 120 + 5 = 245. The tag alone
    // adds more than 40 bytes, which passes the 255 that common file systems allow for one name.
    const QString longName = QString(60, QChar(0x00E9)) + QString(120, u'a') + QStringLiteral(".html");  // 245 bytes
    ASSERT_EQ(longName.toUtf8().size(), 245);
    for (const QString& name : {QStringLiteral("Sheet 2.html"), longName}) {
        const QString target = folder.filePath(name);
        ASSERT_TRUE(AtomicFile::write(target, "first").ok()) << name.toStdString();
        ASSERT_TRUE(AtomicFile::write(target, "second").ok()) << name.toStdString();
        EXPECT_EQ(TestFiles::read(target), "second");
    }
    // Two targets written twice each leave two files, so no temporary stayed behind under a
    // shortened name.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

}  // namespace
