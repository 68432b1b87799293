/*
 * Checks the rules for when a version is written, reused, relabelled, pruned or moved to the
 * trash. Most tests place snapshots at offsets in seconds from 09:15:00, run one operation, then
 * compare the files in the versions folder with what listVersions and the operation return.
 * Automatic snapshots go by the age and text of the newest snapshot and take their time from the
 * fixture's clock, which the tests move by hand. Manual versions go by its text and name and are
 * given their time by the caller.
 */
#include "SnapshotFiles.h"
#include "SnapshotOperations.h"
#include "TestFiles.h"
#include "VersionNames.h"
#include "VersionText.h"
#include "VersionsTestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using Kind = Snapshot::Kind;

// Stands before the sheet text handed to the operations. It must neither be stored in a version
// nor make two equal texts differ.
const QString meta = QStringLiteral("<meta name=\"tarnwicket:id\" content=\"X\"><meta name=\"tarnwicket:title\" content=\"T\">");

// Keeps the order of the list, newest first when it comes from listVersions.
QList<Kind> kindsOf(const QList<Snapshot>& versions)
{
    QList<Kind> kinds;
    for (const Snapshot& snapshot : versions)
        kinds.append(snapshot.kind);
    return kinds;
}

class AutoSnapshots : public SheetVersionsTest {
protected:
    // Passes no time: the moment of the save is whatever the fixture's clock shows.
    void save(const QString& text) { autoSnapshot(*sheet, *project, meta + text); }
    QList<Snapshot> versions() const { return listVersions(*sheet, *project); }
};

TEST_F(AutoSnapshots, WaitFiveMinutesAfterTheNewestSnapshot)
{
    save(QStringLiteral("<p>one</p>"));
    ASSERT_EQ(snapshotFileNames(), QStringList{QStringLiteral("20250314T091500Z--Auto.html")});
    EXPECT_EQ(readVersionText(versions().first()), QStringLiteral("<p>one</p>")) << "the meta block is not kept";

    // 299 seconds after the first snapshot is too early, and the save leaves nothing behind.
    clock.advanceSeconds(299);
    save(QStringLiteral("<p>two</p>"));
    EXPECT_EQ(versions().size(), 1);

    // Exactly 300 seconds is enough, so the limit itself is included: 09:15:00 plus five minutes
    // gives 09:20:00.
    clock.advanceSeconds(1);
    save(QStringLiteral("<p>two</p>"));
    EXPECT_EQ(snapshotFileNames(),
              (QStringList{QStringLiteral("20250314T091500Z--Auto.html"), QStringLiteral("20250314T092000Z--Auto.html")}));
}

TEST_F(AutoSnapshots, SkipTheNewestSnapshotsText)
{
    // Both placed snapshots are more than five minutes old, so the text alone decides here and not
    // the wait.
    placeVersion(Kind::beforeRestore, -3600, QStringLiteral("<p>same</p>"));
    // Composed and decomposed accents are one text.
    placeVersion(Kind::manual, -600, u"<p>caf\u00E9</p>"_qs);
    // The newest snapshot spells the accent as one character, this text as a letter and a
    // combining mark. The comparison has to treat them as equal, or this save would add a third
    // version.
    save(u"<p>cafe\u0301</p>"_qs);
    EXPECT_EQ(versions().size(), 2);
    save(QStringLiteral("<p>same</p>"));
    EXPECT_EQ(versions().size(), 3) << "only the newest snapshot is compared";
}

TEST_F(AutoSnapshots, AreHeldBackByAnyKindAndByAFutureSnapshot)
{
    // A manual version 10 seconds old holds back the automatic one although the text has changed.
    placeVersion(Kind::manual, -10, QStringLiteral("<p>saved by hand</p>"));
    save(QStringLiteral("<p>changed</p>"));
    EXPECT_EQ(kindsOf(versions()), QList<Kind>{Kind::manual});

    placeVersion(Kind::beforeRestore, 3600, QStringLiteral("<p>from a clock change</p>"));
    // The manual version is now 610 seconds old and would no longer hold anything back. The newest
    // snapshot lies 3000 seconds ahead of the clock, though, and that counts as less than five
    // minutes old, so the two placed versions stay alone.
    clock.advanceSeconds(600);
    save(QStringLiteral("<p>changed</p>"));
    EXPECT_EQ(versions().size(), 2);
}

TEST_F(AutoSnapshots, KeepTheNewestTwentyAndNeverTouchOtherKinds)
{
    // Twenty automatic snapshots ten minutes apart, the oldest 100,000 seconds before the start
    // and the newest 88,600, so the next save is not held back by the wait.
    for (int i = 0; i < 20; ++i)
        placeVersion(Kind::automatic, -100'000 + i * 600, QStringLiteral("<p>%1</p>").arg(i));
    for (int i = 0; i < 3; ++i) {
        // The other kinds are older than every automatic one, so pruning by age alone would remove
        // them first.
        placeVersion(Kind::manual, -200'000 + i, QStringLiteral("<p>kept %1</p>").arg(i));
        placeVersion(Kind::beforeRestore, -300'000 + i, QStringLiteral("<p>old %1</p>").arg(i));
    }
    // Index 19 is the oldest automatic snapshot, since the twenty automatic ones come first in the
    // list. 100,000 seconds are 1 day, 3:46:40, which leads from 09:15:00 back to 05:28:20 the day
    // before.
    const QString oldestAuto = versions()[19].url;
    ASSERT_EQ(QFileInfo(oldestAuto).fileName(), QStringLiteral("20250313T052820Z--Auto.html"));

    save(QStringLiteral("<p>the twenty-first</p>"));

    const QList<Snapshot> after = versions();
    // 26 placed, one added and one pruned: 20 automatic and 3 of each other kind.
    EXPECT_EQ(after.size(), 26);
    EXPECT_EQ(kindsOf(after).count(Kind::automatic), 20);
    EXPECT_EQ(kindsOf(after).count(Kind::manual), 3);
    EXPECT_EQ(kindsOf(after).count(Kind::beforeRestore), 3);
    EXPECT_FALSE(QFileInfo::exists(oldestAuto));
    EXPECT_FALSE(QFileInfo::exists(trashPath(QStringLiteral("files")))) << "pruning deletes for good";
}

// One row of the reuse rules: the newest snapshot and what saving does.
struct ReuseCase {
    const char* why;
    Kind newestKind;
    std::optional<QString> newestName;
    // The text being saved is the same in each row, so this field decides whether the newest
    // snapshot matches it.
    QString newestText;
    std::optional<QString> wantedName;
    // What the sheet's versions folder holds afterwards and which one is returned.
    QStringList filesAfter;
    // File name without its folder; it must be one of filesAfter.
    QString returned;
    std::optional<QString> returnedName;
};

TEST_F(SheetVersionsTest, ManualVersionsReuseTheNewestSnapshotWhenTheTextIsTheSame)
{
    const QString text = QStringLiteral("<p>same</p>");
    const QString newestAuto = QStringLiteral("20250314T090000Z--Auto.html");
    const QString newestManual = QStringLiteral("20250314T090000Z--Manual.html");
    const QString newestBefore = QStringLiteral("20250314T090000Z--Before Restore.html");
    const QString freshManual = QStringLiteral("20250314T091500Z--Manual.html");
    const QString olderManual = QStringLiteral("20250314T085000Z--Manual.html");
    // The newest snapshot is reused when its text is the same and either no name is wanted or it
    // has none yet. Reuse makes it Manual, keeps its time of 09:00:00 and keeps its name unless a
    // wanted one fills the gap. In the other rows a new file at 09:15:00 is written and the newest
    // stays as it was, kind included. Wanted names are normalised first, so " Final " becomes
    // "Final" and blanks mean no name.
    const ReuseCase cases[] = {
        {"Manual, no name wanted: returned as it is", Kind::manual, std::nullopt, text, std::nullopt,
         {olderManual, newestManual}, newestManual, std::nullopt},
        {"Manual with a name, no name wanted: returned as it is", Kind::manual, "Draft", text, std::nullopt,
         {olderManual, newestManual}, newestManual, "Draft"},
        {"Auto, no name wanted: relabelled Manual", Kind::automatic, std::nullopt, text, std::nullopt,
         {olderManual, newestManual}, newestManual, std::nullopt},
        {"Before Restore keeps its name when relabelled", Kind::beforeRestore, "Old", text, std::nullopt,
         {olderManual, newestManual}, newestManual, "Old"},
        {"a blank name is no name", Kind::automatic, std::nullopt, text, "  \n ",
         {olderManual, newestManual}, newestManual, std::nullopt},
        {"a wanted name for an unnamed Auto: relabelled and named", Kind::automatic, std::nullopt, text, " Final ",
         {olderManual, newestManual}, newestManual, "Final"},
        {"a wanted name for an unnamed Before Restore", Kind::beforeRestore, std::nullopt, text, "Final",
         {olderManual, newestManual}, newestManual, "Final"},
        {"a wanted name when the newest has one, even the same: a new file", Kind::manual, "Final", text, "Final",
         {olderManual, newestManual, freshManual}, freshManual, "Final"},
        {"another text: a new file", Kind::manual, std::nullopt, QStringLiteral("<p>other</p>"), std::nullopt,
         {olderManual, newestManual, freshManual}, freshManual, std::nullopt},
        {"another text, Auto stays", Kind::automatic, std::nullopt, QStringLiteral("<p>other</p>"), std::nullopt,
         {olderManual, newestAuto, freshManual}, freshManual, std::nullopt},
        {"a difference in white space counts", Kind::automatic, std::nullopt, QStringLiteral("<p>same </p>"),
         std::nullopt, {olderManual, newestAuto, freshManual}, freshManual, std::nullopt},
        {"another text, Before Restore stays", Kind::beforeRestore, std::nullopt, QStringLiteral("<p>x</p>"),
         "Name", {olderManual, newestBefore, freshManual}, freshManual, "Name"},
    };
    for (const ReuseCase& c : cases) {
        // The rows use the same two times, so files left from the row before would spoil the names
        // expected here.
        QDir(versionsFolder()).removeRecursively();
        // An older snapshot with the same text is never looked for.
        placeVersion(Kind::manual, -1500, text);
        // 900 seconds before the start is 09:00:00, and the older one at 1500 seconds is 08:50:00.
        placeVersion(c.newestKind, -900, c.newestText, c.newestName);

        const std::optional<Snapshot> saved = saveManualVersion(*sheet, *project, meta + text, c.wantedName, start());

        ASSERT_TRUE(saved) << c.why;
        EXPECT_EQ(snapshotFileNames(), c.filesAfter) << c.why;
        EXPECT_EQ(QFileInfo(saved->url).fileName(), c.returned) << c.why;
        EXPECT_EQ(saved->kind, Kind::manual) << c.why;
        EXPECT_EQ(saved->name, c.returnedName) << c.why;
        EXPECT_EQ(readVersionText(*saved), text) << c.why;
        // The returned snapshot must equal what a fresh listing reads from disk, so a caller can
        // use it without listing again.
        EXPECT_EQ(listVersions(*sheet, *project).first(), *saved) << c.why;
    }
}

TEST_F(SheetVersionsTest, SavingTwiceWithoutEditingWritesOneFile)
{
    const std::optional<Snapshot> first = saveManualVersion(*sheet, *project, meta + "<p>a</p>", std::nullopt, start());
    // Kept to show that the second save doesn't touch the file, not even to write the same bytes
    // again.
    const QDateTime written = QFileInfo(first.value().url).lastModified();
    clock.advanceSeconds(60);
    const std::optional<Snapshot> second =
        saveManualVersion(*sheet, *project, meta + "<p>a</p>", std::nullopt, clock.now());
    // Saved at 09:16:00 but still the version of 09:15:00: reuse keeps the first timestamp.
    EXPECT_EQ(second, first);
    EXPECT_EQ(snapshotFileNames().size(), 1);
    EXPECT_EQ(QFileInfo(first->url).lastModified(), written);
}

TEST_F(SheetVersionsTest, ANamedVersionInTheSameSecondTakesTheNext)
{
    // Both saves want a name and the newest already has one, so the second can't reuse it. Its
    // second, 09:15:00, is taken, and the new file moves on to 09:15:01.
    saveManualVersion(*sheet, *project, QStringLiteral("<p>a</p>"), QStringLiteral("One"), start());
    const std::optional<Snapshot> second =
        saveManualVersion(*sheet, *project, QStringLiteral("<p>a</p>"), QStringLiteral("One"), start());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->id, QStringLiteral("20250314T091501Z--Manual"));
}

TEST_F(SheetVersionsTest, AnUnreadableNewestSnapshotIsNeverReusedForItsText)
{
    const QString broken = placeSnapshot(QStringLiteral("20250314T090000Z--Auto.html"), "<!--tw:words=1-->\n\xFF");
    // The text saved is empty, and a body that can't be decoded also reads as empty through
    // readVersionText. A comparison on that alone would take the broken file for a match and
    // relabel it; it has to stay as it is, with a new version beside it.
    const std::optional<Snapshot> saved = saveManualVersion(*sheet, *project, QString(), std::nullopt, start());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->id, QStringLiteral("20250314T091500Z--Manual"));
    EXPECT_EQ(TestFiles::read(broken), QByteArray("<!--tw:words=1-->\n\xFF"));
}

TEST_F(SheetVersionsTest, AFailedWriteGivesNoVersion)
{
    // A plain file with the folder's name keeps the folder from being made, so the write can't
    // succeed; the caller gets nullopt.
    TestFiles::write(path(QStringLiteral("versions")), "a file standing where the folder must be");
    EXPECT_EQ(saveManualVersion(*sheet, *project, QStringLiteral("<p>a</p>"), std::nullopt, start()), std::nullopt);
}

// A name as given and as kept; nullopt as the result means that no name is stored.
struct NameCase {
    const char* why;
    std::optional<QString> name;
    std::optional<QString> normalized;
};

TEST(VersionNames, AreNormalised)
{
    const QString letters130(130, u'a');
    // Each "e" with its combining accent is two QChars but one cluster, so a cut by QChars would
    // keep 60 of them instead of 120.
    const QString clusters = u"e\u0301"_qs.repeated(121);
    // Runs of newlines become one space, the ends are trimmed, and then the name is cut to 120
    // clusters. The order shows in the last row: 119 letters, two spaces and "b" are cut after the
    // first space, which stays because trimming came before the cut.
    const NameCase cases[] = {
        {"no name", std::nullopt, std::nullopt},
        {"line feeds join with one space", "  Chapter\n\nOne  ", "Chapter One"},
        {"every newline kind", u"a\rb\r\nc\u000Bd\u000Ce\u0085f\u2028g\u2029h"_qs, "a b c d e f g h"},
        {"inner runs of spaces and tabs stay", "a  \tb", "a  \tb"},
        {"Unicode spaces are trimmed", u"\u3000\u00A0x\t"_qs, "x"},
        {"spaces only", "    ", std::nullopt},
        {"newlines only", "\n\r\n", std::nullopt},
        {"130 letters keep 120", letters130, letters130.left(120)},
        {"a cut counts clusters", clusters, u"e\u0301"_qs.repeated(120)},
        {"nothing is trimmed after the cut", QString(119, u'a') + "  b", QString(119, u'a') + " "},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(normalizeVersionName(c.name), c.normalized) << c.why;
}

TEST_F(SheetVersionsTest, RelabellingKeepsTheTimestampAndCanDropTheName)
{
    const Snapshot named = placeVersion(Kind::automatic, -60, QStringLiteral("<p>x y</p>"), QStringLiteral("Old"));

    // With the kind unchanged the file is rewritten under its own name, and passing no name
    // removes the name line.
    const std::optional<Snapshot> renamed = relabelVersion(named, Kind::automatic, std::nullopt);
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->url, named.url);
    EXPECT_EQ(renamed->name, std::nullopt);
    EXPECT_EQ(TestFiles::read(named.url), QByteArray("<!--tw:words=2-->\n<p>x y</p>"));

    // A new kind changes the file name. The timestamp stays at 09:14:00, and the final check on
    // the folder shows that the old file doesn't remain beside the new one.
    const std::optional<Snapshot> manual = relabelVersion(*renamed, Kind::manual, QStringLiteral("New"));
    ASSERT_TRUE(manual);
    EXPECT_EQ(manual->id, QStringLiteral("20250314T091400Z--Manual"));
    EXPECT_EQ(manual->timestamp, named.timestamp);
    EXPECT_EQ(snapshotFileNames(), QStringList{QStringLiteral("20250314T091400Z--Manual.html")});
}

TEST_F(SheetVersionsTest, RelabellingRefusesWhatItCannotRead)
{
    const QByteArray bytes = "<!--tw:words=1-->\n<p>\xFF</p>";
    // The header is readable, so the snapshot loads; only the body fails to decode. Relabelling
    // has to read the body to write it again, so it refuses and leaves name and bytes alone.
    const Snapshot unreadable = loadSnapshot(placeSnapshot(QStringLiteral("20250314T091400Z--Auto.html"), bytes)).value();
    EXPECT_EQ(relabelVersion(unreadable, Kind::manual, QStringLiteral("Name")), std::nullopt);
    EXPECT_EQ(snapshotFileNames(), QStringList{QStringLiteral("20250314T091400Z--Auto.html")});
    EXPECT_EQ(TestFiles::read(unreadable.url), bytes);

    Snapshot gone = unreadable;
    // A snapshot whose file is gone, as when it was removed after listing. Refusing must not leave
    // a new Manual file behind.
    gone.url = QDir(versionsFolder()).filePath(QStringLiteral("20250314T091300Z--Auto.html"));
    EXPECT_EQ(relabelVersion(gone, Kind::manual, std::nullopt), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(QDir(versionsFolder()).filePath(QStringLiteral("20250314T091300Z--Manual.html"))));

    Snapshot renamedOutside = unreadable;
    // The name "draft.html" has no timestamp to keep, so no new name can be made from it and the
    // file is left untouched.
    renamedOutside.url = placeSnapshot(QStringLiteral("draft.html"), "<p>x</p>");
    EXPECT_EQ(relabelVersion(renamedOutside, Kind::manual, std::nullopt), std::nullopt);
    EXPECT_EQ(TestFiles::read(renamedOutside.url), QByteArray("<p>x</p>"));
}

TEST_F(SheetVersionsTest, DeletingAVersionMovesItToTheTrash)
{
    const Snapshot snapshot = placeVersion(Kind::manual, 0, QStringLiteral("<p>x</p>"));
    deleteVersion(snapshot);
    EXPECT_TRUE(listVersions(*sheet, *project).isEmpty());
    // Deleting a version keeps the file in the trash under its own name, unlike the pruning of
    // automatic snapshots, which leaves nothing there.
    EXPECT_TRUE(QFileInfo::exists(trashPath(QStringLiteral("files/20250314T091500Z--Manual.html"))));
    deleteVersion(snapshot);  // already gone: nothing happens
}

}  // namespace
