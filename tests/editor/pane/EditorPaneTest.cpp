/*
 * Drives an editor pane with the signals a page's bridge would emit, or by calling its handlers,
 * and checks what reaches the sheet, the files on disk, the activity log and the notices. A
 * reported text is written and then counted on a worker, so tests call finishSaves, or destroy the
 * pane, before they look at counts and snapshots. Time moves only when a test moves the clock or
 * the scheduler. Later tests cover document identity, the word label, the dialogs, the active
 * bridge and the stored settings.
 */
#include "BinderFixture.h"
#include "EditorController.h"
#include "EditorPane.h"
#include "EditorSettings.h"
#include "LogCapture.h"
#include "ManualClockScheduler.h"
#include "ProjectActivity.h"
#include "ProjectManifest.h"
#include "RecordingScriptSink.h"
#include "SheetFileStore.h"
#include "SnapshotFiles.h"
#include "TestFiles.h"
#include "TiptapBridge.h"
#include "VersionText.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The words are joined by single spaces inside one paragraph, so the count a save should arrive at
// is exactly the number passed in.
QString paragraphOfWords(int count, const QString& word = u"word"_s)
{
    QStringList words;
    for (int i = 0; i < count; ++i)
        words.append(word);
    return u"<p>"_s + words.join(u' ') + u"</p>"_s;
}

// A pane on a sheet of 100 stored words in a library on disk, with the clock
// and the main-thread scheduler moved by hand.
class EditorPaneTest : public BinderFixture {
protected:
    // The count of 100 is set by hand to match the stored text. It is the baseline that growth is
    // measured from: a report of 105 words is 5 more.
    EditorPaneTest()
    {
        project = addProject(u"Novel"_s);
        sheet = addSheet(project, u"Chapter"_s, paragraphOfWords(100));
        sheet->setWordCount(100);
        pane = std::make_unique<EditorPane>(sheet, project, controller, settings);
        pane->attach(&bridge);
    }

    // The sheet's word count as the manifest on disk has it.
    qint64 storedWordCount() const
    {
        const QJsonObject manifest =
            QJsonDocument::fromJson(TestFiles::read(pathIn(project, u"project.json"_s))).object();
        // Reads the first item, which is the sheet added in the constructor. The default of -1
        // keeps a missing count from passing as a real count of 0.
        return manifest[u"items"_s].toArray().first()[u"wordCount"_s].toInteger(-1);
    }

    // Members are destroyed in reverse order, so the pane goes first, while the bridge, settings,
    // controller and scheduler it works with still exist. Keep the pane last.
    ManualClockScheduler scheduler{clock};
    ScopedScheduler scopedScheduler{scheduler};
    EditorController controller;
    EditorSettings settings;
    TiptapBridge bridge;
    ProjectPtr project;
    SheetPtr sheet;
    std::unique_ptr<EditorPane> pane;
};

// One report from the page, measured against the 100 stored words. An empty expectedActivity means
// that nothing may be recorded, and countAnnounced tells whether wordCountChanged has to fire.
struct ReportCase {
    const char* name;
    int wordsReported;
    qint64 expectedCount;
    QList<qint64> expectedActivity;
    bool countAnnounced;
};

class SaveRoadTest : public EditorPaneTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(SaveRoadTest, EveryReportIsWrittenDatedAndSavedButOnlyGrowthIsRecorded)
{
    const ReportCase& report = GetParam();
    int countChanges = 0;
    QObject::connect(sheet.get(), &SheetRef::wordCountChanged, [&] { ++countChanges; });
    // Moving the clock makes the date of this save differ from the one the sheet started with, so
    // the check on lastModifiedDate below can't pass by accident.
    clock.advanceSeconds(30);
    const QString html = paragraphOfWords(report.wordsReported, u"new"_s);

    emit bridge.contentChanged(html, u"{\"type\":\"doc\"}"_s);
    EXPECT_TRUE(pane->isSaving());  // counted on the worker
    pane->finishSaves();
    EXPECT_FALSE(pane->isSaving());

    EXPECT_EQ(bodyOf(sheet, project), html);
    EXPECT_EQ(TestFiles::read(sheetSidecarURL(*sheet, *project)), QByteArray("{\"type\":\"doc\"}"));
    EXPECT_EQ(sheet->wordCount(), report.expectedCount);
    EXPECT_EQ(countChanges, report.countAnnounced ? 1 : 0);
    EXPECT_EQ(sheet->lastModifiedDate(), clock.now());
    QList<qint64> recorded;
    for (const GoalsManager::Activity& entry : GoalsManager::loadActivity(*project))
        recorded.append(entry.words);
    // Going from 100 to 90 words lowers the count but leaves no entry: a loss is not recorded as
    // negative activity. Equal counts leave none either, though the new text is still written and
    // dated.
    EXPECT_EQ(recorded, report.expectedActivity);
    EXPECT_EQ(saves, QStringList{u"Novel"_s});
    EXPECT_EQ(storedWordCount(), report.expectedCount);
    EXPECT_TRUE(pane->saveProblem().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Reports, SaveRoadTest,
                         ::testing::Values(ReportCase{"FiveWordsMore", 105, 105, {5}, true},
                                           ReportCase{"TenWordsFewer", 90, 90, {}, true},
                                           ReportCase{"AsManyWords", 100, 100, {}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The naming delay is 3 seconds from the latest save. At the first title check 4999 ms have passed
// since the first save but only 2999 ms since the second, so a delay that did not restart would
// already have renamed the sheet. The last millisecond completes it.
TEST_F(EditorPaneTest, ASaveRestartsTheNamingDelayAndOffersTheExactTextToTheSnapshot)
{
    const QString html = u"<p>A new <strong>beginning</strong>&nbsp;here</p>"_s + paragraphOfWords(100);
    pane->handleContentChanged(html, QString());
    scheduler.advance(2s);
    pane->handleContentChanged(html, QString());  // the delay starts again
    scheduler.advance(2999ms);
    EXPECT_EQ(sheet->title(), u"Chapter"_s);
    scheduler.advance(1ms);
    // The title comes from the first paragraph alone, with its tags dropped and the non-breaking
    // space entity turned into a plain space.
    EXPECT_EQ(sheet->title(), u"A new beginning here"_s);

    pane->finishSaves();
    const QList<Snapshot> versions = listVersions(*sheet, *project);
    // Two saves of the same text 2 seconds apart leave a single snapshot, and it holds the HTML as
    // reported, with tags and entity intact.
    ASSERT_EQ(versions.size(), 1);
    EXPECT_EQ(versions.first().kind, Snapshot::Kind::automatic);
    EXPECT_EQ(readVersionBody(versions.first()), html);
}

TEST_F(EditorPaneTest, AFailedWriteCountsNothingAndSaysSoUntilAWriteSucceeds)
{
    const QString sheets = pathIn(project, u"sheets"_s);
    const QString html = paragraphOfWords(105);
    ASSERT_TRUE(QDir(sheets).removeRecursively());
    // A plain file under the folder's name makes every write of a sheet body fail until it is
    // removed.
    TestFiles::write(sheets, "a file where the folder must be");
    int notices = 0;
    QObject::connect(pane.get(), &EditorPane::noticeChanged, [&] { ++notices; });
    clock.advanceSeconds(30);

    emit bridge.contentChanged(html, QString());
    pane->finishSaves();

    EXPECT_FALSE(pane->saveProblem().isEmpty());
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(sheet->wordCount(), 100);
    // The clock has moved 30 seconds, so an unchanged date shows that the failed save did not
    // touch the sheet.
    EXPECT_EQ(sheet->lastModifiedDate(), past);
    EXPECT_TRUE(GoalsManager::loadActivity(*project).isEmpty());
    EXPECT_TRUE(saves.isEmpty());
    EXPECT_EQ(scheduler.pendingCount(), 0u);  // no naming from the old text

    // The notice stays through further failures and goes with the first
    // write that works, which records the growth the failed one held back.
    pane->handleContentChanged(paragraphOfWords(104), QString());
    EXPECT_FALSE(pane->saveProblem().isEmpty());
    // Only the blocking file is removed here; the save itself has to bring the folder back.
    ASSERT_TRUE(QFile::remove(sheets));
    pane->retrySave();
    pane->finishSaves();
    EXPECT_TRUE(pane->saveProblem().isEmpty());
    // One change when the notice appeared and one when it went: the second failure in between
    // announced nothing new.
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(bodyOf(sheet, project), paragraphOfWords(104));
    EXPECT_EQ(sheet->wordCount(), 104);
    ASSERT_EQ(GoalsManager::loadActivity(*project).size(), 1);
    // The retry writes the latest text, 104 words, not the 105 of the first failure. Growth is
    // taken from the last count that was saved, so it is 104 - 100 = 4.
    EXPECT_EQ(GoalsManager::loadActivity(*project).first().words, 4);
}

TEST_F(EditorPaneTest, ASidecarThatCannotBeWrittenShowsTheSameNoticeUntilItIs)
{
    const QString sidecar = sheetSidecarURL(*sheet, *project);
    QFile::remove(sidecar);
    // A directory at the sidecar's path blocks that one file, while the sheet's body can still be
    // written beside it.
    ASSERT_TRUE(QDir().mkpath(sidecar));  // a folder where the file must be

    emit bridge.contentChanged(paragraphOfWords(103), u"{\"type\":\"doc\"}"_s);
    pane->finishSaves();

    EXPECT_EQ(bodyOf(sheet, project), paragraphOfWords(103));
    EXPECT_EQ(sheet->wordCount(), 103) << "the text itself is saved";
    EXPECT_TRUE(pane->saveProblem().contains(u".tiptap.json"_s)) << pane->saveProblem().toStdString();

    ASSERT_TRUE(QDir(sidecar).removeRecursively());
    // The pane has kept the sidecar's JSON from the failed save, so the retry can write it without
    // a new report from the page.
    pane->retrySave();
    pane->finishSaves();
    EXPECT_TRUE(pane->saveProblem().isEmpty());
    EXPECT_EQ(TestFiles::read(sidecar), QByteArray("{\"type\":\"doc\"}"));
}

TEST_F(EditorPaneTest, AManifestThatCannotBeSavedShowsTheNoticeUntilTryAgainSavesIt)
{
    const QString manifest = pathIn(project, u"project.json"_s);
    QFile::remove(manifest);
    // Here the body can be written but the manifest can't, so the pane has to report a problem
    // even though the text is on disk.
    ASSERT_TRUE(QDir().mkpath(manifest));  // a folder where the file must be
    int notices = 0;
    QObject::connect(pane.get(), &EditorPane::noticeChanged, [&] { ++notices; });

    emit bridge.contentChanged(paragraphOfWords(103), QString());
    pane->finishSaves();

    EXPECT_EQ(bodyOf(sheet, project), paragraphOfWords(103));
    EXPECT_TRUE(pane->saveProblem().contains(u"project.json"_s)) << pane->saveProblem().toStdString();
    EXPECT_EQ(notices, 1);

    ASSERT_TRUE(QDir(manifest).removeRecursively());
    // No finishSaves follows: the manifest is saved, and the notice cleared, before retrySave
    // returns.
    pane->retrySave();
    EXPECT_TRUE(pane->saveProblem().isEmpty());
    EXPECT_EQ(notices, 2);
    EXPECT_TRUE(QFileInfo(manifest).isFile());
    EXPECT_EQ(bodyOf(sheet, project), paragraphOfWords(103));
}

// Each count is compared with the one before it. From 100, the report of 101 records 1, 95 records
// nothing, and 110 records 15 over 95. The sum is 16 although the net growth is 10; counting out
// of order would give another sum.
TEST_F(EditorPaneTest, SavesInQuickSuccessionAreCountedInTheirOrder)
{
    for (const int words : {101, 95, 110})
        emit bridge.contentChanged(paragraphOfWords(words), QString());
    pane->finishSaves();
    EXPECT_EQ(sheet->wordCount(), 110);
    EXPECT_EQ(storedWordCount(), 110);
    qint64 recorded = 0;
    for (const GoalsManager::Activity& entry : GoalsManager::loadActivity(*project))
        recorded += entry.words;
    EXPECT_EQ(recorded, 1 + 15);
}

TEST_F(EditorPaneTest, APaneThatGoesAwayStillCountsItsLastSave)
{
    emit bridge.contentChanged(paragraphOfWords(107), QString());
    // There is no finishSaves on purpose: destroying the pane has to wait for the count still
    // under way and store it, or the last save before closing would be lost from the manifest.
    pane.reset();
    EXPECT_EQ(sheet->wordCount(), 107);
    EXPECT_EQ(storedWordCount(), 107);
}

// Every save is an automatic snapshot here (the clock moves past the
// interval between them), made by two panes on the sheet by turns, as fast
// as the writer's reports come; then the panes go, as they do on quit.
TEST_F(EditorPaneTest, SnapshotsOfQuickSavesLandInSaveOrderAndAllBeforeThePanesAreGone)
{
    // This pane has no bridge attached, so the saves below go straight to handleContentChanged.
    // Even saves go to the fixture's pane and odd ones to this one.
    auto other = std::make_unique<EditorPane>(sheet, project, controller, settings);
    constexpr int saves = 16;
    QStringList texts;
    for (int save = 0; save < saves; ++save) {
        clock.advanceSeconds(300);
        // Each text has its own word and length, such as 103 times "take3", so a snapshot that is
        // missing or out of place shows up in the comparison.
        texts.append(paragraphOfWords(100 + save, u"take%1"_s.arg(save)));
        (save % 2 == 0 ? *pane : *other).handleContentChanged(texts.last(), QString());
    }
    pane.reset();
    other.reset();

    QStringList snapshots;  // oldest first
    for (const Snapshot& version : listVersions(*sheet, *project)) {
        EXPECT_EQ(version.kind, Snapshot::Kind::automatic);
        // Versions are listed newest first, so prepending restores the order of the saves. An
        // unreadable body gets a placeholder instead of being skipped, which keeps the other
        // entries in their places.
        snapshots.prepend(readVersionBody(version).value_or(u"(unreadable)"_s));
    }
    EXPECT_EQ(snapshots, texts);
}

TEST_F(EditorPaneTest, ASnapshotThatCannotBeWrittenIsLoggedAndTheSaveStands)
{
    const QString versions = pathIn(project, u"versions"_s);
    // A file in place of the versions folder makes only the snapshot fail. That is logged once and
    // raises no notice, as the text and its count are saved.
    TestFiles::write(versions, "a file where the folder must be");
    LogCapture log;

    emit bridge.contentChanged(paragraphOfWords(103), QString());
    pane->finishSaves();

    EXPECT_EQ(bodyOf(sheet, project), paragraphOfWords(103));
    EXPECT_EQ(storedWordCount(), 103);
    EXPECT_TRUE(pane->saveProblem().isEmpty()) << pane->saveProblem().toStdString();
    const QStringList lines = log.linesStartingWith(u"[Versions] couldn't write "_s);
    EXPECT_EQ(lines.size(), 1) << log.lines().join(u'\n').toStdString();
}

// The identity is the sheet's id in upper case, without braces, then # and the content revision.
// Typing leaves the revision alone, so reports from the page keep matching; two raises take it
// from #0 to #2.
TEST_F(EditorPaneTest, TheDocumentIdentityChangesWithTheContentRevisionOnly)
{
    const QString id = sheet->id().toString(QUuid::WithoutBraces).toUpper();
    EXPECT_EQ(pane->documentID(), id + u"#0"_s);
    EXPECT_EQ(pane->documentID(), pane->documentID().toUpper());
    pane->handleContentChanged(u"<p>typed</p>"_s, QString());
    EXPECT_EQ(pane->documentID(), id + u"#0"_s);
    sheet->raiseContentRevision();
    sheet->raiseContentRevision();
    EXPECT_EQ(pane->documentID(), id + u"#2"_s);
}

// The page's report for a sheet the editor has left (it came after the
// switch) goes to that sheet's file, as long as the sheet still holds the
// text the editor had loaded; one replaced since keeps its new text.
TEST_F(EditorPaneTest, TheLastWordsOfALeftSheetReachItsFileUnlessItWasReplacedSince)
{
    struct Case {
        const char* name;
        bool replacedSince;
        bool inLibrary;
        bool saved;
    };
    const Case cases[] = {
        {"the sheet as it was loaded", false, true, true},
        {"the sheet's text replaced since", true, true, false},
        {"a sheet gone from the library", false, false, false},
    };
    // With the library set, the pane can look up sheets other than its own, which a late report
    // needs.
    pane->setLibrary(workspace.get());
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const SheetPtr left = addSheet(project, u"Left"_s, u"<p>as loaded</p>"_s);
        // Taken before the revision is raised, as the page would have it. In the replaced case the
        // report therefore still says #0 while the sheet is at #1, and that mismatch is what turns
        // it down.
        const QString leftDocument = EditorPane::documentID(*left);
        if (test.replacedSince)
            left->raiseContentRevision();
        if (!test.inLibrary)
            project->removeItem(left->id());
        // The bridge now shows the pane's own sheet, so the report that follows names a document
        // the editor has already left.
        bridge.loadContent(u"<p>shown</p>"_s, pane->documentID());
        LogCapture log;
        bridge.receive(u"tiptap"_s, QJsonObject{{u"type"_s, u"contentChanged"_s},
                                                {u"sheetId"_s, leftDocument},
                                                {u"html"_s, u"<p>as loaded, and the last words</p>"_s}});
        EXPECT_EQ(bodyOf(left, project),
                  test.saved ? u"<p>as loaded, and the last words</p>"_s : u"<p>as loaded</p>"_s);
        // A report that is turned down leaves exactly one log line, and one that is saved leaves
        // none.
        EXPECT_EQ(log.linesStartingWith(u"[Tiptap] "_s).size(), test.saved ? 0 : 1);
        // In no case may the late text land in the sheet now shown.
        EXPECT_EQ(bodyOf(sheet, project), paragraphOfWords(100));
    }
}

TEST(EditorPaneWordCount, TheLabelCountsTheSelectionOrTheWholeText)
{
    // The stats are words and characters of the whole text, then words and characters of the
    // selection. The selected characters decide the form: 3 selected blanks give "0 of 120 Words",
    // while 0 gives the plain count. The singular is used only for a plain count of one.
    const struct {
        TiptapStats stats;
        QString text;
    } cases[] = {
        {{1, 4, 0, 0}, u"1 Word"_s},
        {{0, 0, 0, 0}, u"0 Words"_s},
        {{2, 9, 0, 0}, u"2 Words"_s},
        {{120, 600, 3, 14}, u"3 of 120 Words"_s},
        {{120, 600, 0, 3}, u"0 of 120 Words"_s},  // blanks only
        {{1, 4, 1, 4}, u"1 of 1 Words"_s},
    };
    for (const auto& row : cases)
        EXPECT_EQ(EditorPane::wordCountText(row.stats), row.text) << row.text.toStdString();
}

// Statistics change the label at once, but the stored count comes only from a save.
TEST_F(EditorPaneTest, TheStatisticsOfThePageFeedTheLabelNotTheStoredCount)
{
    emit bridge.statsReported({7, 30, 0, 0});
    EXPECT_EQ(pane->wordCountText(), u"7 Words"_s);
    EXPECT_EQ(sheet->wordCount(), 100);
}

TEST_F(EditorPaneTest, AnAnnotationWithoutSelectionOrNoteShowsTheHintInstead)
{
    const struct {
        bool hasSelection;
        QString note;
        bool hint;
    } cases[] = {
        {false, QString(), true},
        {false, u"a note"_s, false},
        {true, QString(), false},
        {true, u"a note"_s, false},
    };
    for (const auto& row : cases) {
        // Both are cleared before each row, so neither the hint nor a request left by the previous
        // row can decide the result.
        pane->dismissSelectTextHint();
        pane->dismissAnnotationRequest();
        emit bridge.annotationRequested({QUuid::createUuid(), row.note, row.hasSelection});
        EXPECT_EQ(pane->showsSelectTextHint(), row.hint);
        EXPECT_EQ(pane->annotationRequest().has_value(), !row.hint);
    }
}

// Unlike an annotation, a link needs neither a selection nor a text to start from, so the dialog
// opens in both cases and is only told whether there is a selection.
TEST_F(EditorPaneTest, ALinkRequestAlwaysOpensTheLinkDialog)
{
    for (const bool hasSelection : {false, true}) {
        pane->dismissLinkRequest();
        emit bridge.linkRequested({QUuid::createUuid(), QString(), hasSelection});
        ASSERT_TRUE(pane->linkRequest().has_value());
        EXPECT_EQ(pane->linkRequest()->hasSelection, hasSelection);
    }
}

TEST_F(EditorPaneTest, TheDialogsResultsGoToTheActiveEditorOnly)
{
    RecordingScriptSink page;
    bridge.setScriptSink(&page);
    pane->applyLink(u"https://a.example"_s, u"here"_s);
    pane->applyAnnotation(QString());
    EXPECT_EQ(page.commands(),
              (QList<QJsonObject>{{{u"type"_s, u"setLink"_s}, {u"href"_s, u"https://a.example"_s}, {u"text"_s, u"here"_s}},
                                  {{u"type"_s, u"annotate"_s}, {u"note"_s, u""_s}}}));
    // The pane sends through the controller's active bridge, not straight through the one it was
    // attached to. With none active the note is dropped, and the number of scripts stays at 2.
    controller.setActiveBridge(nullptr);
    pane->applyAnnotation(u"dropped"_s);
    EXPECT_EQ(page.scripts.size(), 2);
}

TEST_F(EditorPaneTest, ReleasingAnOlderEditorsBridgeLeavesTheNewerOneActive)
{
    // Attaching makes the newer bridge the active one. A late release from the older bridge must
    // then be ignored, or the commands of the editor in use would have nowhere to go.
    EditorPane newer(sheet, project, controller, settings);
    TiptapBridge newerBridge;
    newer.attach(&newerBridge);
    ASSERT_EQ(controller.activeBridge(), &newerBridge);

    emit bridge.released();
    EXPECT_EQ(controller.activeBridge(), &newerBridge);
    EXPECT_TRUE(controller.hasActiveEditor());

    emit newerBridge.released();
    EXPECT_EQ(controller.activeBridge(), nullptr);
    EXPECT_FALSE(controller.hasActiveEditor());
}

TEST_F(EditorPaneTest, TheSpellingAndReadAloudReportsOfThePageAreStored)
{
    // Sending the opposite of the current value makes this a real change whatever the setting was
    // before.
    emit bridge.spellCheckChanged(!settings.spellCheck());
    const bool spelling = settings.spellCheck();
    emit bridge.readAloudSettingsChanged(u"Voice"_s, 1.5);
    emit bridge.readAloudStateChanged(u"speaking"_s);
    // A second settings object reads the values back, so they must have been stored and not just
    // kept in the fixture's object. The speaking state is asked of the controller instead.
    EditorSettings reread;
    EXPECT_EQ(reread.spellCheck(), spelling);
    EXPECT_EQ(reread.readAloudVoice(), u"Voice"_s);
    EXPECT_EQ(reread.readAloudRate(), 1.5);
    EXPECT_TRUE(controller.isReadingAloud());
}

TEST_F(EditorPaneTest, TurningTypewriterModeOnLaterRetiresItsTip)
{
    int invalidated = 0;
    pane->setTypewriterTipInvalidator([&] { ++invalidated; });
    settings.setFocusMode(true);
    EXPECT_EQ(invalidated, 0);
    settings.setTypewriter(true);
    // Setting the same value again is no change, so the invalidator runs once, on the step from
    // off to on. Turning the mode off does not run it.
    settings.setTypewriter(true);
    EXPECT_EQ(invalidated, 1);
    settings.setTypewriter(false);
    EXPECT_EQ(invalidated, 1);

    // A pane made while it is on already leaves the tip alone.
    settings.setTypewriter(true);
    EditorPane later(sheet, project, controller, settings);
    int laterInvalidated = 0;
    later.setTypewriterTipInvalidator([&] { ++laterInvalidated; });
    settings.setTypewriter(true);
    EXPECT_EQ(laterInvalidated, 0);
}

}  // namespace
