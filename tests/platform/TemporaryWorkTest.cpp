/*
 * Checks the names given to temporary work and the clean-up that relies on them. Each generated
 * name carries the process id of its maker, which makerOf reads back; removeLeftovers uses that
 * id, the modification time and the owner to decide what may go. The tests lay out leftovers
 * beside lookalikes in a temporary folder, run the clean-up and compare both what was removed and
 * what stayed.
 */
#include "TemporaryWork.h"

#include "EndedProcess.h"
#include "ScopedEnvironment.h"
#include "TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString someUuid = QStringLiteral("9F0C1B2A-3D4E-4F60-8A7B-0C1D2E3F4A5B");

// Dates a file or folder (never what a link points to) `days` back.
void age(const QString& path, int days)
{
    // UTIME_OMIT leaves the access time alone; only the modification time moves, so 2 days puts it
    // 172800 seconds before now.
    const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - days * 24 * 60 * 60, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

QStringList entriesOf(const QString& folder)
{
    // Hidden is needed because staging names begin with a dot. System also lists links whose
    // target is gone.
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

TEST(TemporaryWork, EveryNameItGivesSaysWhoMadeIt)
{
    QTemporaryDir temporary;
    // Temporary folders are made under TMPDIR, so this keeps them inside a folder that the test
    // removes.
    const ScopedEnvironment tmpdir("TMPDIR", temporary.path());
    const qint64 self = QCoreApplication::applicationPid();
    for (const TemporaryWork::Kind kind : {TemporaryWork::Kind::Backup, TemporaryWork::Kind::Restore,
                                           TemporaryWork::Kind::ScrivenerImport, TemporaryWork::Kind::WordConversion}) {
        const TemporaryWork::Folder made = TemporaryWork::makeTemporaryFolder(kind);
        ASSERT_TRUE(made.error.isEmpty()) << made.error.toStdString();
        EXPECT_EQ(QFileInfo(made.path).absolutePath(), QFileInfo(temporary.path()).absoluteFilePath());
        struct stat status {};
        ASSERT_EQ(::lstat(QFile::encodeName(made.path).constData(), &status), 0);
        // Only the owner may enter, since the folder can hold a copy of a writer's work.
        EXPECT_EQ(status.st_mode & 0777, 0700u);
        EXPECT_EQ(TemporaryWork::makerOf(QFileInfo(made.path).fileName()), self) << made.path.toStdString();
    }
    // Staging happens in the destination's own parent folder, under a hidden name.
    const QString staging = TemporaryWork::stagingPath("/library/My Novel");
    EXPECT_EQ(QFileInfo(staging).absolutePath(), "/library");
    EXPECT_TRUE(QFileInfo(staging).fileName().startsWith(".My Novel.partial-"));
    EXPECT_EQ(TemporaryWork::makerOf(QFileInfo(staging).fileName()), self);
    const QString partial = TemporaryWork::partialPath("/backups/N/N 2025-05-01 14.30.zip");
    // An archive still being written must not end in zip, or it could pass for a finished backup.
    EXPECT_NE(QFileInfo(partial).suffix().toLower(), "zip");
    EXPECT_EQ(TemporaryWork::makerOf(QFileInfo(partial).fileName()), self);
    // Two calls for the same destination must differ, so that two writers never share a staging
    // folder.
    EXPECT_NE(TemporaryWork::stagingPath("/library/A"), TemporaryWork::stagingPath("/library/A"));

    // A number is the maker's process id, 0 means our name without a known maker, and nothing
    // means that the name is not ours and must be left alone.
    const struct {
        QString name;
        std::optional<qint64> maker;
    } names[] = {
        {"Tarnwicket Backup 4242-" + someUuid, 4242},
        {".Novel.partial-17-" + someUuid.toLower(), 17},
        // Made before makers were named: the maker is not known.
        {"Tarnwicket Backup " + someUuid, 0},
        {"Tarnwicket Restore " + someUuid, 0},
        {"ScrivenerImport-" + someUuid, 0},
        {".Novel.partial-" + someUuid.toLower(), 0},
        // Anyone else's, a writer's folder "Tarnwicket-Drafts" among them.
        {"Tarnwicket-a1B2c3", std::nullopt},
        {"Tarnwicket-Drafts", std::nullopt},
        {"Tarnwicket Backup notes", std::nullopt},
        {"Tarnwicket Backups 4242-" + someUuid, std::nullopt},
        {"Tarnwicket Backup 4242-" + someUuid + ".zip", std::nullopt},
        {"Novel 2025-05-01 14.30.zip.partial", std::nullopt},
        {"film.mkv.partial", std::nullopt},
        {"download.partial-3", std::nullopt},
        {".partial-4242-" + someUuid, std::nullopt},
        {"Tarnwicket", std::nullopt},
        {"Tarnwicket-notes", std::nullopt},
    };
    for (const auto& [name, maker] : names)
        EXPECT_EQ(TemporaryWork::makerOf(name), maker) << name.toStdString();
}

TEST(TemporaryWork, OnlyWorkLeftByEndedMakersOrUntouchedForADayIsRemoved)
{
    QTemporaryDir root;
    QTemporaryDir outside;
    // One id belongs to a process that has already ended, the other to this test, which is surely
    // running.
    const QString ended = QString::number(endedProcessID());
    const QString running = QString::number(QCoreApplication::applicationPid());
    const auto path = [&](const QString& name) { return QDir(root.path()).filePath(name); };

    const QString endedCopy = "Tarnwicket Backup " + ended + "-" + someUuid;
    TestFiles::write(path(endedCopy + "/Novel/sheets/deep/er/Scene.html"), "<p>x</p>");
    TestFiles::write(path(endedCopy + "/Novel/.tarnwicket/project.backup.json"), "{}");
    const QString endedPartial = "Novel 2025-05-01 14.30.zip.partial-" + ended + "-" + someUuid;
    TestFiles::write(path(endedPartial), "PK");
    const QString endedStaging = ".Novel.partial-" + ended + "-" + someUuid;
    TestFiles::write(path(endedStaging + "/project.json"), "{}");
    const QString runningCopy = "Tarnwicket Restore " + running + "-" + someUuid;
    TestFiles::write(path(runningCopy + "/project.json"), "{}");
    const QString runningButOld = ".Old.partial-" + running + "-" + someUuid;
    TestFiles::write(path(runningButOld + "/project.json"), "{}");
    // Ageing comes after the write, because creating a file inside a folder renews the folder's
    // modification time.
    age(path(runningButOld), 2);
    // With no maker to ask about, age alone decides: this fresh one stays, and the one aged two
    // days below goes.
    const QString unnamedYoung = "Tarnwicket Backup " + someUuid;
    TestFiles::write(path(unnamedYoung + "/a.txt"), "a");
    const QString unnamedOld = "ScrivenerImport-" + someUuid;
    TestFiles::write(path(unnamedOld + "/a.txt"), "a");
    age(path(unnamedOld), 2);
    // The writer's own things, however alike, and a link named as a leftover.
    TestFiles::write(path("Tarnwicket Notes/ideas.txt"), "mine");
    TestFiles::write(path("draft.zip.partial"), "mine");
    age(path("draft.zip.partial"), 30);
    TestFiles::write(QDir(outside.path()).filePath("precious.txt"), "keep");
    // The lower-case UUID keeps this name apart from endedCopy. The maker has ended, so only its
    // being a link spares it.
    const QString link = "Tarnwicket Backup " + ended + "-" + someUuid.toLower();
    ASSERT_TRUE(QFile::link(outside.path(), path(link)));

    QStringList removed = TemporaryWork::removeLeftovers(root.path());
    // Both lists are sorted, so the test does not depend on the order of removal.
    removed.sort();
    QStringList expected = {path(endedCopy), path(endedPartial), path(endedStaging), path(runningButOld),
                            path(unnamedOld)};
    expected.sort();
    EXPECT_EQ(removed, expected);
    QStringList left = {runningCopy, unnamedYoung, "Tarnwicket Notes", "draft.zip.partial", link};
    left.sort();
    EXPECT_EQ(entriesOf(root.path()), left);
    // The link's target must keep its contents too.
    EXPECT_EQ(TestFiles::read(QDir(outside.path()).filePath("precious.txt")), "keep");
}

TEST(TemporaryWork, AnotherUsersLeftoversAreNotTouched)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make a file of another user";
    QTemporaryDir root;
    const QString theirs = QDir(root.path()).filePath("Tarnwicket Backup 1-" + someUuid);
    TestFiles::write(theirs + "/a.txt", "theirs");
    // Two days is old enough for removal whatever the maker's state, so only the owner can keep
    // this folder in place.
    age(theirs, 2);
    // Only the folder changes hands, after it is filled and dated; chown does not alter the
    // modification time.
    ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
    EXPECT_TRUE(TemporaryWork::removeLeftovers(root.path()).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(theirs + "/a.txt"));
}

}  // namespace
