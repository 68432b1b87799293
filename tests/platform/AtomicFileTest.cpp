#include "AtomicFile.h"
#include "TestFiles.h"

#include <QDir>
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
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{8, 8};
        setrlimit(RLIMIT_FSIZE, &limit);
        const auto result = AtomicFile::write(path, QByteArray(4096, 'n'));
        _exit(result.ok() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write should have been reported as failed";
    EXPECT_EQ(TestFiles::read(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"sheet.html"});
}

}  // namespace
