/*
 * Checks merging several sheets into one and splitting one sheet in two. A merge writes a new
 * sheet in the first source's project, saves that project and only then moves the sources to their
 * own trashes. A split keeps the whole text as a version, leaves the first part in the old sheet
 * and puts the rest in a new one behind it. Failures are provoked with a file size limit or a
 * folder in the manifest's place, and the tests then check that no source text or sheet has been
 * lost.
 */
#include "BinderFixture.h"
#include "CreationCounts.h"
#include "ManualClockScheduler.h"
#include "SheetCreation.h"
#include "SheetFileStore.h"
#include "SheetNotes.h"
#include "SnapshotFiles.h"
#include "SnapshotOperations.h"
#include "SplitParts.h"
#include "ScopedFileSizeLimit.h"
#include "TestFiles.h"

#include <QFileInfo>

namespace {

class MergeSheetsTest : public BinderFixture {
protected:
    MergeSheetsTest()
    {
        novel = addProject("Novel");
        part = addGroup(novel, "Part");
        a = addSheet(novel, "A", "<p>a</p>", part);
        // Between is never merged. It lies among the sources to show that a merge leaves other
        // sheets of the group alone.
        between = addSheet(novel, "Between", "<p>x</p>", part);
        empty = addSheet(novel, "Empty", "", part);
        b = addSheet(novel, "B", "<p>b</p>", part);
    }

    QList<SheetInProject> pairs(const QList<SheetPtr>& sheets, const ProjectPtr& project) const
    {
        QList<SheetInProject> out;
        for (const SheetPtr& sheet : sheets)
            out.append({sheet, project});
        return out;
    }

    ProjectPtr novel;
    GroupPtr part;
    SheetPtr a, between, empty, b;
};

TEST_F(MergeSheetsTest, JoinsTheTextsWithARuleBetweenEachTwo)
{
    int flushes = 0;
    const SheetPtr merged = mergeSheets(pairs({a, empty, b}, novel), [&] { ++flushes; }).made;

    ASSERT_TRUE(merged);
    EXPECT_EQ(flushes, 1);
    EXPECT_EQ(merged->title(), "A (Merged)");
    // The empty sheet adds no text but keeps its place in the sequence, so three sheets give two
    // rules that stand side by side.
    EXPECT_EQ(bodyOf(merged, novel), "<p>a</p><hr><hr><p>b</p>");
    const QByteArray file = TestFiles::read(sheetFileURL(*merged, *novel));
    EXPECT_TRUE(file.startsWith("<meta name=\"tarnwicket:id\"")) << file.constData();
    EXPECT_TRUE(file.endsWith("\"><p>a</p><hr><hr><p>b</p>")) << file.constData();
    EXPECT_EQ(TestFiles::read(sheetSidecarURL(*merged, *novel)), "");
    EXPECT_EQ(merged->wordCount(), 2);
    EXPECT_FALSE(merged->isFavorite());
    EXPECT_FALSE(merged->isReference());
    // The merged sheet takes the place of the first source, and the sources go to the trash in the
    // order in which they were passed.
    EXPECT_EQ(titlesOf(part->children()), (QStringList{"A (Merged)", "Between"}));
    EXPECT_EQ(titlesOf(novel->trash()), (QStringList{"A", "Empty", "B"}));
    // A merge does not count as creating a sheet, whereas a split does.
    EXPECT_EQ(count(CreationCounts::sheetKey), 0);
}

// A sheet from elsewhere that leaves a comment or a raw-text element open
// joins the merged sheet as the editor reads it: the sheets after it stay
// text of the merged sheet, to the editor and to every other reader, and so
// do the words a title left open would have hidden.
TEST_F(MergeSheetsTest, ASheetLeavingACommentOpenTakesInNoSheetAfterIt)
{
    // The open comment runs to the end of this sheet, so "x" is lost with it. In the next sheet
    // the title tag goes but its words stay, which leaves one, two, never, closed and b: five
    // words.
    const SheetPtr open = addSheet(novel, "Open", "<p>one</p><!-- note never closed <p>x</p>", part);
    const SheetPtr raw = addSheet(novel, "Raw", "<p>two</p><title>never closed", part);

    const SheetPtr merged = mergeSheets(pairs({open, raw, b}, novel), {}).made;

    ASSERT_TRUE(merged);
    EXPECT_EQ(bodyOf(merged, novel), "<p>one</p><hr><p>two</p>never closed<hr><p>b</p>");
    EXPECT_EQ(merged->wordCount(), 5);
}

TEST_F(MergeSheetsTest, JoinsSynopsesStatusesTagsAndNotes)
{
    a->setSynopsis("Opening");
    b->setSynopsis("Closing");
    // Positions 4 and 2 of the project's list, and one it does not list.
    const QList<StatusDef> statuses = novel->statuses();
    // The status earliest in the project's list wins, not that of the first sheet: position 2 from
    // B beats position 4 from A, and the unlisted one is passed over.
    a->setStatus(statuses.at(4).id);
    empty->setStatus("no such status");
    b->setStatus(statuses.at(2).id);
    a->setTags({"Plot", "Night"});
    // Tags are compared without regard to case and the first spelling stays, so "plot" adds
    // nothing to "Plot" and only "Day" is new.
    b->setTags({"plot", "Day"});
    // Notes are trimmed and joined with a blank line between them, synopses with a single line
    // break. The sheet that has neither leaves no gap in the result.
    saveSheetNotes("  first  ", *a, *novel);
    saveSheetNotes("second", *b, *novel);

    const SheetPtr merged = mergeSheets(pairs({a, empty, b}, novel), {}).made;

    EXPECT_EQ(merged->synopsis(), "Opening\nClosing");
    EXPECT_EQ(merged->status(), statuses.at(2).id);
    EXPECT_EQ(merged->tags(), (QStringList{"Plot", "Night", "Day"}));
    EXPECT_EQ(loadSheetNotes(*merged, *novel).text, "first\n\nsecond");
}

TEST_F(MergeSheetsTest, StatusesTheFirstProjectDoesNotListAreLeftOut)
{
    a->setStatus("someone else's");

    EXPECT_FALSE(mergeSheets(pairs({a, b}, novel), {}).made->status());
}

TEST_F(MergeSheetsTest, OneSheetIsNoMerge)
{
    int flushes = 0;

    // With a single sheet the call returns before it flushes the editor, so nothing is written,
    // moved or saved.
    EXPECT_FALSE(mergeSheets(pairs({a}, novel), [&] { ++flushes; }).made);

    EXPECT_EQ(flushes, 0);
    EXPECT_EQ(titlesOf(part->children()), (QStringList{"A", "Between", "Empty", "B"}));
    EXPECT_TRUE(saves.isEmpty());
}

TEST_F(MergeSheetsTest, SheetsOfTwoProjectsGoToTheirOwnTrashes)
{
    const ProjectPtr notes = addProject("Notes");
    const SheetPtr idea = addSheet(notes, "Idea", "<p>c</p>");

    // The first pair decides where the result goes: it takes B's place in Novel, although the
    // second text comes from another project.
    const SheetPtr merged = mergeSheets({{b, novel}, {idea, notes}}, {}).made;

    EXPECT_EQ(titlesOf(part->children()), (QStringList{"A", "Between", "Empty", "B (Merged)"}));
    EXPECT_EQ(bodyOf(merged, novel), "<p>b</p><hr><p>c</p>");
    EXPECT_EQ(titlesOf(novel->trash()), QStringList{"B"});
    EXPECT_EQ(titlesOf(notes->trash()), QStringList{"Idea"});
    EXPECT_TRUE(notes->items().isEmpty());
    // The merged sheet's project is saved before any source leaves a binder.
    EXPECT_EQ(saves, (QStringList{"Novel", "Notes"}));
}

class SplitSheetTest : public BinderFixture {
protected:
    SplitSheetTest()
    {
        novel = addProject("Novel");
        sheet = addSheet(novel, "Chapter", "<p>one two</p><p>Three four</p>");
        after = addSheet(novel, "After");
        sheet->setWordCount(4);
        sheet->setSynopsis("Both halves");
        sheet->setStatus("draft");
        sheet->setTags({"Plot"});
        // Both marks are set so that the test can tell them apart: the new sheet takes over the
        // reference mark but not the favourite one.
        sheet->setIsReference(true);
        sheet->setIsFavorite(true);
        TestFiles::write(sheetSidecarURL(*sheet, *novel), "{\"doc\":1}");
    }

    // The order is the whole text, the part before the caret and the part after it.
    const SplitParts parts{"<p>one two</p><p>Three four</p>", "<p>one two</p>", "<p>Three four</p>"};
    // The versions subsystem's own save, as the window passes it.
    const SaveNamedVersion saveVersion = [](const SheetRef& sheet, const ProjectDoc& project, const QString& html,
                                            const QString& name) {
        saveManualVersion(sheet, project, html, name, Clock::current().now());
    };
    // Holds delayed work until a test advances it. It is declared before scopedScheduler, so it
    // outlives the object that installs it.
    ManualClockScheduler scheduler{clock};
    ScopedScheduler scopedScheduler{scheduler};
    ProjectPtr novel;
    SheetPtr sheet, after;
};

TEST_F(SplitSheetTest, TheSheetKeepsThePartBeforeTheCaretAndANewSheetTakesTheRest)
{
    const SheetPtr second = splitSheet(sheet, novel, parts, saveVersion).made;

    EXPECT_EQ(bodyOf(sheet, novel), "<p>one two</p>");
    EXPECT_EQ(TestFiles::read(sheetSidecarURL(*sheet, *novel)), "");
    EXPECT_EQ(sheet->wordCount(), 2);
    EXPECT_EQ(sheet->contentRevision(), 1);
    EXPECT_EQ(sheet->lastModifiedDate(), now);

    EXPECT_EQ(bodyOf(second, novel), "<p>Three four</p>");
    EXPECT_EQ(second->wordCount(), 2);
    EXPECT_EQ(second->status(), "draft");
    EXPECT_EQ(second->tags(), QStringList{"Plot"});
    EXPECT_TRUE(second->isReference());
    EXPECT_FALSE(second->isFavorite());
    // The synopsis was written for the whole text and stays with the old sheet only.
    EXPECT_EQ(second->synopsis(), "");
    EXPECT_EQ(titlesOf(novel->items()), (QStringList{"Chapter", second->title(), "After"}));
    EXPECT_EQ(count(CreationCounts::sheetKey), 1);
    EXPECT_EQ(saves, QStringList{"Novel"});
}

TEST_F(SplitSheetTest, TheSplitSheetIsRenamedFromItsNewTextAMomentLater)
{
    splitSheet(sheet, novel, parts, saveVersion);
    EXPECT_EQ(sheet->title(), "Chapter");

    // The rename waits in the scheduler until time moves on; it then changes both the title and
    // the file name.
    scheduler.advance(std::chrono::seconds(3));

    EXPECT_EQ(sheet->title(), "one two");
    EXPECT_EQ(sheet->fileName(), "one two.html");
}

TEST_F(SplitSheetTest, TheWholeTextIsKeptAsAVersionNamedBeforeSplit)
{
    splitSheet(sheet, novel, parts, saveVersion);

    const QList<Snapshot> versions = listVersions(*sheet, *novel);
    ASSERT_EQ(versions.size(), 1);
    EXPECT_EQ(versions[0].kind, Snapshot::Kind::manual);
    EXPECT_EQ(versions[0].name, "Before Split");
    // The version has to hold the text from before the split, not the shortened text the sheet has
    // by now.
    EXPECT_TRUE(TestFiles::read(versions[0].url).contains("<p>one two</p><p>Three four</p>"));
}

TEST_F(SplitSheetTest, TheNewSheetIsNamedFromItsTextOrAfterTheOldTitle)
{
    const struct {
        const char* why;
        std::optional<bool> autoName;
        QString after;
        QString title;
    } cases[] = {
        {"auto-naming on by default", std::nullopt, "<p>Three four</p>", "Three four"},
        {"auto-naming off", false, "<p>Three four</p>", "Chapter (2)"},
        {"auto-naming on, no text after the caret", true, "<p></p>", "Chapter (2)"},
    };
    for (const auto& c : cases) {
        // The first case runs with the setting absent. A value set in a later round stays for the
        // rounds after it, so the case without one has to come first.
        if (c.autoName)
            defaults.setValue("auto_name_sheets", *c.autoName);
        // The same sheet is split each time. The scheduler is not advanced, so its title is still
        // "Chapter", and the existing "Chapter (2)" from the second round does not raise the
        // number in the third.
        const SheetPtr second = splitSheet(sheet, novel, {parts.whole, parts.before, c.after}, saveVersion).made;
        EXPECT_EQ(second->title(), c.title) << c.why;
    }
}

TEST_F(MergeSheetsTest, AMergeThatCannotBeWrittenLeavesTheSourcesInPlace)
{
    (void)writeSheetFiles(*a, *novel, "<p>" + QString(20000, u'a') + "</p>", QString());

    // The limit applies only inside this lambda. The long text of A was written before it, and the
    // checks below run without it. The merged text has over 20000 characters against a limit of
    // 8192 bytes, so writing the new sheet fails.
    const auto [merged, error] = [&] {
        const ScopedFileSizeLimit fullDisk(8192);
        return mergeSheets(pairs({a, b}, novel), {});
    }();

    EXPECT_FALSE(merged);
    EXPECT_TRUE(error.contains("File too large")) << error.toStdString();
    EXPECT_EQ(titlesOf(part->children()), (QStringList{"A", "Between", "Empty", "B"}));
    EXPECT_TRUE(novel->trash().isEmpty());
    EXPECT_TRUE(saves.isEmpty());
}

TEST_F(MergeSheetsTest, WhenTheProjectCannotBeSavedTheSourcesStay)
{
    // A folder at the manifest's path makes saving the project fail after the merged sheet has
    // been written.
    QDir().mkpath(pathIn(novel, "project.json"));

    const auto [merged, error] = mergeSheets(pairs({a, b}, novel), {});

    ASSERT_TRUE(merged);
    EXPECT_FALSE(error.isEmpty());
    // The merged sheet stands directly after A instead of replacing it. Its text is now there
    // twice, but a source must not leave the binder before the project is saved.
    EXPECT_EQ(titlesOf(part->children()), (QStringList{"A", "A (Merged)", "Between", "Empty", "B"}));
    EXPECT_TRUE(novel->trash().isEmpty());
}

TEST_F(SplitSheetTest, ASplitThatCannotBeWrittenKeepsTheWholeText)
{
    // Only the part after the caret is over the limit; the part before it would fit. If the old
    // sheet were shortened first, the rest of its text would be gone from it when the second write
    // fails.
    const QString after = "<p>" + QString(20000, u'x') + "</p>";
    const SplitParts large{"<p>one two</p>" + after, "<p>one two</p>", after};

    const auto [second, error] = [&] {
        const ScopedFileSizeLimit fullDisk(8192);
        // The callback saves no version, because the whole text would exceed the limit there as
        // well, and the test is about the sheet files.
        return splitSheet(sheet, novel, large, [](const SheetRef&, const ProjectDoc&, const QString&, const QString&) {});
    }();

    EXPECT_FALSE(second);
    EXPECT_TRUE(error.contains("File too large")) << error.toStdString();
    EXPECT_EQ(bodyOf(sheet, novel), "<p>one two</p><p>Three four</p>");
    EXPECT_EQ(titlesOf(novel->items()), (QStringList{"Chapter", "After"}));
    // Counting the files catches remains of the second sheet on disk, which the binder's titles
    // would not show.
    EXPECT_EQ(QDir(pathIn(novel, "sheets")).entryList(QDir::Files).size(), 4);
}

}  // namespace
