/*
 * Checks how snapshot files are named, recognised and listed. The name tests call the parser and
 * formatter directly; the listing tests put files into the sheet's versions folder and compare
 * what listVersions and uniqueSnapshotFileURL make of them. Both rest on one rule: a name is a UTC
 * second, "--" and a kind, and a file whose name doesn't parse is neither listed nor holds its
 * second.
 */
#include "SnapshotFileName.h"
#include "SnapshotFiles.h"
#include "VersionsTestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

struct FileNameCase {
    const char* fileName;
    std::optional<Snapshot::Kind> kind;  // nothing: not a snapshot
};

TEST(SnapshotFileNames, ParseByTheirTwoParts)
{
    using Kind = Snapshot::Kind;
    // The extension may be in either case or absent, and the rest must split at "--" into exactly
    // two parts, so "Manual--x" is refused. The time has to exist: second 60 and 30 February are
    // refused. The kind is matched with its case, and an unknown or empty one reads as manual,
    // which is why "auto" is manual but "Auto" automatic.
    const FileNameCase cases[] = {
        {"20250314T091500Z--Manual.html", Kind::manual},
        {"20250314T091500Z--Auto.html", Kind::automatic},
        {"20250314T091500Z--Before Restore.html", Kind::beforeRestore},
        {"20250314T091500Z--Auto.HTML", Kind::automatic},
        {"20250314T091500Z--Auto", Kind::automatic},
        {"20250314T091500Z--auto.html", Kind::manual},
        {"20250314T091500Z--manual.html", Kind::manual},
        {"20250314T091500Z--.html", Kind::manual},
        {"20250314T091500Z--Notes.html", Kind::manual},
        {"20250314T091500Z--Manual--x.html", std::nullopt},
        {"20250314T091500Z-Manual.html", std::nullopt},
        {"20250314T091500Z.html", std::nullopt},
        {"20250314T091500--Manual.html", std::nullopt},
        {"20250314 091500Z--Manual.html", std::nullopt},
        {"20250314T091560Z--Manual.html", std::nullopt},
        {"20250230T091500Z--Manual.html", std::nullopt},
        {"2025031xT091500Z--Manual.html", std::nullopt},
        {"20250314T091500Z0--Manual.html", std::nullopt},
        {"--Manual.html", std::nullopt},
    };
    for (const FileNameCase& c : cases) {
        const std::optional<SnapshotFileName> parsed = parseSnapshotFileName(QStringLiteral("/v/") + c.fileName);
        // Stops the test on a mismatch, so that the kind below is read only when both sides have
        // one.
        ASSERT_EQ(parsed.has_value(), c.kind.has_value()) << c.fileName;
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->kind, *c.kind) << c.fileName;
        // The accepted names in the table share one timestamp, so one expected value serves them
        // all.
        EXPECT_EQ(parsed->timestampText, QStringLiteral("20250314T091500Z")) << c.fileName;
        EXPECT_EQ(parsed->timestamp, QDateTime(QDate(2025, 3, 14), QTime(9, 15), Qt::UTC)) << c.fileName;
    }
}

TEST(SnapshotFileNames, TimestampsAreUtcWholeSeconds)
{
    // The 999 milliseconds are cut off, not rounded up to 09:15:01. The same instant written as
    // 10:15 at an offset of one hour must give the same UTC text.
    const QDateTime instant(QDate(2025, 3, 14), QTime(9, 15, 0, 999), Qt::UTC);
    EXPECT_EQ(formatSnapshotTimestamp(instant), QStringLiteral("20250314T091500Z"));
    EXPECT_EQ(formatSnapshotTimestamp(instant.toOffsetFromUtc(3600)), QStringLiteral("20250314T091500Z"));
    EXPECT_EQ(snapshotFileName(QStringLiteral("20250314T091500Z"), Snapshot::Kind::beforeRestore),
              QStringLiteral("20250314T091500Z--Before Restore.html"));
}

using SnapshotListing = SheetVersionsTest;

TEST_F(SnapshotListing, ListsSnapshotsNewestFirstAndNothingElse)
{
    placeSnapshot(QStringLiteral("20250314T091500Z--Manual.html"), "<!--tw:words=4-->\n");
    placeSnapshot(QStringLiteral("20250314T091501Z--Auto.HTML"), "<p>x</p>");
    placeSnapshot(QStringLiteral("notes.txt"), "");
    placeSnapshot(QStringLiteral(".hidden.html"), "");
    placeSnapshot(QStringLiteral("draft.html"), "");

    const QList<Snapshot> versions = listVersions(*sheet, *project);

    // Of five files two are snapshots. The later second comes first, the id is the file name
    // without its extension, and a file without a header is still listed, with 0 words.
    ASSERT_EQ(versions.size(), 2);
    EXPECT_EQ(versions[0].id, QStringLiteral("20250314T091501Z--Auto"));
    EXPECT_EQ(versions[0].kind, Snapshot::Kind::automatic);
    EXPECT_EQ(versions[0].wordCount, 0);
    EXPECT_EQ(versions[1].id, QStringLiteral("20250314T091500Z--Manual"));
    EXPECT_EQ(versions[1].wordCount, 4);
}

TEST_F(SnapshotListing, ASheetWithoutVersionsGetsNoFolder)
{
    // Listing must not create folders on disk; the folder is made when a file name for a new
    // snapshot is asked for.
    EXPECT_TRUE(listVersions(*sheet, *project).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(versionsFolder()));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("versions"))));
}

TEST_F(SnapshotListing, EqualTimestampsKeepTheListingOrder)
{
    placeSnapshot(QStringLiteral("20250314T091500Z--Manual.html"), "");
    placeSnapshot(QStringLiteral("20250314T091500Z--manual.html"), "");
    placeSnapshot(QStringLiteral("20250314T091459Z--Auto.html"), "");
    QStringList listed;
    // Takes the order of the two equal timestamps from the folder listing itself, so the test
    // doesn't assume one. The Auto file is left out here and added last below, being a second
    // older.
    for (const QString& file : listSnapshotFiles(versionsFolder()))
        if (!file.endsWith(QStringLiteral("Auto.html")))
            listed.append(QFileInfo(file).completeBaseName());

    QStringList ids;
    for (const Snapshot& snapshot : listVersions(*sheet, *project))
        ids.append(snapshot.id);
    EXPECT_EQ(ids, listed + QStringList{QStringLiteral("20250314T091459Z--Auto")});
}

TEST_F(SnapshotListing, ANewFileTakesTheFirstFreeSecond)
{
    // With nothing in the way the requested second is used as it is.
    EXPECT_EQ(QFileInfo(uniqueSnapshotFileURL(versionsFolder(), start(), Snapshot::Kind::manual)).fileName(),
              QStringLiteral("20250314T091500Z--Manual.html"));
    EXPECT_TRUE(QFileInfo(versionsFolder()).isDir()) << "the folder is made for the write";

    placeSnapshot(QStringLiteral("20250314T091500Z--Manual.html"), "");
    placeSnapshot(QStringLiteral("20250314T091501Z--Auto.html"), "");
    placeSnapshot(QStringLiteral("20250314T091502Z--a--b.html"), "");  // not a snapshot: its second is free
    // A second is taken whatever the kind: Manual holds 09:15:00 and Auto 09:15:01, so Before
    // Restore moves on to 09:15:02.
    EXPECT_EQ(QFileInfo(uniqueSnapshotFileURL(versionsFolder(), start(), Snapshot::Kind::beforeRestore)).fileName(),
              QStringLiteral("20250314T091502Z--Before Restore.html"));
}

}  // namespace
