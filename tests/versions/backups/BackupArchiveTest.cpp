/*
 * Checks how backups are named, dated, written, listed and cleaned up, working on real files in
 * the fixture's library, backups and tmp folders. Most tests build a small project, pass it to
 * zipProject and then judge the outcome from outside, through unzip, python3, ZipReader or the raw
 * bytes of the archive. Tests of failures also look at what is left in the folders, since a backup
 * that fails must leave neither an archive nor a working file. The per-project folders come from
 * projectBackupFolder, whose marker file ties a folder to a project for listing and clean-up.
 */
#include "BackupArchive.h"
#include "BackupTestSupport.h"
#include "BackupsFolder.h"
#include "EndedProcess.h"
#include "ExternalTool.h"
#include "ScopedTimeZone.h"
#include "TestFiles.h"
#include "ZipReader.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <QRandomGenerator>

#include <atomic>
#include <thread>

#include <sys/stat.h>

using namespace Backups;
using BackupTestSupport::entryNames;
using BackupTestSupport::setModified;

namespace {

// The result depends on the time zone in force at the call, which the fixture below sets.
QDateTime local(int year, int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime);
}

// The MS-DOS time and date of an entry, from its central-directory record.
QPair<quint16, quint16> entryTime(const QByteArray& archive, const QString& name)
{
    const QByteArray wanted = name.toUtf8();
    // Finds each record by its signature and steps 4 bytes past a hit that does not match. The
    // fixed part of a record is 46 bytes long, with the time at 12, the date at 14 and the name's
    // length at 28; the name follows it directly. Comparing the whole name picks the right record.
    for (qsizetype at = archive.indexOf("PK\x01\x02"); at >= 0; at = archive.indexOf("PK\x01\x02", at + 4)) {
        const auto* record = reinterpret_cast<const uchar*>(archive.constData() + at);
        const quint16 nameLength = qFromLittleEndian<quint16>(record + 28);
        if (archive.mid(at + 46, nameLength) == wanted)
            return {qFromLittleEndian<quint16>(record + 12), qFromLittleEndian<quint16>(record + 14)};
    }
    // Months and days count from 1 in this format, so a zero date cannot equal an expected one and
    // a missing entry fails the test.
    return {0, 0};
}

// What this process (every thread of it) has read and written through the
// system, from the kernel's count: bytes (copies between files included) and
// calls.
struct ProcessIo {
    qint64 bytesRead = 0;
    qint64 bytesWritten = 0;
    qint64 writeCalls = 0;

    // The counts are totals since the process began, so only the difference between two calls says
    // anything about the work done in between.
    static ProcessIo now()
    {
        QFile file("/proc/self/io");
        ProcessIo io;
        if (!file.open(QIODevice::ReadOnly))
            return io;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> field = line.split(':');
            // Text after the last newline is empty and splits into one field, not two, so it is
            // passed over here.
            if (field.size() != 2)
                continue;
            const qint64 value = field[1].trimmed().toLongLong();
            if (field[0] == "rchar")
                io.bytesRead = value;
            else if (field[0] == "wchar")
                io.bytesWritten = value;
            else if (field[0] == "syscw")
                io.writeCalls = value;
        }
        return io;
    }
};

qint64 folderBytes(const QString& folder)
{
    qint64 bytes = 0;
    // Without Hidden the contents of .tarnwicket would be left out, and the limit on bytes read
    // that is built on this sum would be too low.
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        bytes += QFileInfo(files.next()).size();
    return bytes;
}

}  // namespace

// Paris is ahead of UTC all year, by one hour in winter and two in summer, so a mix-up of local
// and UTC time changes a result instead of going unnoticed.
class BackupArchiveTest : public BackupFixture {
protected:
    ScopedTimeZone zone{"Europe/Paris"};
};

TEST_F(BackupArchiveTest, NamesTakeMinutesThenSecondsThenACounter)
{
    const QDateTime when = local(2025, 5, 1, 14, 30, 5);
    QDir().mkpath(backups);
    const QStringList expected = {"My Novel 2025-05-01 14.30.zip", "My Novel 2025-05-01 14.30.05.zip",
                                  "My Novel 2025-05-01 14.30.05 2.zip", "My Novel 2025-05-01 14.30.05 3.zip"};
    // Each pass takes the name it was just offered, which forces the next call on to the following
    // form. The check has to come before the write, or the name would already be in use.
    for (const QString& name : expected) {
        EXPECT_EQ(backupArchiveName("My Novel", when, backups), name);
        TestFiles::write(QDir(backups).filePath(name), "zip");
    }
    // The time of the name is local wall-clock time, whatever the time's own zone.
    EXPECT_EQ(backupArchiveName("Title?", when.toUTC(), backups), "Title- 2025-05-01 14.30.zip");
}

TEST_F(BackupArchiveTest, DatesAreReadFromTheLastDateInTheName)
{
    // The title carries a date of its own, and the later one in the name has to win.
    EXPECT_EQ(backupDate("/b/Diary 2020-01-01 10.00 2025-05-01 14.30.zip"), local(2025, 5, 1, 14, 30));
    // The 2 after the seconds is the counter that keeps names apart, not part of the time.
    EXPECT_EQ(backupDate("/b/My Novel 2025-05-01 14.30.05 2.zip"), local(2025, 5, 1, 14, 30, 5));
    // Month 13 gives no date at all rather than one rolled over into the next year.
    EXPECT_EQ(backupDate("/b/My Novel 2025-13-01 14.30.zip"), std::nullopt);
    EXPECT_EQ(backupDate("/b/My Novel.zip"), std::nullopt);
    EXPECT_EQ(backupDate("/b/My Novel 2025-05-01 14.30.zip.partial"), local(2025, 5, 1, 14, 30));
}

TEST_F(BackupArchiveTest, TheArchiveHoldsTheProjectFolderAndTheLibraryTags)
{
    REQUIRE_TOOL("unzip");
    REQUIRE_TOOL("python3");
    // The accents and the curly apostrophe make the tools below read entry names that are not
    // plain ASCII.
    const QString project = makeProject("Élodie’s Book");
    TestFiles::write(project + "/sheets/Café été.html", "<p>Crème.</p>");
    const QDateTime sheetTime = local(2024, 3, 9, 8, 7, 6);
    setModified(project + "/sheets/Café été.html", sheetTime);
    TestFiles::write(library + "/.tarnwicket/tags.json", "{\"colors\":{\"red\":\"red\"},\"formatVersion\":1}");
    QDir().mkpath(backups);

    const QDateTime now = local(2025, 5, 1, 14, 30, 5);
    const ArchiveResult result = zipProject(project, library + "/.tarnwicket/tags.json", "A.zip", backups, now);
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(result.archive, backups + "/A.zip");
    EXPECT_EQ(entryNames(backups), QStringList{"A.zip"});
    // The archive is dated with the time handed in, not with the moment it was written.
    EXPECT_EQ(QFileInfo(result.archive).lastModified(), now);
    EXPECT_EQ(entryNames(path("tmp")), QStringList{});

    // Two independent readers test the archive, so a mistake shared by the writer and ZipReader
    // would still show.
    EXPECT_TRUE(ExternalTool::run("unzip", {"-t", result.archive}).ok());
    EXPECT_TRUE(ExternalTool::run("python3", {"-m", "zipfile", "-t", result.archive}).ok());
    // Prints one name per line; entries for folders end in a slash, which is how the empty ones
    // can be checked too.
    const QStringList listed = QString::fromUtf8(ExternalTool::run("unzip", {"-Z1", result.archive}).out).split('\n', Qt::SkipEmptyParts);
    for (const char* name : {"Élodie’s Book/", "Élodie’s Book/project.json", "Élodie’s Book/sheets/",
                                "Élodie’s Book/sheets/Café été.html", "Élodie’s Book/notes/", "Élodie’s Book/versions/",
                                "Élodie’s Book/.tarnwicket/", "Élodie’s Book/.tarnwicket/library-tags.json"})
        EXPECT_TRUE(listed.contains(name)) << qPrintable(name);
    // With everything under one top folder, unpacking yields a single project folder.
    for (const QString& name : listed)
        EXPECT_TRUE(name.startsWith("Élodie’s Book/")) << qPrintable(name);

    const QByteArray bytes = TestFiles::read(result.archive);
    const auto zip = ZipReader::fromData(bytes);
    ASSERT_TRUE(zip);
    // Method 8 is deflate, so the sheet was compressed and not merely stored.
    EXPECT_EQ(zip->entries().value("Élodie’s Book/sheets/Café été.html").method, 8);
    EXPECT_EQ(zip->data("Élodie’s Book/.tarnwicket/library-tags.json"), TestFiles::read(library + "/.tarnwicket/tags.json"));
    const auto [time, date] = entryTime(bytes, "Élodie’s Book/sheets/Café été.html");
    // The year counts from 1980 and sits above four bits of month and five of day: 44 * 512 + 3 *
    // 32 + 9 = 22633.
    EXPECT_EQ(date, ((2024 - 1980) << 9) | (3 << 5) | 9);
    // Seconds are kept in steps of two, so 08:07:06 ends in 3: 8 * 2048 + 7 * 32 + 3 = 16611. The
    // hour is local; in UTC it would be 7.
    EXPECT_EQ(time, (8 << 11) | (7 << 5) | 3);
}

// The work of a backup is reading the project once and writing its archive:
// nothing is copied first, and only the manifest, read last, may be read
// twice. The archive leaves in large writes.
TEST_F(BackupArchiveTest, EachFileIsReadOnceAndTheArchiveIsWrittenInLargeWrites)
{
    REQUIRE_TOOL("unzip");
    const QString project = makeProject("Counted");
    // A fixed seed gives the same text on every run.
    QRandomGenerator random(7);
    const QList<QByteArray> words = {"river", "north", "ash", "remembered", "father", "quiet", "sky", "said"};
    // Adds whole words until the size is reached, so a text may run a few bytes over. That is why
    // the project's size is measured on disk below and not worked out from these numbers.
    const auto text = [&](qsizetype size) {
        QByteArray text;
        while (text.size() < size)
            text += words[random.bounded(words.size())] + ' ';
        return text;
    };
    for (int version = 0; version < 300; ++version)
        TestFiles::write(project + QStringLiteral("/versions/%1/2025-01-01 10.00.00.html").arg(version), text(16 * 1024));
    for (int sheet = 0; sheet < 100; ++sheet) {
        TestFiles::write(project + QStringLiteral("/sheets/Scene %1.html").arg(sheet), text(4 * 1024));
        TestFiles::write(project + QStringLiteral("/sheets/Scene %1.tiptap.json").arg(sheet), text(6 * 1024));
    }
    const qint64 projectBytes = folderBytes(project);
    const qint64 manifestBytes = QFileInfo(project + "/project.json").size();
    QDir().mkpath(backups);

    const ProcessIo before = ProcessIo::now();
    const ArchiveResult result = zipProject(project, {}, "Counted.zip", backups, QDateTime::currentDateTime());
    // Taken before unzip is started, so that reading the tool's output is not charged to the
    // backup.
    const ProcessIo after = ProcessIo::now();
    ASSERT_EQ(result.error, "");
    EXPECT_TRUE(ExternalTool::run("unzip", {"-tq", result.archive}).ok());

    const qint64 archiveBytes = QFileInfo(result.archive).size();
    // Leaves room for small reads and writes beside the content itself. The project holds about
    // 5,800 KiB, 4,800 of them versions, so reading the versions a second time would go far past
    // these 64 KiB.
    const qint64 slack = 64 * 1024;
    EXPECT_LT(after.bytesRead - before.bytesRead, projectBytes + manifestBytes + slack)
        << "the project holds " << projectBytes << " bytes";
    EXPECT_LT(after.bytesWritten - before.bytesWritten, archiveBytes + slack)
        << "the archive holds " << archiveBytes << " bytes";
    // The project has 500 files in its versions and sheets alone, so even one write call per file
    // would break this limit.
    EXPECT_LT(after.writeCalls - before.writeCalls, 64) << "for " << 300 << " versions";
}

// Files read straight from the project keep their modes and dates; a pipe
// found there is passed over without waiting for a writer.
TEST_F(BackupArchiveTest, ProjectFilesKeepTheirModesAndDatesAndPipesArePassedOver)
{
    REQUIRE_TOOL("unzip");
    const QString project = makeProject("Modes");
    const QString script = project + "/notes/run.sh";
    TestFiles::write(script, "#!/bin/sh\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QDateTime noteTime = local(2024, 3, 9, 8, 7, 6);
    setModified(script, noteTime);
    // Opening a pipe for reading normally blocks until someone opens it for writing. Nothing here
    // does, so a backup that opened it that way would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(project + "/versions/pipe").constData(), 0644), 0);
    QDir().mkpath(backups);

    const ArchiveResult result = zipProject(project, {}, "Modes.zip", backups, QDateTime::currentDateTime());
    ASSERT_EQ(result.error, "");
    const QString listing = QString::fromUtf8(ExternalTool::run("unzip", {"-Zl", result.archive}).out);
    const QStringList lines = listing.split('\n');
    // The space before the path ties the match to the whole name in the last column of the
    // listing.
    const auto scriptLine = std::find_if(lines.begin(), lines.end(), [](const QString& line) {
        return line.endsWith(" Modes/notes/run.sh");
    });
    ASSERT_NE(scriptLine, lines.end()) << qPrintable(listing);
    EXPECT_TRUE(scriptLine->startsWith("-rwx------")) << qPrintable(*scriptLine);
    EXPECT_FALSE(listing.contains("pipe")) << qPrintable(listing);
    const auto [time, date] = entryTime(TestFiles::read(result.archive), "Modes/notes/run.sh");
    EXPECT_EQ(date, ((2024 - 1980) << 9) | (3 << 5) | 9);
    EXPECT_EQ(time, (8 << 11) | (7 << 5) | 3);
}

TEST_F(BackupArchiveTest, WithoutLibraryTagsTheArchiveHoldsTheProjectAlone)
{
    const QString project = makeProject("Plain");
    QDir().mkpath(backups);
    // The tags path is passed although this test writes no file there; a missing one must not make
    // the backup fail.
    const ArchiveResult result = zipProject(project, library + "/.tarnwicket/tags.json", "B.zip", backups, QDateTime::currentDateTime());
    ASSERT_EQ(result.error, "");
    const auto zip = ZipReader::fromData(TestFiles::read(result.archive));
    ASSERT_TRUE(zip);
    EXPECT_FALSE(zip->entries().contains("Plain/.tarnwicket/library-tags.json"));
    // The project's own .tarnwicket folder is still archived; just the library's tags are absent.
    EXPECT_TRUE(zip->entries().contains("Plain/.tarnwicket/activity.json"));
}

TEST_F(BackupArchiveTest, AnUnpackedBackupInTheLibraryStillBacksUp)
{
    const QString project = makeProject("Unpacked");
    // An unpacked backup already holds a file under the name the library's tags get in the
    // archive, so two sources compete for one entry.
    TestFiles::write(project + "/.tarnwicket/library-tags.json", "old");
    TestFiles::write(library + "/.tarnwicket/tags.json", "new");
    QDir().mkpath(backups);
    const ArchiveResult result = zipProject(project, library + "/.tarnwicket/tags.json", "C.zip", backups, QDateTime::currentDateTime());
    ASSERT_EQ(result.error, "");
    // The library's current tags win the entry, while the next check shows that the project's own
    // file is left untouched.
    EXPECT_EQ(ZipReader::fromData(TestFiles::read(result.archive))->data("Unpacked/.tarnwicket/library-tags.json"), "new");
    EXPECT_EQ(TestFiles::read(project + "/.tarnwicket/library-tags.json"), "old");
}

TEST_F(BackupArchiveTest, AFailedCopyLeavesNothingBehind)
{
    QDir().mkpath(backups);
    // No such project was made, so the reading fails; the error has to name the folder concerned.
    const ArchiveResult result = zipProject(library + "/Gone", {}, "D.zip", backups, QDateTime::currentDateTime());
    EXPECT_EQ(result.archive, "");
    EXPECT_TRUE(result.error.contains("Gone")) << qPrintable(result.error);
    EXPECT_EQ(entryNames(backups), QStringList{});
    EXPECT_EQ(entryNames(path("tmp")), QStringList{});
}

TEST_F(BackupArchiveTest, AStoppedBackupLeavesNothingBehind)
{
    const QString project = makeProject("Stopped");
    for (int i = 0; i < 200; ++i)
        TestFiles::write(project + QStringLiteral("/sheets/Scene %1.html").arg(i), QByteArray(4096, 'x'));
    // A sparse file of 16 GiB near the top of the sheets: the backup is
    // still at work on it, whatever the machine's load, when it is stopped,
    // which costs no disk.
    QFile huge(project + "/sheets/Huge.bin");
    // The cast comes before the shift because 16 << 30 is 2^34, too large for a 32-bit int.
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(16) << 30));
    huge.close();
    QDir().mkpath(backups);
    // Stopped before it starts, and while it runs, wherever it has got to.
    std::atomic<bool> stop = true;
    // A stop is reported as an error, even when it was asked for before the work began.
    EXPECT_FALSE(zipProject(project, {}, "F.zip", backups, QDateTime::currentDateTime(), &stop).error.isEmpty());
    stop = false;
    // Waits for the first entry in tmp or in the backups folder, which shows that the backup is
    // under way, and only then asks it to stop.
    std::thread stopper([&] {
        while (entryNames(path("tmp")).isEmpty() && entryNames(backups).isEmpty())
            std::this_thread::yield();
        stop = true;
    });
    const ArchiveResult result = zipProject(project, {}, "G.zip", backups, QDateTime::currentDateTime(), &stop);
    // Joined before the checks, so that the other thread no longer lists the folders or uses the
    // flag held in this function.
    stopper.join();
    EXPECT_EQ(result.archive, "");
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_EQ(entryNames(backups), QStringList{});
    EXPECT_EQ(entryNames(path("tmp")), QStringList{});
}

TEST_F(BackupArchiveTest, PartialArchivesOfCutOffBackupsGoAndNothingElse)
{
    const QString novel = projectBackupFolder(QUuid::createUuid(), "Novel", backups).folder;
    // A process that has ended, and one from before makers were named.
    const qint64 ended = endedProcessID();
    const QString cutOff = QStringLiteral("Novel 2025-05-01 10.00.zip.partial-%1-9F0C1B2A-3D4E-4F60-8A7B-0C1D2E3F4A5B").arg(ended);
    TestFiles::write(novel + "/" + cutOff, "PK");
    // This name carries no process number, so age decides: two days old goes, while the fresh one
    // below stays.
    TestFiles::write(novel + "/Novel 2025-05-02 10.00.zip.partial", "PK");
    setModified(novel + "/Novel 2025-05-02 10.00.zip.partial", QDateTime::currentDateTime().addDays(-2));
    TestFiles::write(novel + "/Novel 2025-05-03 10.00.zip.partial", "PK");  // maybe still being written
    // There is no date in this name, so it does not look like a backup's file and is kept in spite
    // of its age.
    TestFiles::write(novel + "/draft.zip.partial", "mine");  // the writer's, however old
    setModified(novel + "/draft.zip.partial", QDateTime::currentDateTime().addDays(-2));
    TestFiles::write(novel + "/Novel 2025-05-01 09.00.zip", "PK");
    // No marker: not a per-project folder.
    TestFiles::write(backups + "/Mine/Old 2025-05-02 10.00.zip.partial", "PK");
    setModified(backups + "/Mine/Old 2025-05-02 10.00.zip.partial", QDateTime::currentDateTime().addDays(-2));

    // A folder whose marker was being written when the backup was cut off.
    const QString unmarkedMarker =
        QStringLiteral("/Poems/.tarnwicket-project.partial-%1-0B1C2D3E-4F50-4A6B-8C7D-9E0F1A2B3C4D").arg(ended);
    // Here the marker exists only as a partial file, so the folder does not yet count as a
    // project's.
    TestFiles::write(backups + unmarkedMarker, "");
    TestFiles::write(backups + "/Poems/Poems 2025-05-02 10.00.zip.partial-" + QString::number(ended)
                         + "-1B1C2D3E-4F50-4A6B-8C7D-9E0F1A2B3C4D",
                     "PK");

    QStringList removed = removeLeftovers(backups);
    // Sorted because the order of removal is not part of what is checked.
    removed.sort();
    EXPECT_EQ(removed, (QStringList{novel + "/" + cutOff, novel + "/Novel 2025-05-02 10.00.zip.partial",
                                    backups + unmarkedMarker}));
    // Only the partial marker goes from this folder. The partial archive stays, although its maker
    // has ended too, because the folder has no finished marker.
    EXPECT_EQ(entryNames(backups + "/Poems"),
              QStringList{"Poems 2025-05-02 10.00.zip.partial-" + QString::number(ended)
                          + "-1B1C2D3E-4F50-4A6B-8C7D-9E0F1A2B3C4D"});
    EXPECT_EQ(entryNames(novel), (QStringList{".tarnwicket-project", "Novel 2025-05-01 09.00.zip",
                                              "Novel 2025-05-03 10.00.zip.partial", "draft.zip.partial"}));
    EXPECT_EQ(entryNames(backups + "/Mine"), QStringList{"Old 2025-05-02 10.00.zip.partial"});
}

TEST_F(BackupArchiveTest, AnArchiveIsNeverPutOverAnother)
{
    const QString project = makeProject("Taken");
    TestFiles::write(backups + "/E.zip", "earlier");
    // The name is already taken, so the backup must fail, keep the earlier bytes and leave no
    // partial file beside them.
    const ArchiveResult result = zipProject(project, {}, "E.zip", backups, QDateTime::currentDateTime());
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_EQ(TestFiles::read(backups + "/E.zip"), "earlier");
    EXPECT_EQ(entryNames(backups), QStringList{"E.zip"});
}

TEST_F(BackupArchiveTest, ListingGroupsByMarkerNewestFirst)
{
    const QUuid novel = QUuid::createUuid();
    const QUuid diary = QUuid::createUuid();
    const QString novelFolder = projectBackupFolder(novel, "Novel", backups).folder;
    const QString diaryFolder = projectBackupFolder(diary, "Diary", backups).folder;
    TestFiles::write(novelFolder + "/Novel 2025-05-01 10.00.zip", "1");
    // The extension counts in capitals as well, and this becomes the newest backup in the list.
    TestFiles::write(novelFolder + "/Novel 2025-05-03 10.00.ZIP", "22");
    TestFiles::write(novelFolder + "/Novel 2025-05-04 10.00.zip.partial", "");
    TestFiles::write(novelFolder + "/notes.txt", "");
    TestFiles::write(novelFolder + "/Renamed by hand.zip", "333");
    // With no date in its name, this file is listed by its modification time: 2 May at 09:00 puts
    // it between the diary of 2 May at 12:00 and the novel of 1 May.
    setModified(novelFolder + "/Renamed by hand.zip", local(2025, 5, 2, 9, 0));
    TestFiles::write(diaryFolder + "/Diary 2025-05-02 12.00.zip", "4444");
    // Lies directly in the backups folder, so it is not listed, although its date would put it
    // first.
    TestFiles::write(backups + "/Loose 2025-06-01 10.00.zip", "");
    // A subfolder without a marker is listed all the same, but without a project ID.
    TestFiles::write(backups + "/Unmarked/Unmarked 2025-04-01 10.00.zip", "");

    const QList<ProjectBackup> listed = listBackups(backups);
    QStringList names;
    for (const ProjectBackup& backup : listed)
        names.append(QFileInfo(backup.url).fileName());
    EXPECT_EQ(names, (QStringList{"Novel 2025-05-03 10.00.ZIP", "Diary 2025-05-02 12.00.zip", "Renamed by hand.zip",
                                  "Novel 2025-05-01 10.00.zip", "Unmarked 2025-04-01 10.00.zip"}));
    // Stops the test here if the count is wrong, since the checks below index into the list.
    ASSERT_EQ(listed.size(), 5);
    EXPECT_EQ(listed[0].projectID, novel);
    EXPECT_EQ(listed[0].projectTitle, "Novel");
    EXPECT_EQ(listed[0].size, 2);
    EXPECT_EQ(listed[1].projectID, diary);
    EXPECT_EQ(listed[2].date, local(2025, 5, 2, 9, 0));
    EXPECT_EQ(listed[4].projectID, std::nullopt);

    EXPECT_EQ(latestBackup(novel, backups)->url, novelFolder + "/Novel 2025-05-03 10.00.ZIP");
    EXPECT_EQ(latestBackup(QUuid::createUuid(), backups), std::nullopt);
    // Only the marker is removed and the archives stay, so this shows that a project's backups are
    // found by the marker and not by the folder's name.
    QFile::remove(novelFolder + "/.tarnwicket-project");
    EXPECT_EQ(latestBackup(novel, backups), std::nullopt);
}

TEST_F(BackupArchiveTest, EqualDatesKeepTheOrderOfTheFolders)
{
    const QString first = projectBackupFolder(QUuid::createUuid(), "A", backups).folder;
    const QString second = projectBackupFolder(QUuid::createUuid(), "B", backups).folder;
    TestFiles::write(first + "/A 2025-05-01 10.00.zip", "");
    TestFiles::write(second + "/B 2025-05-01 10.00.zip", "");
    // Equal dates fall back on the order in which the file system returns the folders, which need
    // not be A before B. The expected order is therefore read the same way, unsorted, and nothing
    // is written between the two readings.
    const QStringList folders = QDir(backups).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    const QList<ProjectBackup> listed = listBackups(backups);
    ASSERT_EQ(listed.size(), 2);
    // Folder names can stand in for titles here because each folder was named after its one-letter
    // title.
    EXPECT_EQ(listed[0].projectTitle, folders[0]);
    EXPECT_EQ(listed[1].projectTitle, folders[1]);
}
