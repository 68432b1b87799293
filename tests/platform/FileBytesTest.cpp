#include "FileBytes.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Failure = FileBytes::Failure;

// Reads on another thread; a read still waiting after a few seconds fails
// the test, and a writer end opened and closed on the pipe lets it go.
FileBytes::Loaded loadWithin(const QString& path, const QString& pipe = {}, qint64 limit = FileBytes::documentLimit)
{
    auto loading = std::async(std::launch::async, [&] { return FileBytes::load(path, limit); });
    if (loading.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
        ADD_FAILURE() << path.toStdString() << " is still being read after 5 s";
        if (!pipe.isEmpty())
            ::close(::open(QFile::encodeName(pipe).constData(), O_RDWR));
    }
    return loading.get();
}

}  // namespace

TEST(FileBytes, ReadsAWholeFileAndNothingElse)
{
    QTemporaryDir dir;
    const QByteArray bytes("\x00\xFFtext", 6);
    TestFiles::write(dir.filePath("a.bin"), bytes);
    QDir(dir.path()).mkdir("folder");

    EXPECT_EQ(FileBytes::read(dir.filePath("a.bin")), bytes);
    EXPECT_FALSE(FileBytes::read(dir.filePath("folder")).has_value());
    EXPECT_FALSE(FileBytes::read(dir.filePath("missing")).has_value());
}

// A device or a pipe never ends, or never begins: only regular files are
// read, and none past the limit.
TEST(FileBytes, TakesOnlyRegularFilesWithinTheLimit)
{
    QTemporaryDir dir;
    TestFiles::write(dir.filePath("ten.txt"), "0123456789");
    TestFiles::write(dir.filePath("empty.txt"), "");
    QDir(dir.path()).mkdir("folder");
    const QString pipe = dir.filePath("pipe.md");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    struct Case {
        const char* name;
        QString path;
        qint64 limit;
        std::optional<QByteArray> bytes;
        Failure failure;
    };
    const Case cases[] = {
        {"a file at the limit", dir.filePath("ten.txt"), 10, "0123456789", Failure::unreadable},
        {"an empty file", dir.filePath("empty.txt"), 10, "", Failure::unreadable},
        {"a file past the limit", dir.filePath("ten.txt"), 9, std::nullopt, Failure::tooLarge},
        {"a folder", dir.filePath("folder"), 10, std::nullopt, Failure::notARegularFile},
        {"a pipe no one writes to", pipe, 10, std::nullopt, Failure::notARegularFile},
        {"an endless device", "/dev/zero", FileBytes::documentLimit, std::nullopt, Failure::notARegularFile},
        {"an empty device", "/dev/null", FileBytes::documentLimit, std::nullopt, Failure::notARegularFile},
        {"nothing there", dir.filePath("missing"), 10, std::nullopt, Failure::unreadable},
    };
    for (const Case& c : cases) {
        const FileBytes::Loaded loaded = loadWithin(c.path, pipe, c.limit);
        EXPECT_EQ(loaded.bytes, c.bytes) << c.name;
        if (!c.bytes) {
            EXPECT_EQ(loaded.failure, c.failure) << c.name;
        }
    }
}

// The size found on opening is only a first guess: /proc files say 0 and
// hold more.
TEST(FileBytes, ReadsPastTheSizeTheFileGaveOnOpening)
{
    const std::optional<QByteArray> status = FileBytes::read(QStringLiteral("/proc/self/status"));
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->contains("Name:"));
    EXPECT_EQ(FileBytes::load(QStringLiteral("/proc/self/status"), 8).failure, Failure::tooLarge);
}
