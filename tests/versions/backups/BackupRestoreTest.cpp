/*
 * Takes backups through their round trip: a project is saved, archived and restored, or an archive
 * is put together by hand, and the outcome is compared with what went in. Most tests go through
 * the fixture's helpers in that order and then look at four places: the answer's error text, the
 * new project, the workspace's list of projects, and the folders left on disk. Where a restore is
 * refused, they expect it to leave no temporary folder. Some tests call the unpacking step by
 * itself to see its folder before it is cleared. The last one checks the replacing of identifiers
 * on plain text, without files or fixture.
 */
#include "BackupRestore.h"
#include "BackupTestSupport.h"
#include "CraftedZip.h"
#include "EventLoopWait.h"
#include "ExternalTool.h"
#include "LocaleDates.h"
#include "LogCapture.h"
#include "ProjectBackup.h"
#include "ProjectDoc.h"
#include "ProjectStore.h"
#include "RestoreFiles.h"
#include "ScopedFileSizeLimit.h"
#include "ScopedLocale.h"
#include "ScopedTimeZone.h"
#include "SheetFileStore.h"
#include "SheetRef.h"
#include "TestFiles.h"
#include "Workspace.h"
#include "ZipReader.h"
#include "ZipWriter.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThreadPool>
#include <QtConcurrent>

#include <functional>

using BackupTestSupport::entryNames;

namespace {

// Every file below a folder with its bytes, by relative path.
QMap<QString, QByteArray> contents(const QString& folder)
{
    QMap<QString, QByteArray> files;
    // QDir::Hidden is what makes the walk enter .tarnwicket and see the files in it. Only files
    // are listed, so two trees that differ just in empty folders compare as equal.
    QDirIterator walk(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        files.insert(QDir(folder).relativeFilePath(path), TestFiles::read(path));
    }
    return files;
}

// Identifiers come back in upper case, in the order of the text and with repeats kept. Files write
// them in either case, so two lists can only be compared once the case is the same.
QStringList uuidsIn(const QString& text)
{
    static const QRegularExpression pattern("[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}");
    QStringList found;
    for (auto matches = pattern.globalMatch(text); matches.hasNext();)
        found.append(matches.next().captured(0).toUpper());
    return found;
}

}  // namespace

// Holds one library folder with its workspace, and the helpers that save, archive and restore
// projects in it. The helpers report trouble with EXPECT and still return a value, so a test has
// to check the error or the archive itself before it uses the result.
class BackupRestoreTest : public BackupFixture {
protected:
    BackupRestoreTest()
    {
        workspace = Workspace::create(library);
    }

    // A project saved by the store with one sheet, its notes and a snapshot,
    // in the library unless another folder is given.
    ProjectPtr makeSavedProject(const QString& title, ProjectDoc::Fields fields = {}, const QString& folder = {})
    {
        // Id, title, folder, statuses and dates are set here over whatever the caller passed.
        // Other fields, such as isArchived, are kept.
        fields.id = QUuid::createUuid();
        fields.title = title;
        fields.folderURL = (folder.isEmpty() ? library : folder) + "/" + title;
        fields.statuses = defaultStatuses();
        fields.creationDate = fields.lastModifiedDate = QDateTime(QDate(2025, 1, 1), QTime(9, 0), Qt::UTC);
        const ProjectPtr project = ProjectDoc::create(fields);
        // The sheet goes into the fixture's member so that tests can look up its id later. A
        // second call replaces it, and the member then belongs to the newer project.
        sheet = SheetRef::create({.id = QUuid::createUuid(), .title = "Chapter", .fileName = "Chapter.html",
                                  .creationDate = fields.creationDate, .lastModifiedDate = fields.creationDate});
        project->appendItem(BinderItem(sheet));
        EXPECT_TRUE(writeSheetFiles(*sheet, *project, "<p>Text.</p>", "{}"));
        // The same id is written in upper case in the file names and the snapshot, but in lower
        // case inside the note. A renewal that compares bytes exactly would miss the note.
        const QString id = sheet->id().toString(QUuid::WithoutBraces).toUpper();
        TestFiles::write(fields.folderURL + "/notes/" + id + ".txt", "Note about " + id.toLower().toUtf8());
        TestFiles::write(fields.folderURL + "/versions/" + id + "/2025-01-01 10.00.00.html", "<!-- " + id.toUtf8() + " -->");
        // Saved after the sheet was appended, so that the manifest on disk lists it. The folder is
        // then complete for a backup, which is given the folder's path rather than the project
        // object.
        ProjectStore::saveManifest(*project);
        workspace->appendProject(project);
        return project;
    }

    QString backUp(const ProjectPtr& project)
    {
        // The backup's time is fixed at 17:04 local time on 13 December 2025, and the tests expect
        // exactly that in restored titles. The project must have been saved before, as only its
        // folder, id and title are handed over.
        const auto outcome = Backups::backUpProjectNow({project->folderURL(), project->id(), project->title(),
                                                        library + "/.tarnwicket/tags.json", backups, 5,
                                                        QDateTime(QDate(2025, 12, 13), QTime(17, 4), Qt::LocalTime)});
        EXPECT_EQ(outcome.error, "");
        return outcome.archive;
    }

    BackupRestore::Result restore(const QString& archive, const RestoreFiles::Options& options = {})
    {
        // Stays empty until the callback has run, which tells "no answer yet" from an answer that
        // holds an error.
        std::optional<BackupRestore::Result> result;
        QObject context;
        BackupRestore::restore(
            archive, workspace, &context, [&](BackupRestore::Result answer) { result = answer; }, options);
        // The restore answers through the event loop, so the loop is run here until the answer is
        // in. If the wait gives up, the test is marked as failed and the caller gets a default
        // Result, which keeps value_or from throwing.
        EXPECT_TRUE(EventLoopWait::until([&] { return result.has_value(); }, 10000));
        return result.value_or(BackupRestore::Result{});
    }

    // Looks only below the fixture's own tmp folder. A test that points TMPDIR elsewhere has to
    // list that other folder instead.
    QStringList restoreFolders() const
    {
        return QDir(path("tmp")).entryList({"Tarnwicket Restore *"}, QDir::AllEntries | QDir::Hidden);
    }

    // Restored titles spell out a local date and time, so zone and locale are pinned for the whole
    // test. With another locale the same moment reads differently: "Dec 13" and "5:04 PM" here,
    // "13 Dec" and "17:04" in British English.
    ScopedTimeZone zone{"Europe/London"};
    ScopedLocale locale{QLocale("en_US")};
    WorkspacePtr workspace;
    SheetPtr sheet;
};

TEST_F(BackupRestoreTest, ABackupComesBackAsANewProjectBesideItsSource)
{
    // Archived on purpose: the restored copy must come back not archived, which would prove
    // nothing if the source had never been.
    const ProjectPtr source = makeSavedProject("My Novel", {.isArchived = true});
    const QString archive = backUp(source);
    // Taken after the backup and before the restore, so that a later difference can only come from
    // the restore touching its source.
    const auto before = contents(source->folderURL());

    // Started only now, so the log holds lines of the restore and none from saving the source.
    LogCapture log;
    const BackupRestore::Result result = restore(archive);
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(log.linesStartingWith("[ProjectStore] "), QStringList{}) << "the renewed manifest decodes";
    const QDateTime date(QDate(2025, 12, 13), QTime(17, 4), Qt::LocalTime);
    EXPECT_EQ(LocaleDates::withSkeleton(date, "MMMd"), "Dec 13");
    // Locale data differs between library versions in the space before PM: a plain one or the
    // narrow no-break space U+202F. Both are accepted here, and the stamp below is built by the
    // same helper so that it holds whichever is in use.
    EXPECT_TRUE(QRegularExpression("^5:04[ \\x{202F}]PM$").match(LocaleDates::withSkeleton(date, "jmm")).hasMatch());
    const QString stamp = LocaleDates::withSkeleton(date, "MMMd") + " " + LocaleDates::withSkeleton(date, "jmm");
    EXPECT_EQ(result.project->title(), "My Novel (Backup " + stamp + ")");
    // The title keeps the colon of the time and the folder name has a space for it: "My Novel
    // (Backup Dec 13 5:04 PM)" lies in "My Novel (Backup Dec 13 5 04 PM)".
    EXPECT_EQ(result.project->folderURL(), library + "/My Novel (Backup " + QString(stamp).replace(':', ' ') + ")");
    EXPECT_FALSE(result.project->isArchived());
    EXPECT_FALSE(result.project->isGuide());
    EXPECT_EQ(workspace->projects().last(), result.project);
    EXPECT_NE(result.project->id(), source->id());
    EXPECT_EQ(contents(source->folderURL()), before);
    EXPECT_EQ(restoreFolders(), QStringList{});

    {
        // Kept in a block of its own so that the American locale is back for the second restore,
        // whose folder name is compared with the first one's.
        ScopedLocale british{QLocale("en_GB")};
        EXPECT_EQ(BackupRestore::restoredTitle("My Novel", date), "My Novel (Backup 13 Dec 17:04)");
    }

    // The same archive again: a second folder with " 2".
    const BackupRestore::Result again = restore(archive);
    ASSERT_EQ(again.error, "");
    EXPECT_EQ(again.project->folderURL(), result.project->folderURL() + " 2");
}

TEST_F(BackupRestoreTest, EveryIdentifierOfTheManifestIsRenewed)
{
    const ProjectPtr source = makeSavedProject("My Novel");
    // This identifier is not in the manifest. It must survive the restore unchanged, lower case
    // included, since only identifiers known from the manifest are renewed.
    TestFiles::write(source->folderURL() + "/notes/other.txt", "keep 0a0b0c0d-1111-2222-3333-444455556666 as is");
    const QStringList old = uuidsIn(QString::fromUtf8(TestFiles::read(source->folderURL() + "/project.json")));
    // At least the project's id and the sheet's must be there. With an empty list the loop below
    // would pass without checking anything.
    ASSERT_GE(old.size(), 2);
    const BackupRestore::Result result = restore(backUp(source));
    ASSERT_EQ(result.error, "");
    const QString folder = result.project->folderURL();

    for (const auto& [name, bytes] : contents(folder).asKeyValueRange()) {
        // Only text files are searched for identifiers. The identifiers in file and folder names
        // are checked further down, by looking for the note and the snapshot under the new id.
        if (!QStringList{"json", "html", "txt"}.contains(QFileInfo(name).suffix().toLower()))
            continue;
        for (const QString& id : uuidsIn(QString::fromUtf8(bytes)))
            EXPECT_FALSE(old.contains(id)) << qPrintable(name);
    }
    EXPECT_EQ(TestFiles::read(folder + "/notes/other.txt"), "keep 0a0b0c0d-1111-2222-3333-444455556666 as is");
    ASSERT_EQ(result.project->allSheets().size(), 1);
    // File names carry the id in upper case and without braces, so the new id is brought into that
    // form before it is used in paths.
    const QString newSheet = result.project->allSheets().first()->id().toString(QUuid::WithoutBraces).toUpper();
    EXPECT_NE(newSheet, sheet->id().toString(QUuid::WithoutBraces).toUpper());
    EXPECT_TRUE(QFileInfo(folder + "/notes/" + newSheet + ".txt").isFile());
    EXPECT_EQ(entryNames(folder + "/versions/" + newSheet), QStringList{"2025-01-01 10.00.00.html"});
    // One old id, one new id, everywhere: the note names its sheet in lower case.
    EXPECT_EQ(TestFiles::read(folder + "/notes/" + newSheet + ".txt"), "Note about " + newSheet.toUtf8());
    EXPECT_EQ(TestFiles::read(folder + "/versions/" + newSheet + "/2025-01-01 10.00.00.html"),
              "<!-- " + newSheet.toUtf8() + " -->");
}

TEST_F(BackupRestoreTest, ArchivedTagColoursJoinTheLibrarysOwn)
{
    // The library's own colours: red is red. The archive will disagree about red and add green, so
    // one restore shows both the conflict and the addition.
    workspace->setTagColors({{"red", "red"}});
    ProjectStore::saveTagColors(*workspace);
    const ProjectPtr source = makeSavedProject("Tagged");
    // Written straight to disk, past the workspace, so that the backup picks up colours the
    // workspace doesn't have.
    TestFiles::write(library + "/.tarnwicket/tags.json", R"({"colors":{"red":"blue","green":"green"},"formatVersion":1})");
    const QString withNew = backUp(source);
    // Puts the library's file back to red alone before the restore. Otherwise green would already
    // be in it, and finding it there afterwards would say nothing about the merge.
    ProjectStore::saveTagColors(*workspace);

    const BackupRestore::Result result = restore(withNew);
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(workspace->tagColors(), (QMap<QString, QString>{{"red", "red"}, {"green", "green"}}));
    EXPECT_TRUE(TestFiles::read(library + "/.tarnwicket/tags.json").contains("green"));
    // The archived colours are only carried along for the merge, so their copy must not stay
    // behind in the restored project.
    EXPECT_FALSE(QFileInfo::exists(result.project->folderURL() + "/.tarnwicket/library-tags.json"));

    // Nothing new: the library's file is not written.
    const QDateTime written = QFileInfo(library + "/.tarnwicket/tags.json").lastModified();
    // Moves the file's time back by 100 seconds. A rewrite would set it to the present, which
    // shows even on a file system with coarse time stamps.
    BackupTestSupport::setModified(library + "/.tarnwicket/tags.json", written.addSecs(-100));
    ASSERT_EQ(restore(withNew).error, "");
    EXPECT_EQ(QFileInfo(library + "/.tarnwicket/tags.json").lastModified(), written.addSecs(-100));
}

TEST_F(BackupRestoreTest, WhatIsNoBackupSaysSo)
{
    TestFiles::write(path("not a zip.zip"), "plain text");
    EXPECT_EQ(restore(path("not a zip.zip")).error, "The backup couldn't be opened. Is it a .zip made by Tarnwicket?");
    TestFiles::write(path("empty.zip"), "");
    EXPECT_EQ(restore(path("empty.zip")).error, "The backup couldn't be opened. Is it a .zip made by Tarnwicket?");

    // A sound .zip whose project.json lies two folders deep. It opens without trouble, so the
    // message is that no project was found rather than that the file couldn't be opened.
    ZipWriter zip;
    zip.addText("a/b/project.json", "{}");
    zip.addText("readme.txt", "hello");
    TestFiles::write(path("deep.zip"), zip.finish().bytes);
    EXPECT_EQ(restore(path("deep.zip")).error, "There is no Tarnwicket project in this .zip.");
    EXPECT_EQ(restoreFolders(), QStringList{});
    EXPECT_EQ(workspace->projects().size(), 0);
}

TEST_F(BackupRestoreTest, AnotherProgramsProjectJsonIsNoProject)
{
    const char* foreign = R"({"name": "left-pad", "version": "1.3.0", "main": "index.js"})";
    const char* titled = R"({"title": "Site", "pages": ["index.html"], "theme": "dark"})";
    // Neither the name project.json nor a title in it nor a sheets folder beside it makes a
    // Tarnwicket project. Each row offers one such likeness, at the top of the archive or inside a
    // folder.
    const struct {
        const char* name;
        QStringList entries;
        const char* manifest;
    } cases[] = {
        {"at the top", {"project.json"}, foreign},
        {"in a folder", {"left-pad/project.json", "left-pad/index.js"}, foreign},
        {"beside a folder of its own", {"project.json", "src/project.json", "src/main.c"}, foreign},
        {"with a title of its own", {"site/project.json", "site/index.html"}, titled},
        {"with a title, at the top", {"project.json", "index.html"}, titled},
        {"beside a sheets folder", {"site/project.json", "site/sheets/index.html"}, titled},
        {"beside a sheets folder, at the top", {"project.json", "sheets/a.html", "sheets/b.html"}, foreign},
    };
    for (const auto& [name, entries, manifest] : cases) {
        ZipWriter zip;
        // Entries other than the manifest all get the same C source text, whatever their suffix.
        for (const QString& entry : entries)
            zip.addText(entry, entry.endsWith("project.json") ? manifest : "int main() {}");
        TestFiles::write(path("Foreign 2025-12-13 17.04.zip"), zip.finish().bytes);
        EXPECT_EQ(restore(path("Foreign 2025-12-13 17.04.zip")).error, "There is no Tarnwicket project in this .zip.") << name;
        EXPECT_EQ(restoreFolders(), QStringList{}) << name;
        EXPECT_EQ(workspace->projects().size(), 0) << name;
        EXPECT_EQ(entryNames(library), QStringList{}) << name;
    }
}

TEST_F(BackupRestoreTest, ATitleNeverComesFromTheTemporaryFolder)
{
    // A project without a title in its manifest, archived without its folder.
    const struct {
        // The title is looked for in the folder inside the archive and then in the archive's name
        // with its date taken off. "Loose Pages 2025-12-13 17.04.zip" gives "Loose Pages", while
        // "Drafts/project.json" in Archive.zip gives "Drafts" and not "Archive".
        const char* name;
        const char* archive;
        QStringList entries;
        const char* title;
    } cases[] = {
        {"the archive's name", "Loose Pages 2025-12-13 17.04.zip",
         {"project.json", ".tarnwicket/activity.json", "sheets/One.html"}, "Loose Pages"},
        {"the archive's name without a date", "Loose Pages.zip",
         {"project.json", ".tarnwicket/activity.json", "sheets/One.html"}, "Loose Pages"},
        {"the folder it was archived in", "Archive.zip",
         {"Drafts/project.json", "Drafts/.tarnwicket/activity.json", "Drafts/sheets/One.html"}, "Drafts"},
    };
    for (const auto& [name, archive, entries, title] : cases) {
        ZipWriter zip;
        // The manifest has no title, and its items are a number rather than a list. The entry
        // below .tarnwicket marks the archive as a project all the same; the foreign archives of
        // the test before have none.
        for (const QString& entry : entries)
            zip.addText(entry, entry.endsWith("project.json") ? R"({"items": 7})"
                                : entry.endsWith(".json")    ? "[]"
                                                             : "<p>One.</p>");
        TestFiles::write(path(archive), zip.finish().bytes);
        const BackupRestore::Result result = restore(path(archive));
        ASSERT_EQ(result.error, "") << name;
        EXPECT_TRUE(result.project->title().startsWith(QString(title) + " (Backup ")) << name << ": "
                                                                                      << qPrintable(result.project->title());
        EXPECT_EQ(restoreFolders(), QStringList{}) << name;
    }
}

TEST_F(BackupRestoreTest, AFullDiskWhileUnpackingIsNamedWithTheFileAndTheSystemsReason)
{
    ZipWriter zip;
    zip.addText("Full/project.json", R"({"title": "Full"})");
    zip.addText("Full/.tarnwicket/activity.json", "[]");
    // 64 KiB once unpacked, against a limit of 16 KiB per file. The entries before it are a few
    // bytes long and fit, so the failure must name this one.
    zip.addData("Full/sheets/Long.html", QByteArray(64 * 1024, 'x'), ZipWriter::Compression::Deflated);
    TestFiles::write(path("Full.zip"), zip.finish().bytes);
    BackupRestore::Result result;
    {
        // A limit on file size stands in for the full disk: a write past it fails with the
        // system's "File too large". The block ends before the checks, so they run without the
        // limit.
        const ScopedFileSizeLimit full(16 * 1024);
        result = restore(path("Full.zip"));
    }
    EXPECT_TRUE(result.error.contains("File too large")) << qPrintable(result.error);
    EXPECT_TRUE(result.error.contains("Long.html")) << qPrintable(result.error);
    EXPECT_EQ(restoreFolders(), QStringList{});
    EXPECT_EQ(workspace->projects().size(), 0);
}

TEST_F(BackupRestoreTest, AManifestThatDoesNotDecodeIsRecovered)
{
    ZipWriter zip;
    zip.addText("Broken/project.json", R"({"title": "Broken", "items": 7})");
    // The spare manifest is broken in the same way as the manifest, so recovery can't simply fall
    // back on it. The title can still be read from either.
    zip.addText("Broken/.tarnwicket/project.backup.json", R"({"title": "Broken", "items": 7})");
    zip.addText("Broken/sheets/One.html", "<p>One.</p>");
    TestFiles::write(path("Broken 2025-12-13 17.04.zip"), zip.finish().bytes);
    LogCapture log;
    const BackupRestore::Result result = restore(path("Broken 2025-12-13 17.04.zip"));
    ASSERT_EQ(result.error, "");
    const QString folderName = QFileInfo(result.project->folderURL()).fileName();
    EXPECT_TRUE(log.lines().contains("[ProjectStore] manifest decode failed at " + folderName + "; attempting recovery"));
    // The day in the title agrees with the date in the archive's name, although the archive was
    // written only a moment ago.
    EXPECT_TRUE(result.project->title().startsWith("Broken (Backup Dec 13 "));
}

TEST_F(BackupRestoreTest, EntriesAreWrittenOnlyInsideTheUnpackFolder)
{
    ZipWriter zip;
    zip.addText("P/project.json", R"({"title": "P"})");
    zip.addText("P/.tarnwicket/activity.json", "[]");
    zip.addText("P/sheets/One.html", "<p>One.</p>");
    // Names that must not be written: an absolute path, one that climbs out with "..", Finder's
    // leftovers and one with a "." step. The last is different: a backslash is an ordinary
    // character in a Unix file name, so that file is kept.
    for (const char* name : {"/tmp/escaped.txt", "P/../../escaped.txt", "P/__MACOSX/x.txt", "P/._notes.txt",
                             "P/.DS_Store", "P/./dot.txt", "P/a\\b.txt"})
        zip.addText(name, "x");
    // An entry for a folder alone. It is missing from the listing expected below, so unpacking
    // makes no empty folder for it.
    zip.addData("P/folder/", {});
    TestFiles::write(path("odd.zip"), zip.finish().bytes);

    // Unpacks without the rest of the restore, because a full restore clears its temporary folder
    // before it can be looked at. The test therefore has to remove the folder itself at the end.
    const RestoreFiles::Result result = RestoreFiles::unpack(path("odd.zip"));
    ASSERT_TRUE(result.unpacked) << qPrintable(result.failure.message);
    const QString temporary = result.unpacked->temporary;
    EXPECT_EQ(result.unpacked->folder, temporary + "/P");
    EXPECT_EQ(result.unpacked->title, "P");
    EXPECT_EQ(entryNames(temporary), (QStringList{"P"})) << "only the project's folder is unpacked";
    EXPECT_EQ(entryNames(temporary + "/P"), (QStringList{".tarnwicket", "a\\b.txt", "project.json", "sheets"}));
    EXPECT_FALSE(QFileInfo::exists(path("escaped.txt")));
    // /tmp is shared with other programs, so a file of that name may exist already. It counts as a
    // failure only if it holds the "x" written into the archive.
    EXPECT_FALSE(QFileInfo::exists("/tmp/escaped.txt") && TestFiles::read("/tmp/escaped.txt") == "x");
    QDir(temporary).removeRecursively();
}

TEST_F(BackupRestoreTest, ATemporaryFolderOnAnotherFileSystemStillRestores)
{
    if (!QFileInfo("/dev/shm").isDir())
        GTEST_SKIP() << "no /dev/shm";
    // Made before TMPDIR changes, so that only the restore works in the other folder.
    const QString archive = backUp(makeSavedProject("Elsewhere"));
    QTemporaryDir shm("/dev/shm/tarnwicket-test-XXXXXX");
    // /dev/shm is a file system in memory, and a rename can't cross from one file system to
    // another. The restored files have to be copied into the library instead. Declared after the
    // folder, the variable is put back before the folder is deleted.
    ScopedEnvironment temporaryFolder("TMPDIR", shm.path());
    const BackupRestore::Result result = restore(archive);
    ASSERT_EQ(result.error, "");
    EXPECT_TRUE(QFileInfo(result.project->folderURL() + "/project.json").isFile());
    EXPECT_EQ(entryNames(shm.path()), QStringList{});
}

// Syncing the restored files and moving them into the library (a copy from
// another disk) take as long as the project is large: they run on the
// shared pool, and the main thread stays free for the window meanwhile.
// With the pool's one thread held right after the unpacking, the restore
// must wait for it rather than end on the main thread.
TEST_F(BackupRestoreTest, TheRestoredFilesAreSyncedAndMovedOffTheMainThread)
{
    const QString archive = backUp(makeSavedProject("Held"));
    QThreadPool& pool = *QThreadPool::globalInstance();
    const int threads = pool.maxThreadCount();
    // The limit belongs to the whole process, so the guard below puts it back on every way out, a
    // failed ASSERT included.
    pool.setMaxThreadCount(1);
    const auto restoreThreads = qScopeGuard([&] { pool.setMaxThreadCount(threads); });

    std::optional<BackupRestore::Result> result;
    QObject context;
    // Called directly and not through the fixture's helper, which would run the event loop until
    // the restore was over and leave no moment to hold the pool.
    BackupRestore::restore(archive, workspace, &context, [&](BackupRestore::Result answer) { result = answer; });
    // Queued behind the unpacking: what it posts reaches the main thread
    // after the unpacking's answer has been handled there.
    QSemaphore release;
    std::optional<bool> overWhileHeld;
    // With one thread, this job starts only when the unpacking job has ended, and then keeps the
    // thread until it is released. Work the restore hands to the pool afterwards has to wait
    // behind it.
    QFuture<void> holder = QtConcurrent::run(&pool, [&] {
        // Runs on the main thread, where context lives, and notes whether the restore had already
        // answered while the pool was held. An answer by then would mean the remaining steps had
        // needed no pool thread.
        QMetaObject::invokeMethod(&context, [&] { overWhileHeld = result.has_value(); }, Qt::QueuedConnection);
        release.acquire();
    });
    ASSERT_TRUE(EventLoopWait::until([&] { return overWhileHeld.has_value(); }, 10000));
    EXPECT_FALSE(*overWhileHeld) << "the files were synced and moved on the main thread";
    // Must come before waitForFinished, which would otherwise wait for a job that is itself
    // waiting for this release.
    release.release();
    holder.waitForFinished();

    ASSERT_TRUE(EventLoopWait::until([&] { return result.has_value(); }, 10000));
    ASSERT_EQ(result->error, "");
    EXPECT_TRUE(QFileInfo(result->project->folderURL() + "/project.json").isFile());
    EXPECT_EQ(workspace->projects().last(), result->project);
    EXPECT_EQ(restoreFolders(), QStringList{});
}

// A project past the 65,534 entries of a plain archive: 70,000 snapshots of
// 3,500 sheets (a 10,000-sheet project reaches that with seven per sheet).
// Its archive is ZIP64, the real tools read it, and unpacking it for a
// restore gives every file back.
TEST_F(BackupRestoreTest, AProjectOfSeventyThousandFilesBacksUpAndComesBackByteForByte)
{
    REQUIRE_TOOL("unzip");
    REQUIRE_TOOL("zipinfo");
    // The project, its copy and what is unpacked, in memory.
    const QTemporaryDir memory(TestFiles::memoryFolderTemplate());
    ASSERT_TRUE(memory.isValid());
    const ScopedEnvironment temporaryFolder("TMPDIR", memory.path());
    // Saved in memory and not in the library, since tens of thousands of small files are slow to
    // write to a disk. TMPDIR points there too, so the unpacked copy lands beside it.
    const ProjectPtr source = makeSavedProject("Crowded", {}, memory.path());
    QMap<QString, QByteArray> snapshots;
    // 3,500 folders of 20 snapshots make 70,000 files. The manifest, sheet, note and snapshot of
    // the saved project come on top, hence the strict comparisons with 70,000 below.
    for (int sheet = 0; sheet < 3500; ++sheet) {
        const QString folder = QStringLiteral("versions/%1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
        ASSERT_TRUE(QDir(source->folderURL()).mkpath(folder));
        for (int snapshot = 0; snapshot < 20; ++snapshot) {
            // The number is padded to two digits, so snapshot 7 becomes "2025-01-01
            // 10.00.07.html". Each text names its sheet and snapshot, so a file restored under the
            // wrong name shows up as a difference.
            const QString name = QStringLiteral("%1/2025-01-01 10.00.%2.html").arg(folder).arg(snapshot, 2, 10, QChar(u'0'));
            const QByteArray bytes = "<p>Sheet " + QByteArray::number(sheet) + ", snapshot " + QByteArray::number(snapshot) + ".</p>";
            QFile file(source->folderURL() + u'/' + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
            snapshots.insert(name, bytes);
        }
    }
    const qsizetype sourceFiles = contents(source->folderURL()).size();
    ASSERT_GT(sourceFiles, 70000);

    const QString archive = backUp(source);
    ASSERT_FALSE(archive.isEmpty());
    // With -t, unzip reads every entry and checks its CRC without writing anything; -q keeps it
    // quiet.
    const auto tested = ExternalTool::run("unzip", {"-tq", archive});
    EXPECT_TRUE(tested.ok()) << tested.out.constData() << tested.err.constData();
    // With -1, zipinfo prints one name per line, so counting line breaks counts entries.
    const auto listed = ExternalTool::run("zipinfo", {"-1", archive});
    EXPECT_TRUE(listed.ok()) << listed.err.constData();
    EXPECT_GT(listed.out.count('\n'), 70000);

    const RestoreFiles::Result unpacked = RestoreFiles::unpack(archive);
    ASSERT_TRUE(unpacked.unpacked) << qPrintable(unpacked.failure.message);
    const QMap<QString, QByteArray> restored = contents(unpacked.unpacked->folder);
    EXPECT_EQ(restored.size(), sourceFiles);
    // Matches are counted rather than expected one by one, which could flood the output with
    // 70,000 failures. A missing file reads as empty bytes and matches none, as no snapshot is
    // empty.
    qsizetype same = 0;
    for (const auto& [name, bytes] : snapshots.asKeyValueRange())
        same += restored.value(name) == bytes ? 1 : 0;
    EXPECT_EQ(same, snapshots.size());
}

// No size of its own bounds a restore: only the room on the disks it
// unpacks to and moves into, checked before anything is written. A few
// megabytes of free space, as the disks report it, stand for gigabytes.
TEST_F(BackupRestoreTest, TheRoomOnTheDisksIsTheOnlyBoundOfARestore)
{
    const ProjectPtr source = makeSavedProject("Saga");
    const char* const words[] = {"harbour", "wall", "grey", "tide", "rope", "gull", "salt", "lantern", "keel", "mist"};
    // A fixed seed gives the same text, and so the same sizes, on every run. The message checked
    // below depends on them.
    QRandomGenerator random(11);
    for (int part = 0; part < 6; ++part) {
        QByteArray text;
        // Each part ends within a few bytes of 1,000,000, so six of them need a little over 6 MB.
        // The project's small files add too little to reach 7.
        while (text.size() < 1'000'000)
            text += QByteArray(words[random.bounded(10)]) + (random.bounded(12) ? " " : ".\n");
        TestFiles::write(source->folderURL() + QString("/research/Part %1.txt").arg(part), text);
    }
    const QString archive = backUp(source);
    const QStringList libraryBefore = entryNames(library);
    // Builds options in which only the question for free space is replaced, so the rest of the
    // restore runs as usual.
    const auto freeSpace = [](std::function<std::optional<qint64>(const QString&)> probe) {
        RestoreFiles::Options options;
        options.freeSpace = std::move(probe);
        return options;
    };
    // The last group catches the folder the message names. The sizes are in decimal megabytes:
    // 3,000,000 bytes read as 3.0 MB.
    const QRegularExpression spaceMessage("^There isn't enough free space to restore this backup: it needs 6\\.\\d MB, "
                                          "and only 3\\.0 MB is free on the disk of (.+)\\.$");
    const struct {
        const char* name;
        QString shortFolder;  // the folder whose disk is too small
    } cases[] = {{"the temporary folder's disk", QDir::tempPath()}, {"the library's disk", library}};
    for (const auto& [name, shortFolder] : cases) {
        // One folder reports 3,000,000 bytes and any other 2^40, so just one disk is too small in
        // each row. The paths are compared as text, so the restore has to ask about exactly this
        // folder.
        const BackupRestore::Result refused = restore(archive, freeSpace([shortFolder](const QString& folder) {
            return std::optional<qint64>(folder == shortFolder ? 3'000'000 : qint64(1) << 40);
        }));
        const QRegularExpressionMatch match = spaceMessage.match(refused.error);
        ASSERT_TRUE(match.hasMatch()) << name << ": " << qPrintable(refused.error);
        EXPECT_EQ(match.captured(1), shortFolder) << name;
        EXPECT_EQ(restoreFolders(), QStringList{}) << name << ": nothing was unpacked";
        EXPECT_EQ(entryNames(library), libraryBefore) << name;
        EXPECT_EQ(workspace->projects().size(), 1) << name;
    }

    // Both folders now report 8,000,000 bytes. That is enough for the 6 MB needed on either, and
    // it shows that the two needs aren't added up to 12.
    const BackupRestore::Result result = restore(archive, freeSpace([](const QString&) { return 8'000'000; }));
    ASSERT_EQ(result.error, "");
    const QMap<QString, QByteArray> restored = contents(result.project->folderURL());
    for (int part = 0; part < 6; ++part) {
        const QString name = QString("research/Part %1.txt").arg(part);
        EXPECT_EQ(restored.value(name), TestFiles::read(source->folderURL() + "/" + name)) << qPrintable(name);
    }
    EXPECT_EQ(restored.size(), contents(source->folderURL()).size());
}

// Rebuilt entry by entry as the backup writer made it, with one entry bent
// in each row: whatever the bend, the restore refuses the whole archive and
// names the entry, and leaves nothing behind.
TEST_F(BackupRestoreTest, ADamagedEntryRefusesTheWholeRestoreAndIsNamed)
{
    const ProjectPtr source = makeSavedProject("Damp");
    const QString damp = "Damp/research/Harbour.txt";
    // 49 bytes repeated 200 times, 9,800 in all. The rows below that bend a size or cut the text
    // work from this length.
    TestFiles::write(library + "/" + damp, QByteArray("The harbour wall was grey with the morning tide.\n").repeated(200));
    const QList<CraftedZip::FixtureEntry> entries = BackupTestSupport::rebuiltEntries(backUp(source));
    // An index and not an iterator, because each row changes its own copy of the list.
    const qsizetype target = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.name == damp.toUtf8(); })
        - entries.begin();
    // Also fails when the entry isn't found, as target is then the size of the list. An entry has
    // to follow so that reading past the shortened one meets another entry's bytes and not the end
    // of the entries.
    ASSERT_LT(target, entries.size() - 1) << "an entry follows it";
    const QByteArray text = TestFiles::read(library + "/" + damp);
    CraftedZip::FixtureEntry whole;
    whole.payload = text;
    // The CRC of the undamaged text. The shortened entry claims it along with the full length, so
    // its headers describe the whole file and only the data falls short.
    const quint32 crc = CraftedZip::payloadCrc(whole);

    const struct {
        const char* name;
        std::function<void(CraftedZip::FixtureEntry&)> bend;
    } cases[] = {
        {"a wrong CRC-32", [](CraftedZip::FixtureEntry& e) { e.crc = 0x0BADF00D; }},
        {"a central size smaller than the stream", [&](CraftedZip::FixtureEntry& e) { e.uncompressedSize = quint32(text.size() - 10); }},
        {"a central size larger than the stream", [&](CraftedZip::FixtureEntry& e) { e.uncompressedSize = quint32(text.size() + 10); }},
        {"a local name other than the central one", [](CraftedZip::FixtureEntry& e) { e.localName = "Damp/research/Harbour.TXT"; }},
        {"a stored entry cut short", [&](CraftedZip::FixtureEntry& e) {
             e.method = 0;
             e.payload = text.left(text.size() / 2);
             e.compressedSize = e.uncompressedSize = quint32(text.size());
             e.crc = crc;
         }},
    };
    const QStringList libraryBefore = entryNames(library);
    for (const auto& [name, bend] : cases) {
        // A fresh copy for each row, so that the bends don't add up.
        QList<CraftedZip::FixtureEntry> bent = entries;
        bend(bent[target]);
        TestFiles::write(path("Damp 2025-12-13 17.04.zip"), CraftedZip::archive(bent));
        const BackupRestore::Result result = restore(path("Damp 2025-12-13 17.04.zip"));
        EXPECT_TRUE(result.error.startsWith("The backup is damaged: “" + damp + "”")) << name << ": " << qPrintable(result.error);
        EXPECT_EQ(result.project, nullptr) << name;
        EXPECT_EQ(restoreFolders(), QStringList{}) << name;
        EXPECT_EQ(entryNames(library), libraryBefore) << name;
        EXPECT_EQ(workspace->projects().size(), 1) << name;
    }
    // The same rebuilt archive without a bend restores. This shows that the refusals above come
    // from the bends and not from rebuilding the archive.
    TestFiles::write(path("Damp 2025-12-13 17.04.zip"), CraftedZip::archive(entries));
    const BackupRestore::Result result = restore(path("Damp 2025-12-13 17.04.zip"));
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(TestFiles::read(result.project->folderURL() + "/research/Harbour.txt"), text);
}

// A backup whose last bytes were never written (a copy cut off, a full
// disk) is reported damaged or incomplete, never as something that may not
// be a backup; one holding a file twice, in two entries of one name or of
// one path, is refused rather than restored from either copy; and one
// holding a sheet of its manifest only under a name that leads outside the
// project, which no restore writes, is refused rather than restored without
// that sheet.
TEST_F(BackupRestoreTest, ABackupCutShortHoldingAFileTwiceOrASheetOutsideIsRefusedAsDamaged)
{
    const ProjectPtr source = makeSavedProject("Damp");
    const QString archive = backUp(source);
    const QByteArray whole = TestFiles::read(archive);
    const QString cutShort = "The backup is damaged or incomplete: its end is missing, so nothing was restored.";
    const QList<CraftedZip::FixtureEntry> entries = BackupTestSupport::rebuiltEntries(archive);
    const QByteArray sheet = "Damp/sheets/Chapter.html";
    const auto entry = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.name == sheet; });
    ASSERT_NE(entry, entries.end());
    // Adds a second entry with a different text, so that picking either copy would silently lose
    // the other. The name may be spelled differently and still lead to the same path.
    const auto withSecond = [&](const QByteArray& name) {
        QList<CraftedZip::FixtureEntry> twice = entries;
        CraftedZip::FixtureEntry other;
        other.name = name;
        other.payload = "<p>Another text.</p>";
        twice.append(other);
        return CraftedZip::archive(twice);
    };
    const QString heldTwice = "The backup is damaged: it holds “Damp/sheets/Chapter.html” twice, so nothing was restored.";
    const auto withSheetAt = [&](const QByteArray& name) {
        QList<CraftedZip::FixtureEntry> moved = entries;
        const auto at = std::find_if(moved.begin(), moved.end(), [&](const auto& e) { return e.name == sheet; });
        at->name = name;
        // Drops the separate local name, so that the entry isn't refused for a local name that
        // differs from the central one, which is another kind of damage.
        at->localName.reset();
        return CraftedZip::archive(moved);
    };
    const auto outside = [](const QString& name) {
        return "The backup is damaged: it holds the sheet “" + name
               + "” under a name leading outside the project, so nothing was restored.";
    };

    const struct {
        const char* name;
        QByteArray bytes;
        QString error;
    } cases[] = {
        {"the last byte cut off", whole.chopped(1), cutShort},
        {"the end record cut off", whole.chopped(22), cutShort},
        {"cut in half", whole.left(whole.size() / 2), cutShort},
        {"only its first bytes", whole.left(10), cutShort},
        {"a name listed twice", withSecond(sheet), heldTwice},
        {"a path taken twice", withSecond("Damp//sheets/Chapter.html"), heldTwice},
        {"a sheet above the project", withSheetAt("Damp/sheets/../../Chapter.html"),
         outside("Damp/sheets/../../Chapter.html")},
        {"a sheet beside the archive", withSheetAt("../Damp/sheets/Chapter.html"), outside("../Damp/sheets/Chapter.html")},
    };
    const QStringList libraryBefore = entryNames(library);
    for (const auto& c : cases) {
        TestFiles::write(path("Damp 2025-12-13 17.04.zip"), c.bytes);
        const BackupRestore::Result result = restore(path("Damp 2025-12-13 17.04.zip"));
        EXPECT_EQ(result.error, c.error) << c.name;
        EXPECT_EQ(result.project, nullptr) << c.name;
        EXPECT_EQ(restoreFolders(), QStringList{}) << c.name;
        EXPECT_EQ(entryNames(library), libraryBefore) << c.name;
        EXPECT_EQ(workspace->projects().size(), 1) << c.name;
    }
    // The untouched entries restore under the same file name, so the refusals above are due to the
    // changes made in each row.
    TestFiles::write(path("Damp 2025-12-13 17.04.zip"), CraftedZip::archive(entries));
    ASSERT_EQ(restore(path("Damp 2025-12-13 17.04.zip")).error, "");
}

TEST(RestoreIdentifiers, ReplacesKnownIdentifiersInAnyCase)
{
    // The keys are in upper case. Text in lower case must still match, and what is put in has the
    // case of the map's value, not that of the text it replaces.
    const QHash<QByteArray, QByteArray> map = {{"AAAAAAAA-0000-0000-0000-000000000001", "BBBBBBBB-0000-0000-0000-000000000002"}};
    EXPECT_EQ(RestoreFiles::replaceIdentifiers("x aaaaaaaa-0000-0000-0000-000000000001 y", map),
              "x BBBBBBBB-0000-0000-0000-000000000002 y");
    // An identifier the map doesn't hold stays as it is, without being turned into upper case.
    EXPECT_EQ(RestoreFiles::replaceIdentifiers("cccccccc-0000-0000-0000-000000000003", map),
              "cccccccc-0000-0000-0000-000000000003");
    // Two identifiers with nothing between them: the search has to go on right after the first
    // match, without expecting a separator.
    EXPECT_EQ(RestoreFiles::replaceIdentifiers("AAAAAAAA-0000-0000-0000-000000000001AAAAAAAA-0000-0000-0000-000000000001", map),
              "BBBBBBBB-0000-0000-0000-000000000002BBBBBBBB-0000-0000-0000-000000000002");
    // The two bytes of "é" in UTF-8 must pass through unchanged, and the identifier after them
    // must still be found.
    EXPECT_EQ(RestoreFiles::replaceIdentifiers("caf\xC3\xA9 aaaaaaaa-0000-0000-0000-000000000001", map),
              "caf\xC3\xA9 BBBBBBBB-0000-0000-0000-000000000002");
    // One digit short, 35 characters instead of 36, so it is no identifier and is left alone.
    EXPECT_EQ(RestoreFiles::replaceIdentifiers("aaaaaaaa-0000-0000-0000-00000000000", map), "aaaaaaaa-0000-0000-0000-00000000000");
    // Taken in pieces of any size, as a large file is, the text comes out the same.
    const QByteArray text = "-x-aaaaaaaa-0000-0000-0000-000000000001-aaaaaaaa-0000-0000-0000-000000000001"
                            "aaaaaaaa-0000-0000-0000-00000000000 aaaaaaaa-0000-0000-0000-000000000001---";
    const QByteArray whole = RestoreFiles::replaceIdentifiers(text, map);
    // Three complete identifiers are replaced and the short one is not. Old and new are both 36
    // characters long, so the length of the text stays the same.
    EXPECT_EQ(whole.count("BBBBBBBB-0000-0000-0000-000000000002"), 3);
    EXPECT_EQ(whole.size(), text.size());
    // Tries each piece size from one byte to the whole text, so the cuts fall at every position,
    // inside identifiers too. One that is split between pieces must still be recognised and
    // replaced once.
    for (qsizetype piece = 1; piece <= text.size(); ++piece)
        EXPECT_EQ(RestoreFiles::replaceIdentifiers(text, map, piece), whole) << piece;
}
