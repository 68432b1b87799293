// Work cut off part-way (the process killed) leaves its copies on disk; the
// next start takes away what it left, and nothing else.
#include "BackupArchive.h"
#include "BackupRestore.h"
#include "BackupsFolder.h"
#include "EndedProcess.h"
#include "LeftoverWork.h"
#include "MachineLoad.h"
#include "ProjectDoc.h"
#include "ProjectStore.h"
#include "ScopedEnvironment.h"
#include "StatusDef.h"
#include "ScrivenerFixture.h"
#include "TemporaryWork.h"
#include "TestFiles.h"
#include "Workspace.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

class LeftoverWorkTest : public ::testing::Test {
protected:
    LeftoverWorkTest()
    {
        for (const char* folder : {"tmp", "Library", "Backups", "data", "config"})
            QDir().mkpath(home.filePath(folder));
        environment.insert("TMPDIR", home.filePath("tmp"));
        environment.insert("XDG_DATA_HOME", home.filePath("data"));
        environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
    }

    QString path(const QString& relative) const { return home.filePath(relative); }

    // The entries of the folder that a process of that id made.
    static QStringList madeBy(const QString& folder, qint64 pid)
    {
        QStringList made;
        for (const QString& name :
             QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (TemporaryWork::makerOf(name) == pid)
                made.append(name);
        }
        return made;
    }

    // Runs the probe until its work shows in `watched` (a name holding
    // `namePart`), then kills it; the id of the killed process.
    qint64 killMidway(const QStringList& arguments, const QString& watched, const QString& namePart = {})
    {
        QProcess probe;
        probe.setProcessEnvironment(environment);
        probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        probe.start(WORK_PROBE, arguments);
        EXPECT_TRUE(probe.waitForStarted());
        const qint64 pid = probe.processId();
        QElapsedTimer waited;
        waited.start();
        const auto shows = [&] { return !madeBy(watched, pid).filter(namePart).isEmpty(); };
        // Reading a large project before its first file is written takes
        // minutes under the sanitizers beside a full processor load: the
        // wait stretches as far as the load is.
        while (!shows() && probe.state() == QProcess::Running && waited.elapsed() < MachineLoad::stretched(120000))
            QThread::usleep(500);
        ::kill(pid_t(pid), SIGKILL);
        probe.waitForFinished();
        EXPECT_TRUE(shows()) << "waited " << waited.elapsed() / 1000 << " s at " << MachineLoad::described().constData()
                             << " for work of " << arguments.first().toStdString() << " in " << watched.toStdString()
                             << "; it printed: \"" << probe.readAllStandardOutput().trimmed().toStdString() << '"';
        return pid;
    }

    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

TEST_F(LeftoverWorkTest, WhatKilledWorkLeftGoesAtTheNextStartAndNothingElse)
{
    const QString project = path("Library/Novel");
    TestFiles::write(project + "/project.json", R"({"id": "9F0C1B2A-3D4E-4F60-8A7B-0C1D2E3F4A5B", "title": "Novel"})");
    TestFiles::write(project + "/.tarnwicket/activity.json", "[]");
    for (int i = 0; i < 300; ++i)
        TestFiles::write(project + QStringLiteral("/sheets/Scene %1.html").arg(i), TestFiles::noise(64 * 1024, i));
    const Backups::ArchiveResult archive =
        Backups::zipProject(project, {}, "Novel 2025-05-01 10.00.zip", path("Backups"), QDateTime::currentDateTime());
    ASSERT_TRUE(archive.error.isEmpty()) << archive.error.toStdString();
    const QString scrivener = ScrivenerFixture::writeLargeProject(path("Imports"), 10, 100);
    // The writer's own things beside them.
    for (const char* mine : {"tmp/Tarnwicket Notes/a.txt", "Library/.Drafts.partial/a.txt", "Backups/Novel/notes.txt"})
        TestFiles::write(path(mine), "mine");

    // A sparse file of 16 GiB among the sheets keeps the backup at work,
    // whatever the machine's load, until it is killed; it costs no disk. A
    // backup writes its partial archive straight among the backups, once
    // the folder's marker is written.
    QFile huge(project + "/sheets/Huge.bin");
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(16) << 30));
    huge.close();
    const qint64 backup = killMidway({"backup", project, path("Backups")}, path("Backups/Probe"), ".zip.partial-");
    const qint64 restore = killMidway({"restore", archive.archive}, path("tmp"));
    const qint64 import = killMidway({"scrivener", scrivener, path("Library")}, path("Library"));

    const ScopedEnvironment temporary("TMPDIR", path("tmp"));
    const QStringList removed = LeftoverWork::removeInBackground(path("Library"), path("Backups")).result();
    EXPECT_FALSE(removed.isEmpty());
    for (const qint64 pid : {backup, restore, import}) {
        for (const QString& folder : {path("tmp"), path("Library"), path("Backups"), path("Backups/Probe")})
            EXPECT_TRUE(madeBy(folder, pid).isEmpty()) << pid << " in " << folder.toStdString() << ": " << madeBy(folder, pid).join(", ").toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(path("tmp/Tarnwicket Notes/a.txt")));
    EXPECT_TRUE(QFileInfo::exists(path("Library/.Drafts.partial/a.txt")));
    EXPECT_TRUE(QFileInfo::exists(path("Backups/Novel/notes.txt")));
    EXPECT_TRUE(QFileInfo::exists(archive.archive));
    EXPECT_TRUE(QFileInfo::exists(project + "/sheets/Scene 299.html"));
}

// Dates a file or folder (never what a link points to) `days` back.
void age(const QString& path, int days)
{
    const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - days * 24 * 60 * 60, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0) << qPrintable(path);
}

// A start takes away what ended Tarnwickets left, whose names carry their
// maker, and nothing the writer named, however much it looks like a
// temporary and however long it has lain unchanged.
TEST_F(LeftoverWorkTest, AStartRemovesWhatEndedMakersLeftAndNoneOfTheWritersLookAlikes)
{
    const QString project = path("Library/Novel");
    const ProjectPtr novel = ProjectDoc::create({.id = QUuid::createUuid(), .folderURL = project, .title = "Novel",
                                                 .statuses = defaultStatuses(),
                                                 .creationDate = QDateTime::currentDateTimeUtc(),
                                                 .lastModifiedDate = QDateTime::currentDateTimeUtc()});
    ASSERT_TRUE(ProjectStore::saveManifest(*novel));
    TestFiles::write(project + "/sheets/Chapter.html", "<p>It was a dark and stormy night.</p>");
    TestFiles::write(project + "/notes/Chapter.txt", "Storm.");
    const QString backupFolder = Backups::projectBackupFolder(novel->id(), "Novel", path("Backups")).folder;
    ASSERT_FALSE(backupFolder.isEmpty());

    const QString ended = QString::number(endedProcessID());
    const QString uuid = "9F0C1B2A-3D4E-4F60-8A7B-0C1D2E3F4A5B";
    const QStringList leftovers = {
        "Library/Novel/project.json.partial-" + ended + "-" + uuid,
        "Library/Novel/sheets/Chapter.html.partial-" + ended + "-" + uuid,
        "Library/Novel/notes/Chapter.txt.partial-" + ended + "-" + uuid,
        "Library/.Poems.partial-" + ended + "-" + uuid + "/project.json",
        "tmp/Tarnwicket Restore " + ended + "-" + uuid + "/Novel/project.json",
        QDir(path(".")).relativeFilePath(backupFolder) + "/Novel 2025-05-01 10.00.zip.partial-" + ended + "-" + uuid,
    };
    QStringList writers;
    for (const char* folder : {"Library/Novel", "Library/Novel/sheets", "Library/Novel/notes"}) {
        for (const char* name : {"Coming from Scrivener.html.Backup", "Outline.2024v2", "ideas.txt.DRAFT1"})
            writers.append(QStringLiteral("%1/%2").arg(folder, name));
    }
    // Folders the writer named, and a file of theirs among the backups.
    writers += {"Library/Tarnwicket-Drafts/ideas.txt", "tmp/Tarnwicket-Drafts/ideas.txt",
                QDir(path(".")).relativeFilePath(backupFolder) + "/draft.zip.partial"};
    for (const QString& name : leftovers + writers)
        TestFiles::write(path(name), "made");
    for (const QString& name : leftovers + writers)
        age(path(name), 2);
    for (const char* folder : {"Library/Tarnwicket-Drafts", "tmp/Tarnwicket-Drafts"})
        age(path(folder), 2);

    const ScopedEnvironment temporary("TMPDIR", path("tmp"));
    ProjectStore::loadWorkspace(path("Library"));
    LeftoverWork::removeInBackground(path("Library"), path("Backups")).waitForFinished();

    for (const QString& name : leftovers)
        EXPECT_FALSE(QFileInfo::exists(path(name))) << qPrintable(name);
    for (const QString& name : writers)
        EXPECT_TRUE(QFileInfo(path(name)).isFile()) << qPrintable(name);
    EXPECT_TRUE(QFileInfo::exists(project + "/sheets/Chapter.html"));
    EXPECT_TRUE(QFileInfo::exists(project + "/notes/Chapter.txt"));
}

TEST_F(LeftoverWorkTest, ARestoreKilledAtAnyPointNeverLeavesAProjectUnderTheArchivedTitle)
{
    // A project as the store saves it, backed up as the scheduler does.
    const QString source = path("Library/My Novel");
    const ProjectPtr project = ProjectDoc::create({.id = QUuid::createUuid(), .folderURL = source, .title = "My Novel",
                                                   .isArchived = true, .statuses = defaultStatuses(),
                                                   .creationDate = QDateTime::currentDateTimeUtc(),
                                                   .lastModifiedDate = QDateTime::currentDateTimeUtc()});
    ASSERT_TRUE(ProjectStore::saveManifest(*project));
    TestFiles::write(source + "/sheets/Chapter.html", "<p>It was a dark and stormy night.</p>");
    const Backups::ArchiveResult archive =
        Backups::zipProject(source, {}, "My Novel 2025-12-13 17.04.zip", path("Backups"), QDateTime::currentDateTime());
    ASSERT_TRUE(archive.error.isEmpty()) << archive.error.toStdString();

    // Killed right after each name the restore gives on disk, then the
    // library read as the next start reads it.
    bool finished = false;
    int point = 1;
    for (; !finished; ++point) {
        const QString library = path(QStringLiteral("Restored %1").arg(point));
        QDir().mkpath(library);
        QProcessEnvironment killing = environment;
        killing.insert("WORK_PROBE_KILL_AFTER_RENAME", QString::number(point));
        QProcess probe;
        probe.setProcessEnvironment(killing);
        probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        probe.start(WORK_PROBE, {"restore-into", archive.archive, library});
        ASSERT_TRUE(probe.waitForFinished(60000)) << point;
        finished = probe.exitStatus() == QProcess::NormalExit;
        if (finished)
            EXPECT_EQ(probe.readAllStandardOutput(), "done\n");

        const WorkspacePtr reopened = ProjectStore::loadWorkspace(library);
        for (const ProjectPtr& project : reopened->projects())
            EXPECT_TRUE(project->title().startsWith("My Novel (Backup ")) << "killed after rename " << point << ": "
                                                                          << qPrintable(project->title());
        if (finished)
            EXPECT_EQ(reopened->projects().size(), 1);
    }
    EXPECT_GT(point, 3) << "the restore was cut off at its renames";
}

}  // namespace
