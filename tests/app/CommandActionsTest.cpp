/*
 * Tests the commands a content view offers: which are enabled for a selection, and what
 * duplicating, adding, exporting, previewing, backing up, importing and transcribing do. A test
 * sets the sidebar and sheet selection, calls commandActions() and checks the view or the model.
 * Where a command reaches outside the view, a lambda passed in through Services takes the place of
 * the real service and often records its calls. Results that arrive later are checked after
 * settle().
 */
#include "ContentViewFixture.h"
#include "OpenPanel.h"
#include "ProjectPaths.h"
#include "TiptapBridge.h"

#include <QDir>
#include <QFile>

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// A library with the project "Novel" (two sheets and an empty group) and a guide with one sheet.
// The member order matters: initialisers run from top to bottom, so each project stands before its
// sheets, and the view is made last, over a filled library.
class CommandActionsTest : public ContentViewFixture {
protected:
    CommandActionsTest()
    {
        // The member initialisers have run by now, so the guide already has its sheet when it
        // becomes read-only.
        guide->setIsReadOnlyGuide(true);
        for (const SheetPtr& sheet : {one, two, guideSheet})
            sheet->setWordCount(1);
    }

    ProjectPtr novel = addProject(u"Novel"_qs);
    SheetPtr one = addSheet(novel, u"One"_qs);
    SheetPtr two = addSheet(novel, u"Two"_qs);
    GroupPtr part = addGroup(novel, u"Part"_qs);
    ProjectPtr guide = addProject(u"Guide"_qs);
    SheetPtr guideSheet = addSheet(guide, u"Welcome"_qs);
    ContentView& content = makeView();
};

// The actions describe the moment of the call, so they are fetched again after each change of
// selection.
TEST_F(CommandActionsTest, ItemsAreEnabledOnlyWithATarget)
{
    content.setSidebarSelection(SidebarSelection::library(LibraryScope::all));
    WorkspaceCommandActions actions = content.commandActions();
    EXPECT_FALSE(actions.canExport);
    EXPECT_FALSE(actions.canPreviewEbook);
    EXPECT_FALSE(actions.canPrint);
    EXPECT_FALSE(actions.canAddItems);

    // A selected project is a target by itself, with no sheet chosen.
    content.setSidebarSelection(SidebarSelection::project(novel->id()));
    actions = content.commandActions();
    EXPECT_TRUE(actions.canExport && actions.canPreviewEbook && actions.canPrint);
    EXPECT_TRUE(actions.canAddItems);
    EXPECT_TRUE(actions.canShowIndexCards);
    EXPECT_FALSE(actions.canSplit);  // cards, and no editor

    content.setSidebarSelection(SidebarSelection::project(guide->id()));
    actions = content.commandActions();
    EXPECT_FALSE(actions.canAddItems);  // the guide's board takes nothing
    // A guide sheet can be exported, previewed and printed, but not duplicated or versioned.
    content.setSelectedSheetIDs({guideSheet->id()});
    actions = content.commandActions();
    EXPECT_FALSE(actions.canDuplicate);
    EXPECT_FALSE(actions.canVersion);
    EXPECT_TRUE(actions.canExport && actions.canPreviewEbook && actions.canPrint);

    content.setSidebarSelection(SidebarSelection::library(LibraryScope::all));
    // One editable sheet in a mixed selection is enough to enable both commands.
    content.setSelectedSheetIDs({guideSheet->id(), one->id()});
    actions = content.commandActions();
    EXPECT_TRUE(actions.canVersion);
    EXPECT_TRUE(actions.canDuplicate);

    content.setSelectedSheetIDs({one->id()});
    EXPECT_TRUE(content.commandActions().canAddItems);  // "All Sheets" with one sheet: its project

    // The flag comes from the service, so this needs a second view whose service answers true.
    bool backingUp = true;
    ContentView::Services services;
    services.isBackingUp = [&] { return backingUp; };
    EXPECT_TRUE(makeView(std::move(services)).commandActions().isBackingUp);
}

// The layout is set to the same value twice on purpose: a command that toggled would be back at
// the former layout after the second call.
TEST_F(CommandActionsTest, ChoosingTheCurrentLayoutKeepsIt)
{
    WorkspaceCommandActions actions = content.commandActions();
    actions.setLayout(ColumnLayout::editorOnly);
    content.commandActions().setLayout(ColumnLayout::editorOnly);
    EXPECT_EQ(content.commandActions().layout, ColumnLayout::editorOnly);
    content.commandActions().setLayout(ColumnLayout::all);
    EXPECT_EQ(content.commandActions().layout, ColumnLayout::all);
}

// Each copy lands right after its original, giving One, One copy, Two, Two copy, hence the indices
// 1 and 3. The guide's sheet is selected as well but skipped, so the guide still has one sheet.
TEST_F(CommandActionsTest, DuplicateCopiesTheEditableSheetsAndSelectsTheCopies)
{
    content.setSidebarSelection(SidebarSelection::library(LibraryScope::all));
    content.setSelectedSheetIDs({one->id(), two->id(), guideSheet->id()});
    content.commandActions().duplicate();
    settle();

    const QList<SheetPtr> sheets = novel->allSheets();
    ASSERT_EQ(sheets.size(), 4);
    EXPECT_EQ(sheets[1]->title(), u"One copy"_qs);
    EXPECT_EQ(sheets[3]->title(), u"Two copy"_qs);
    EXPECT_EQ(content.selectedSheetIDs(), (QSet<QUuid>{sheets[1]->id(), sheets[3]->id()}));
    EXPECT_EQ(guide->allSheets().size(), 1);
}

// The sidebar still has the project selected, yet the group open on the board must receive the
// sheet. Creating it must also switch from the cards to the editor.
TEST_F(CommandActionsTest, NewSheetGoesToTheBoardsGroupAndOpensInTheEditor)
{
    content.setSidebarSelection(SidebarSelection::project(novel->id()));
    content.openGroupOnCards(part);
    content.commandActions().newSheet();

    ASSERT_EQ(part->children().size(), 1);
    EXPECT_EQ(content.editorSheet()->sheet, part->children().first().sheet());
    EXPECT_EQ(content.effectiveDetailMode(), DetailMode::editor);
}

TEST_F(CommandActionsTest, ExportAndPreviewTargets)
{
    content.setSidebarSelection(SidebarSelection::project(novel->id()));
    EXPECT_EQ(content.exportTargetForSelection(), ExportTarget::project(novel->id()));

    // With only a group picked on the board, the target narrows from the project to that group.
    content.selectOnCards({}, {part->id()});
    EXPECT_EQ(content.exportTargetForSelection(), ExportTarget::group(novel->id(), part->id()));

    // Two is named first but One leads the result: the selection is a set, so the order has to
    // come from the project and not from the choosing.
    content.setSelectedSheetIDs({two->id(), one->id()});
    EXPECT_EQ(content.exportTargetForSelection(), ExportTarget::sheets({one->id(), two->id()}));
    EXPECT_EQ(content.ebookPreviewTarget(),
              (EbookPreviewTarget{novel->id(), std::nullopt, QList<QUuid>{one->id(), two->id()}}));

    // One sheet selected under a tag previews its whole project, so the target carries no sheet
    // list, unlike the selection under the project above.
    one->setTags({u"plot"_qs});
    content.setSidebarSelection(SidebarSelection::tag(u"plot"_qs));
    content.setSelectedSheetIDs({one->id()});
    EXPECT_EQ(content.ebookPreviewTarget(), (EbookPreviewTarget{novel->id(), std::nullopt, std::nullopt}));

    // The command is run on a second view whose service records each target, which also shows that
    // one command opens one preview.
    QList<EbookPreviewTarget> opened;
    ContentView::Services services;
    services.openEbookPreview = [&](const EbookPreviewTarget& target) { opened.append(target); };
    ContentView& other = makeView(std::move(services));
    other.setSidebarSelection(SidebarSelection::project(novel->id()));
    other.commandActions().previewEbook();
    settle();
    EXPECT_EQ(opened, (QList<EbookPreviewTarget>{EbookPreviewTarget{novel->id(), std::nullopt, std::nullopt}}));
}

// The fake service calls done at once with the current value of succeed. It reads the variable by
// reference, so the same view reports a success first and a failure after the flag is changed.
TEST_F(CommandActionsTest, BackUpNowShowsItsOutcome)
{
    bool succeed = true;
    ContentView::Services services;
    services.backUpNow = [&](std::function<void(bool)> done) { done(succeed); };
    ContentView& other = makeView(std::move(services));

    other.commandActions().backUpNow();
    settle();
    EXPECT_EQ(other.versionNotice()->text, u"Backed Up"_qs);
    EXPECT_EQ(other.versionNotice()->systemImage, u"checkmark.circle.fill"_qs);
    succeed = false;
    other.commandActions().backUpNow();
    settle();
    EXPECT_EQ(other.versionNotice()->text, u"Backup Failed — see Settings ▸ Backups"_qs);
    EXPECT_EQ(other.versionNotice()->systemImage, u"exclamationmark.triangle.fill"_qs);
}

TEST_F(CommandActionsTest, OpenedFilesGoToTheImporterOrTheScrivenerDialog)
{
    QList<QStringList> imported;
    ContentView::Services services;
    services.importFiles = [&](const QStringList& paths, const ProjectPtr& project, const GroupPtr&) {
        // A mixed outcome, one sheet made and one file refused: the view must select the sheet and
        // still show the message.
        imported.append(paths);
        ImportOutcome outcome;
        outcome.sheets.append(addSheet(project, u"Imported"_qs));
        outcome.failures.append(u"bad.doc: unreadable"_qs);
        return outcome;
    };
    ContentView& other = makeView(std::move(services));
    other.setSidebarSelection(SidebarSelection::project(novel->id()));

    // Only the first Scrivener path opens the dialog. The other two, "c.SCRIV" included, go to the
    // importer together in one call and in their given order.
    other.openURLs({u"/x/a.scriv"_qs, u"/x/b.md"_qs, u"/x/c.SCRIV"_qs});
    EXPECT_EQ(other.scrivenerImport()->path, u"/x/a.scriv"_qs);
    EXPECT_EQ(imported, (QList<QStringList>{{u"/x/b.md"_qs, u"/x/c.SCRIV"_qs}}));
    EXPECT_EQ(other.importMessage(), u"bad.doc: unreadable"_qs);
    settle();
    EXPECT_EQ(other.selectedSheetIDs().size(), 1);
    EXPECT_EQ(other.sidebarSelection(), SidebarSelection::project(novel->id()));
}

TEST_F(CommandActionsTest, ImportingWithNothingToImportIntoMakesAnImportedProject)
{
    // Afterwards the library has only archived projects and the read-only guide, and the import
    // must go into neither.
    for (const ProjectPtr& project : workspace->projects())
        if (!project->isGuide())
            project->setIsArchived(true);
    // An archived project still holds its name, so the one made for the import has to become
    // "Imported 2".
    addProject(u"Imported"_qs)->setIsArchived(true);
    ContentView::Services services;
    services.importFiles = [&](const QStringList&, const ProjectPtr& project, const GroupPtr&) {
        return ImportOutcome{{addSheet(project, u"Doc"_qs)}, {}};
    };
    ContentView& other = makeView(std::move(services));
    // This scope names no project, so the selection offers no target for the import either.
    other.setSidebarSelection(SidebarSelection::library(LibraryScope::archived));

    other.openURLs({u"/x/doc.md"_qs});

    const ProjectPtr made = workspace->projects().last();
    EXPECT_EQ(made->title(), u"Imported 2"_qs);
    EXPECT_EQ(other.sidebarSelection(), SidebarSelection::project(made->id()));
    settle();
    EXPECT_EQ(other.selectedSheetIDs().size(), 1);
}

TEST_F(CommandActionsTest, ATranscriptionBecomesASheetInTheEditor)
{
    content.setSidebarSelection(SidebarSelection::project(novel->id()));
    // The markup must not count as words: "Hello", "there" and "world" make the 3 expected below.
    const QString error = content.finishTranscription(u"<p>Hello <b>there</b> world</p>"_qs, u"Recording"_qs);
    EXPECT_TRUE(error.isEmpty());
    settle();
    const SheetPtr sheet = content.editorSheet()->sheet;
    EXPECT_EQ(sheet->title(), u"Recording"_qs);
    EXPECT_EQ(sheet->wordCount(), 3);
}

TEST_F(CommandActionsTest, AnUnwritableTranscriptLeavesNoSheetBehind)
{
    content.setSidebarSelection(SidebarSelection::project(novel->id()));
    // Taken before the attempt, so the last check can tell whether a sheet without a file stayed
    // in the project.
    const qsizetype items = novel->items().size();
    const QString sheets = ProjectPaths::sheetsFolder(novel->folderURL());
    // A plain file with the folder's name makes writing below it fail for any user, whereas a
    // read-only folder would not stop a test run as root.
    QDir(sheets).removeRecursively();
    QFile blocker(sheets);  // a file where the folder must be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    // The returned text is the error, so it must not be empty here; the successful transcription
    // above returns an empty one.
    EXPECT_FALSE(content.finishTranscription(u"<p>Hello</p>"_qs, u"Recording"_qs).isEmpty());
    EXPECT_EQ(novel->items().size(), items);
}

// The panel asked for a recording, answering with a given path.
class RecordingPanel final : public OpenPanel {
public:
    QStringList choose(const Request& request) override
    {
        // The request is kept for the test to inspect; an empty answer acts like a cancelled
        // panel.
        requests.append(request);
        return answer;
    }
    QList<Request> requests;
    QStringList answer;
};

TEST_F(CommandActionsTest, ARecordingIsOneAudioFile)
{
    RecordingPanel panel;
    ContentView::Services services;
    services.openPanel = &panel;
    ContentView& window = makeView(std::move(services));
    // The panel's answer is still empty, and that must come back as an empty path.
    EXPECT_EQ(window.chooseRecording(), QString());
    panel.answer = {u"/rec/memo.m4a"_qs};
    EXPECT_EQ(window.chooseRecording(), u"/rec/memo.m4a"_qs);
    const OpenPanel::Request& request = panel.requests.last();
    EXPECT_EQ(request.title, u"Choose a Recording"_qs);
    EXPECT_FALSE(request.several);
    // An assertion that ends the test, because first() below needs a list that is not empty.
    ASSERT_EQ(request.nameFilters.size(), 1);
    // One filter entry must hold all four patterns, so the writer sees every kind of recording
    // without switching filters.
    for (const char* pattern : {"*.mp3", "*.wav", "*.ogg", "*.flac"})
        EXPECT_TRUE(request.nameFilters.first().contains(QLatin1String(pattern))) << pattern;
    EXPECT_FALSE(request.nameFilters.first().contains(u"*.txt"_qs));
}

// The fixture's guidance records its calls. The success at the end shows that the question is
// recorded when it is asked, which gives the earlier check for its absence a meaning.
TEST_F(CommandActionsTest, AFailedExportIsShownAndAsksNoReview)
{
    content.exportFailed(u"Disk full"_qs);
    EXPECT_EQ(content.exportError(), u"Disk full"_qs);
    EXPECT_FALSE(guidance.calls.contains(u"canPromptForReview"_qs));
    content.exportSucceeded();
    EXPECT_TRUE(guidance.calls.contains(u"canPromptForReview"_qs));
}

}  // namespace

namespace {

// Save Version, Export, Preview as eBook and Duplicate take the words the
// editor still holds back.
TEST_F(CommandActionsTest, TheEditorsWaitingWordsAreDeliveredFirst)
{
    // A real bridge on the fixture's scheduler, made the active one, so a change it receives is
    // held back as in the editor. The counter rises with each contentChanged it emits.
    TiptapBridge bridge(&scheduler);
    controller.setActiveBridge(&bridge);
    int delivered = 0;
    QObject::connect(&bridge, &TiptapBridge::contentChanged, [&] { ++delivered; });
    QList<EbookPreviewTarget> previews;
    ContentView::Services services;
    services.openEbookPreview = [&](const EbookPreviewTarget& target) { previews.append(target); };
    ContentView& window = makeView(std::move(services));
    window.setSidebarSelection(SidebarSelection::project(novel->id()));
    window.setSelectedSheetIDs({one->id()});

    // Each entry fetches the actions when it runs, so a later command sees the state the earlier
    // ones left.
    const std::function<void()> commands[] = {
        [&] { window.commandActions().saveVersion(); },
        [&] { window.commandActions().exportSelection(); },
        [&] { window.commandActions().previewEbook(); },
        [&] { window.commandActions().duplicate(); },
    };
    int expected = 0;
    for (const auto& command : commands) {
        // Every round gives the bridge a new change. The assertion below makes sure it is still
        // waiting when the command starts; otherwise the delivery could not be put down to the
        // command.
        bridge.receive(u"tiptap"_qs, QJsonDocument::fromJson(R"({"type":"contentChanged","html":"<p>last</p>"})").object());
        ASSERT_TRUE(bridge.hasPendingChange());
        command();
        settle();
        // Exactly one more delivery each round, from 1 up to 4: none would mean lost words, and
        // two the same words delivered twice.
        EXPECT_EQ(delivered, ++expected);
    }
    // The commands must also have done their own work, not just delivered the words; only one of
    // the four opens a preview.
    EXPECT_EQ(window.versionNotice()->text, u"Version Saved"_qs);
    EXPECT_TRUE(window.exportRequest());
    EXPECT_EQ(previews.size(), 1);
    // The bridge is a local object, so the controller has to let go of it before the test ends and
    // destroys it.
    controller.setActiveBridge(nullptr);
}

}  // namespace
