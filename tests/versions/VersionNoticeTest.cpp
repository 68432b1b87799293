/*
 * Checks the notice returned when a version of the sheet is saved, and what the save leaves on
 * disk. The tests prepare the sheet file, call saveVersionWithNotice and read the result back
 * through listVersions and readVersionText. The failures come from real conditions: bytes that are
 * not UTF-8, a plain file where a folder is needed, and a limit on file size.
 */
#include "ScopedFileSizeLimit.h"
#include "SnapshotFiles.h"
#include "TestFiles.h"
#include "VersionNotice.h"
#include "VersionText.h"
#include "VersionsTestSupport.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using SaveVersionWithNotice = SheetVersionsTest;

const QString saved = QStringLiteral("Version Saved");
const QString savedImage = QStringLiteral("checkmark.circle.fill");
// When the system gives a reason, it follows this text after a colon; text that cannot be decoded
// is reported without one.
const QString failed = QStringLiteral("Couldn't Save the Version");
const QString failedImage = QStringLiteral("exclamationmark.triangle.fill");

TEST_F(SaveVersionWithNotice, SavesTheFileAsItStands)
{
    // The meta element belongs to the sheet file, not to its text, and must not show up in the
    // text read back from the version.
    TestFiles::write(sheetPath(), "<meta name=\"tarnwicket:id\" content=\"X\"><p>draft</p>");
    const VersionNotice first = saveVersionWithNotice(*sheet, *project);
    EXPECT_EQ(first.text, saved);
    EXPECT_EQ(first.systemImage, savedImage);
    const QList<Snapshot> versions = listVersions(*sheet, *project);
    ASSERT_EQ(versions.size(), 1);
    EXPECT_EQ(versions.first().kind, Snapshot::Kind::manual);
    EXPECT_EQ(versions.first().name, std::nullopt);
    EXPECT_EQ(readVersionText(versions.first()), QStringLiteral("<p>draft</p>"));

    // Unchanged: the same version is handed back, and reported as saved again.
    const VersionNotice second = saveVersionWithNotice(*sheet, *project);
    EXPECT_EQ(second.text, saved);
    // Every notice needs an id of its own: the two texts are equal, so only the id tells the
    // second from the first.
    EXPECT_NE(second.id, first.id);
    EXPECT_EQ(listVersions(*sheet, *project), versions);
}

TEST_F(SaveVersionWithNotice, AMissingFileIsSavedAsAnEmptyText)
{
    ASSERT_TRUE(QFile::remove(sheetPath()));
    // An absent file is no failure here, unlike a file whose bytes cannot be decoded.
    EXPECT_EQ(saveVersionWithNotice(*sheet, *project).text, saved);
    EXPECT_EQ(readVersionText(listVersions(*sheet, *project).value(0)), QString());
}

TEST_F(SaveVersionWithNotice, ReportsWhatCouldNotBeSaved)
{
    // E9 opens a three-byte sequence in UTF-8, but "<" follows it, so the text cannot be decoded.
    TestFiles::write(sheetPath(), "<p>caf\xE9</p>");
    const VersionNotice unreadable = saveVersionWithNotice(*sheet, *project);
    EXPECT_EQ(unreadable.text, failed);
    EXPECT_EQ(unreadable.systemImage, failedImage);
    // The text is checked before anything is created, so even the folder is absent.
    EXPECT_FALSE(QFileInfo::exists(versionsFolder()));

    TestFiles::write(sheetPath(), "<p>fine</p>");
    // The sheet is readable again, so the only thing left to fail is making the folder below this
    // plain file.
    TestFiles::write(path(QStringLiteral("versions")), "a file standing where the folder must be");
    EXPECT_EQ(saveVersionWithNotice(*sheet, *project).text, failed + ": Not a directory");
}

TEST_F(SaveVersionWithNotice, AFailedWriteNamesTheSystemsReason)
{
    // A sheet longer than the disk takes: the version cannot be written.
    TestFiles::write(sheetPath(), "<p>" + QByteArray(64 * 1024, 'x') + "</p>");
    VersionNotice full;
    {
        // The sheet has to be written before the limit applies, as its 64 KB exceed the 16 KB
        // allowed. The inner block lifts the limit again before the results are checked.
        const ScopedFileSizeLimit limit(16 * 1024);
        full = saveVersionWithNotice(*sheet, *project);
    }
    EXPECT_EQ(full.text.toStdString(), (failed + ": File too large").toStdString());
    EXPECT_EQ(full.systemImage, failedImage);
    // A write that was cut short must not leave a partial version in the list.
    EXPECT_TRUE(listVersions(*sheet, *project).isEmpty());
}

}  // namespace
