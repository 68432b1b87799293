/*
 * Checks what restoring a version does to the sheet file, to the snapshots, to the project
 * manifest and to the sheet's fields. The outcomes follow the order of the work: both texts must
 * be readable and differ, the current text is kept as a Before Restore snapshot, the sheet file is
 * written, and only then do the sheet's fields change. The tests stop the restore at one of these
 * steps and check that the later ones left no trace.
 */
#include "ManualClockScheduler.h"
#include "ProjectManifest.h"
#include "SheetFileStore.h"
#include "SheetMeta.h"
#include "SnapshotFiles.h"
#include "TestFiles.h"
#include "UserDefaults.h"
#include "VersionRestore.h"
#include "VersionText.h"
#include "VersionsTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives the sheet a synopsis, a status and tags, so a restore that dropped them would show, and
// counts the revision signals so that the number and the notification are checked separately.
class VersionRestore : public SheetVersionsTest {
protected:
    VersionRestore()
    {
        sheet->setSynopsis(QStringLiteral("What happens"));
        sheet->setStatus(QStringLiteral("first-draft"));
        sheet->setTags({QStringLiteral("plot")});
        sheet->setWordCount(1);
        QObject::connect(sheet.get(), &SheetRef::contentRevisionChanged, [this] { ++revisionSignals; });
    }

    // The sheet's fields a failed or empty restore must leave alone.
    void expectSheetUntouched() const
    {
        EXPECT_EQ(sheet->wordCount(), 1);
        EXPECT_EQ(sheet->lastModifiedDate(), modifiedBefore);
        EXPECT_EQ(sheet->contentRevision(), 0);
        EXPECT_EQ(revisionSignals, 0);
        // The manifest is not written by the fixture, so its absence shows that the project was
        // not saved.
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("project.json"))));
    }

    QStringList beforeRestoreFiles() const { return snapshotFileNames().filter(QStringLiteral("Before Restore")); }

    // Read before the constructor body runs, so the comparison also relies on the setters there
    // leaving the date alone.
    const QDateTime modifiedBefore = sheet->lastModifiedDate();
    int revisionSignals = 0;
};

TEST_F(VersionRestore, TheTitleFollowsTheRestoredTextAfterTheNamingDelay)
{
    QTemporaryDir settingsFolder;
    UserDefaults defaults(settingsFolder.filePath(QStringLiteral("user-defaults.json")));
    UserDefaults::setStandard(&defaults);
    // The scheduler runs on the fixture's clock, so no real time passes. It must be installed
    // before the restore, which is when the naming delay begins.
    ManualClockScheduler scheduler(clock);
    ScopedScheduler scopedScheduler(scheduler);
    const Snapshot version = placeVersion(Snapshot::Kind::manual, -600, QStringLiteral("<p>The Lighthouse</p>"));

    ASSERT_EQ(restoreVersion(version, sheet, project), RestoreOutcome::restored);
    // The two steps bracket the delay: nothing has happened after 2.9 seconds, and the title has
    // changed after 3.1.
    scheduler.advance(std::chrono::milliseconds(2900));
    EXPECT_NE(sheet->title(), QStringLiteral("The Lighthouse"));
    scheduler.advance(std::chrono::milliseconds(200));
    EXPECT_EQ(sheet->title(), QStringLiteral("The Lighthouse"));
    UserDefaults::setStandard(nullptr);
}

TEST_F(VersionRestore, PutsTheVersionsTextIntoTheSheetAndKeepsTheOldText)
{
    const Snapshot version = placeVersion(Snapshot::Kind::manual, -600, QStringLiteral("<p>one two three</p>"));
    // Separates the restore from the fixture's start time. The clock now stands at 09:15:05, which
    // is the time in the snapshot's file name below.
    clock.advanceSeconds(5);

    EXPECT_EQ(restoreVersion(version, sheet, project), RestoreOutcome::restored);

    // The file holds more than the version's text: a meta block made from the sheet's own fields
    // goes with it.
    EXPECT_EQ(TestFiles::read(sheetPath()), embedMetaBlock(QStringLiteral("<p>one two three</p>"), *sheet).toUtf8());
    EXPECT_EQ(TestFiles::read(sheetSidecarURL(*sheet, *project)), QByteArray());
    EXPECT_EQ(beforeRestoreFiles(), QStringList{QStringLiteral("20250314T091505Z--Before Restore.html")});
    // The newest version is the copy just made, and it holds the text that was replaced.
    EXPECT_EQ(readVersionText(listVersions(*sheet, *project).first()), QStringLiteral("<p>draft</p>"));
    EXPECT_EQ(sheet->wordCount(), 3);
    EXPECT_EQ(sheet->lastModifiedDate(), clock.now());
    EXPECT_EQ(sheet->contentRevision(), 1);
    EXPECT_EQ(revisionSignals, 1);
    EXPECT_EQ(sheet->synopsis(), QStringLiteral("What happens"));
    EXPECT_EQ(sheet->status(), QStringLiteral("first-draft"));
    EXPECT_EQ(sheet->tags(), QStringList{QStringLiteral("plot")});
    // The title has not followed the text yet, because the clock does not move after the restore.
    EXPECT_EQ(sheet->title(), QStringLiteral("Chapter"));
    const std::optional<ProjectManifest> saved =
        ProjectManifest::decode(TestFiles::read(path(QStringLiteral("project.json"))));
    ASSERT_TRUE(saved);
    // The count of "one two three" must reach the saved manifest, not just the sheet in memory.
    EXPECT_EQ(saved->items.value(0).wordCount, 3);
    EXPECT_EQ(project->lastModifiedDate(), clock.now());

    // Restoring the Before Restore snapshot keeps the text it replaces too.
    const Snapshot before = listVersions(*sheet, *project).first();
    EXPECT_EQ(restoreVersion(before, sheet, project), RestoreOutcome::restored);
    // The clock has not moved since the first restore, so both copies fall in the same second and
    // must still get separate files.
    EXPECT_EQ(beforeRestoreFiles().size(), 2);
    EXPECT_EQ(sheet->contentRevision(), 2);
}

TEST_F(VersionRestore, TheSameTextChangesNothing)
{
    // The file differs from the version by its meta block, yet counts as current: only the texts
    // are compared.
    TestFiles::write(sheetPath(), embedMetaBlock(QStringLiteral("<p>draft</p>"), *sheet).toUtf8());
    const Snapshot version = placeVersion(Snapshot::Kind::automatic, -600, QStringLiteral("<p>draft</p>"));

    EXPECT_EQ(restoreVersion(version, sheet, project), RestoreOutcome::alreadyCurrent);

    // The one file is the version placed above, so no copy was made for a restore with nothing to
    // do.
    EXPECT_EQ(snapshotFileNames().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(sheetSidecarURL(*sheet, *project)));
    expectSheetUntouched();
}

TEST_F(VersionRestore, AnUnreadableVersionIsRefused)
{
    const QByteArray bytes = "<!--tw:words=1-->\n<p>\xFF</p>";
    const Snapshot version = loadSnapshot(placeSnapshot(QStringLiteral("20250314T090000Z--Manual.html"), bytes)).value();

    EXPECT_EQ(restoreVersion(version, sheet, project), RestoreOutcome::versionUnreadable);

    EXPECT_EQ(TestFiles::read(sheetPath()), QByteArray("<p>draft</p>"));
    EXPECT_TRUE(beforeRestoreFiles().isEmpty());
    // The refused version is left byte for byte as it was, neither repaired nor removed.
    EXPECT_EQ(TestFiles::read(version.url), bytes);
    expectSheetUntouched();
}

TEST_F(VersionRestore, ASheetFileThatIsNotUtf8IsNeverReplaced)
{
    TestFiles::write(sheetPath(), "<p>caf\xE9</p>");
    const Snapshot version = placeVersion(Snapshot::Kind::manual, -600, QStringLiteral("<p>new</p>"));

    // Text that cannot be decoded cannot be kept in a copy either, so the restore stops before it
    // writes anything.
    EXPECT_EQ(restoreVersion(version, sheet, project), RestoreOutcome::sheetUnreadable);

    EXPECT_EQ(TestFiles::read(sheetPath()), QByteArray("<p>caf\xE9</p>"));
    EXPECT_TRUE(beforeRestoreFiles().isEmpty());
    expectSheetUntouched();
}

TEST_F(VersionRestore, StopsWhenTheCurrentTextCannotBeKept)
{
    // The version comes from elsewhere; the sheet's own versions folder
    // cannot be made, so no Before Restore snapshot can be written.
    TestFiles::write(path(QStringLiteral("elsewhere/20250314T090000Z--Manual.html")), "<p>new</p>");
    // A snapshot does not have to lie in the sheet's own folder; its text is read from wherever it
    // was loaded.
    const Snapshot version = loadSnapshot(path(QStringLiteral("elsewhere/20250314T090000Z--Manual.html"))).value();
    TestFiles::write(versionsFolder(), "a file standing where the folder must be");

    EXPECT_EQ(restoreVersion(version, sheet, project), RestoreOutcome::safetyCopyFailed);

    EXPECT_EQ(TestFiles::read(sheetPath()), QByteArray("<p>draft</p>"));
    EXPECT_FALSE(QFileInfo::exists(sheetSidecarURL(*sheet, *project)));
    expectSheetUntouched();
}

TEST_F(VersionRestore, AFailedSheetWriteLeavesTheModelAlone)
{
    // A missing sheet file reads as an empty text, which is kept first; then
    // a file standing where the "sheets" folder must be stops the write.
    ASSERT_TRUE(QDir(path(QStringLiteral("sheets"))).removeRecursively());
    TestFiles::write(path(QStringLiteral("sheets")), "not a folder");
    // The versions live outside the "sheets" folder, so this file and the copy of the current text
    // can still be written.
    const Snapshot version = placeVersion(Snapshot::Kind::manual, -600, QStringLiteral("<p>new</p>"));

    EXPECT_EQ(restoreVersion(version, sheet, project), RestoreOutcome::sheetWriteFailed);

    // The copy is made before the sheet is written and stays when that write fails.
    EXPECT_EQ(beforeRestoreFiles().size(), 1);
    EXPECT_EQ(readVersionText(listVersions(*sheet, *project).first()), QString());
    expectSheetUntouched();
}

}  // namespace
