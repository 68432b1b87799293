/*
 * Checks how the window's selections, detail column, card boards and stored settings move
 * together. The fixture builds one small project tree and a view over it, and the tests then act
 * as the sidebar, the sheet list, the cards or an application event would. Results are read back
 * from the view itself, from the defaults file, from the guidance log and from the beep count.
 * Steps within a test build on one another, so moving or removing one changes what the later
 * expectations start from.
 */
#include "AppEvents.h"
#include "ContentViewFixture.h"
#include "CreationCounts.h"
#include "BinderTrash.h"
#include "IndexCards.h"
#include "SplitParts.h"
#include "TagOperations.h"

#include <gtest/gtest.h>

namespace {

class ContentViewTest : public ContentViewFixture {
protected:
    // The initialisers run in declaration order, each using those above. They give Novel the
    // sheets One and Two and the group Part, which holds Chapter; Chapter holds the group Scene
    // and the sheet In Chapter, and Scene holds Deep.
    ProjectPtr novel = addProject(u"Novel"_qs);
    SheetPtr one = addSheet(novel, u"One"_qs);
    SheetPtr two = addSheet(novel, u"Two"_qs);
    GroupPtr part = addGroup(novel, u"Part"_qs);
    GroupPtr chapter = addGroup(novel, u"Chapter"_qs, part);
    GroupPtr scene = addGroup(novel, u"Scene"_qs, chapter);
    SheetPtr deep = addSheetTo(scene, u"Deep"_qs);
    SheetPtr inChapter = addSheetTo(chapter, u"In Chapter"_qs);
    // Bound last, to a view made once the tree is complete. A test that calls makeView again must
    // use view or the new reference from then on, not this one.
    ContentView& content = makeView();
};

TEST_F(ContentViewTest, TheStoredLayoutIsRestoredAndEveryChangeStored)
{
    const struct {
        QString stored;
        ColumnLayout expected;
    } cases[] = {
        {u"editorOnly"_qs, ColumnLayout::editorOnly},
        {u"listAndEditor"_qs, ColumnLayout::listAndEditor},
        {u"all"_qs, ColumnLayout::all},
        {u"wide"_qs, ColumnLayout::all},
    };
    // Each round stores a value first and then makes a new view, as a restart would find it. The
    // unknown "wide" falls back to all three columns.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.stored.toStdString());
        defaults.setValue(u"column_layout"_qs, test.stored);
        ContentView& fresh = makeView();
        fresh.restoreSavedLayout();
        EXPECT_EQ(fresh.currentLayout(), test.expected);
        // Restoring is no change of its own: an unknown value stays as stored.
        EXPECT_EQ(defaults.stringValue(u"column_layout"_qs), test.stored);
    }
    // Goes through view because the loop has replaced the one content referred to.
    view->applyColumnLayout(ColumnLayout::editorOnly);
    EXPECT_EQ(defaults.stringValue(u"column_layout"_qs), u"editorOnly"_qs);
    EXPECT_TRUE(guidance.calls.contains(u"invalidate:editorOnly"_qs));
    view->applyColumnLayout(ColumnLayout::all);
    EXPECT_EQ(view->currentLayout(), ColumnLayout::all);
    EXPECT_EQ(defaults.stringValue(u"column_layout"_qs), u"all"_qs);
}

TEST_F(ContentViewTest, TheDetailColumnFollowsTheSelection)
{
    // With nothing selected the editor column shows, but without a sheet. A project alone gives
    // cards, and one selected sheet brings the editor back.
    EXPECT_EQ(content.effectiveDetailMode(), DetailMode::editor);
    EXPECT_FALSE(content.editorSheet());

    content.setSidebarSelection(SidebarSelection::project(novel->id()));
    EXPECT_EQ(content.effectiveDetailMode(), DetailMode::cards);

    content.setSelectedSheetIDs({one->id()});
    EXPECT_EQ(content.effectiveDetailMode(), DetailMode::editor);
    EXPECT_EQ(content.editorSheet()->sheet, one);

    SheetPtr trashed = addTrashedSheet(novel, u"Cut"_qs);
    // The counts differ so that the sum tells which sheets were added up: 7 means the trashed one
    // was left out, where 107 would mean it was counted. Both stay selected, and with two selected
    // the editor has no single sheet to show.
    one->setWordCount(7);
    trashed->setWordCount(100);
    content.setSelectedSheetIDs({one->id(), trashed->id()});
    EXPECT_FALSE(content.editorSheet());
    EXPECT_EQ(content.selectedSheetIDs().size(), 2);
    EXPECT_EQ(content.selectedWords(), 7);

    for (const LibraryScope scope : {LibraryScope::archived, LibraryScope::trash}) {
        content.setSidebarSelection(SidebarSelection::library(scope));
        // Cards are asked for outright, yet the effective mode stays editor: these two scopes have
        // no board.
        content.setDetailMode(DetailMode::cards);
        EXPECT_EQ(content.effectiveDetailMode(), DetailMode::editor);
    }
}

TEST_F(ContentViewTest, SelectionRulesKeepOrMakeTheBoard)
{
    content.setSidebarSelection(SidebarSelection::project(novel->id()));
    const auto board = content.cardBoardID();

    // Selecting on the cards keeps both the mode and the board's identity, even with a sheet among
    // the selection. Only opening a group, below, makes a different board.
    content.selectOnCards({one->id()}, {part->id()});
    EXPECT_EQ(content.effectiveDetailMode(), DetailMode::cards);
    EXPECT_EQ(content.selectedGroupIDs(), QSet<QUuid>{part->id()});
    EXPECT_EQ(content.cardBoardID(), board);

    content.openGroupOnCards(part);
    EXPECT_NE(content.cardBoardID(), board);
    EXPECT_EQ(content.cardTrail(), QList<QUuid>{part->id()});

    // The same kind of sheet selection made outside the cards switches to the editor and drops the
    // selected groups.
    content.setSelectedSheetIDs({inChapter->id()});
    EXPECT_EQ(content.detailMode(), DetailMode::editor);
    EXPECT_TRUE(content.selectedGroupIDs().isEmpty());

    content.setSidebarSelection(SidebarSelection::library(LibraryScope::all));
    EXPECT_TRUE(content.selectedSheetIDs().isEmpty());
    EXPECT_TRUE(content.cardTrail().isEmpty());
}

TEST_F(ContentViewTest, ShowIndexCardsWalksDownToTheGroup)
{
    content.setSidebarSelection(SidebarSelection::project(novel->id()));
    // One lies at the project's top level and In Chapter directly in Chapter, so opening Chapter's
    // board keeps only the latter selected.
    content.setSelectedSheetIDs({inChapter->id(), one->id()});

    content.showIndexCards(novel, chapter);

    EXPECT_EQ(content.cardTrail(), (QList<QUuid>{part->id(), chapter->id()}));
    EXPECT_EQ(content.selectedSheetIDs(), QSet<QUuid>{inChapter->id()});
    EXPECT_EQ(content.effectiveDetailMode(), DetailMode::cards);

    // The trail is worked out from the project's top down to the group, so going on to Scene adds
    // one level and doesn't repeat Part and Chapter.
    content.showIndexCards(novel, scene);
    EXPECT_EQ(content.cardTrail(), (QList<QUuid>{part->id(), chapter->id(), scene->id()}));

    ProjectPtr other = addProject(u"Other"_qs);
    GroupPtr otherGroup = addGroup(other, u"Elsewhere"_qs);
    // A group of another project moves the sidebar there too, and the old project's sheet
    // selection is emptied.
    content.showIndexCards(other, otherGroup);
    EXPECT_EQ(content.sidebarSelection(), SidebarSelection::project(other->id()));
    EXPECT_EQ(content.cardTrail(), QList<QUuid>{otherGroup->id()});
    EXPECT_TRUE(content.selectedSheetIDs().isEmpty());
    EXPECT_EQ(content.effectiveDetailMode(), DetailMode::cards);
    EXPECT_EQ(content.shownCards(), (ShownCards{other->id(), {otherGroup->id()}}));
}

TEST_F(ContentViewTest, TheTrailLevelsGoBackUp)
{
    content.setSidebarSelection(SidebarSelection::project(novel->id()));
    content.showIndexCards(novel, scene);

    // The argument is the number of levels to keep. Three of three changes nothing; zero returns
    // to the project's own board, where Part, the group the trail went in by, is left selected.
    content.showCardTrail(3);
    EXPECT_EQ(content.cardTrail().size(), 3);

    content.showCardTrail(0);
    EXPECT_TRUE(content.cardTrail().isEmpty());
    EXPECT_EQ(content.selectedGroupIDs(), QSet<QUuid>{part->id()});
}

TEST_F(ContentViewTest, OpeningSheetsAndNotes)
{
    content.setSidebarSelection(SidebarSelection::project(novel->id()));
    content.openSheetInEditor(deep);
    EXPECT_EQ(content.sidebarSelection(), SidebarSelection::project(novel->id()));
    EXPECT_EQ(content.editorSheet()->sheet, deep);
    content.rememberEditedSheet(deep, novel);

    // Switching from the editor to cards opens the board of the group that holds the sheet, here
    // three levels down.
    content.setDetailMode(DetailMode::cards);
    EXPECT_EQ(content.cardTrail(), (QList<QUuid>{part->id(), chapter->id(), scene->id()}));
    // Leaving the project and coming back clears the trail and the selection, so Deep can return
    // to the editor only through the sheet remembered above.
    content.setSidebarSelection(SidebarSelection::library(LibraryScope::all));
    content.setSidebarSelection(SidebarSelection::project(novel->id()));
    content.openGroupOnCards(part);
    content.openGroupOnCards(chapter);
    content.openGroupOnCards(scene);
    content.setDetailMode(DetailMode::editor);
    EXPECT_EQ(content.editorSheet()->sheet, deep);

    content.setSidebarSelection(SidebarSelection::library(LibraryScope::archived));
    content.setDetailMode(DetailMode::editor);
    content.setDetailMode(DetailMode::cards);
    // The count is never reset, so 2 is the total for the test so far: one for each switch tried
    // under Archived and none for those before.
    EXPECT_EQ(beeps, 2);

    content.openNotes(two);
    EXPECT_EQ(defaults.stringValue(u"inspector_tab"_qs), u"notes"_qs);
    EXPECT_EQ(defaults.stringValue(u"notes_scope"_qs), u"sheet"_qs);
    EXPECT_EQ(defaults.boolValue(u"show_inspector"_qs), true);
    EXPECT_EQ(content.editorSheet()->sheet, two);
}

TEST_F(ContentViewTest, ShowProjectSelectsAKnownProjectOnly)
{
    content.start();
    content.setSidebarSelection(SidebarSelection::library(LibraryScope::all));
    content.setSelectedSheetIDs({one->id()});

    // An id that no project has must leave the selection as it was. Novel's id then clears the
    // selected sheet, although that sheet belongs to Novel.
    AppEvents::showProject(QUuid::createUuid());
    EXPECT_EQ(content.sidebarSelection(), SidebarSelection::library(LibraryScope::all));

    AppEvents::showProject(novel->id());
    EXPECT_EQ(content.sidebarSelection(), SidebarSelection::project(novel->id()));
    EXPECT_TRUE(content.selectedSheetIDs().isEmpty());
    EXPECT_TRUE(content.selectedGroupIDs().isEmpty());
}

TEST_F(ContentViewTest, NewSheetsAndGroups)
{
    content.setSidebarSelection(SidebarSelection::group(part->id()));
    content.createSheet(novel, part);

    const SheetPtr made = content.editorSheet()->sheet;
    EXPECT_EQ(made->title(), u"Untitled"_qs);
    EXPECT_EQ(part->children().last().sheet(), made);
    // The four sheets the fixture put in the tree by hand don't count; only those made through the
    // view do.
    EXPECT_EQ(defaults.integerValue(CreationCounts::sheetKey), 1);
    EXPECT_TRUE(guidance.calls.contains(u"milestone:1"_qs));
    // The milestone is asked about at once, while the tip is looked for only after the queued work
    // has run.
    settle();
    EXPECT_TRUE(guidance.calls.contains(u"tip:sheetCreated"_qs));

    // Without a parent group the new one goes to the end of the project's top level and is offered
    // for renaming. Without a project, further down, nothing is made.
    content.createGroup(novel, nullptr);
    const GroupPtr group = novel->items().last().group();
    EXPECT_EQ(group->title(), u"New Group"_qs);
    EXPECT_EQ(content.rename(), RenameRequest::group(group->id()));

    const qsizetype items = novel->items().size();
    content.createGroup(nullptr, nullptr);
    EXPECT_EQ(novel->items().size(), items);
}

TEST_F(ContentViewTest, ASplitAnswerMakesTheSecondSheetOrBeeps)
{
    content.setSidebarSelection(SidebarSelection::project(novel->id()));
    content.createSheet(novel, nullptr);
    const SheetPtr sheet = content.editorSheet()->sheet;

    // No active editor: nothing to split.
    EXPECT_FALSE(content.splitTarget());
    // Having no editor is passed over in silence; an empty answer from an editor, below, beeps.
    content.splitAtCursor();
    EXPECT_EQ(beeps, 0);

    content.applySplitResult(std::nullopt, sheet, novel);
    EXPECT_EQ(beeps, 1);

    // The parts are the whole text, then the first and second halves. The second half becomes a
    // sheet right after the first and is opened.
    content.applySplitResult(SplitParts{u"<p>a</p><p>b</p>"_qs, u"<p>a</p>"_qs, u"<p>b</p>"_qs}, sheet, novel);
    const SheetPtr second = content.editorSheet()->sheet;
    EXPECT_NE(second, sheet);
    const QList<SheetPtr> sheets = novel->allSheets();
    EXPECT_EQ(sheets.indexOf(second), sheets.indexOf(sheet) + 1);
}

TEST_F(ContentViewTest, ATagsBoardFollowsEveryChangeToItsCards)
{
    const ProjectPtr notes = addProject(u"Notes"_qs);
    const SheetPtr idea = addSheet(notes, u"Idea"_qs);
    // The dates run from 1 March for One to 5 March for Idea. The board lists the newest first, so
    // the tagged three start as Idea (5th), Deep (3rd), One (1st).
    int day = 1;
    for (const SheetPtr& sheet : {one, two, deep, inChapter, idea})
        sheet->setLastModifiedDate(QDateTime(QDate(2024, 3, day++), QTime(12, 0), Qt::UTC));
    for (const SheetPtr& sheet : {one, deep, idea})
        sheet->setTags({u"Plot"_qs});
    content.setSidebarSelection(SidebarSelection::tag(u"Plot"_qs));
    // The board's cards, checked against the tag's sheets gathered afresh.
    const auto cards = [&] {
        // Asked for again on each call, so that the board is seen as it stands after the latest
        // change.
        const auto location = content.boardLocation();
        if (!location)
            return QStringList{u"no board"_qs};
        QStringList titles;
        for (const CardItem& card : IndexCards::cardItems(location->board))
            titles.append(card.item.sheet()->title());
        QStringList fresh;
        for (const SheetInProject& pair : IndexCards::taggedSheets(u"Plot"_qs, *workspace))
            fresh.append(pair.sheet->title());
        EXPECT_EQ(titles, fresh);
        return titles;
    };
    EXPECT_EQ(cards(), QStringList({u"Idea"_qs, u"Deep"_qs, u"One"_qs}));

    struct Case {
        const char* change;
        std::function<void()> apply;
        QStringList shown;
    };
    // The changes add up: each starts from what the one before left, so their order matters. In
    // Chapter, dated the 4th, lands between Idea and Deep, and "plot" and "PLOT" count as the same
    // tag as "Plot".
    const Case cases[] = {
        {"a tag added", [&] { addTag(u"plot"_qs, {{inChapter, novel}}, *workspace); },
         {u"Idea"_qs, u"In Chapter"_qs, u"Deep"_qs, u"One"_qs}},
        {"a card's sheet modified", [&] { one->setLastModifiedDate(QDateTime(QDate(2024, 4, 1), QTime(12, 0), Qt::UTC)); },
         {u"One"_qs, u"Idea"_qs, u"In Chapter"_qs, u"Deep"_qs}},
        {"a title changed", [&] { deep->setTitle(u"Abyss"_qs); }, {u"One"_qs, u"Idea"_qs, u"In Chapter"_qs, u"Abyss"_qs}},
        {"a tag removed", [&] { removeTag(u"Plot"_qs, {{idea, notes}}); }, {u"One"_qs, u"In Chapter"_qs, u"Abyss"_qs}},
        {"a sheet moved to the trash", [&] { moveSheetToTrash(inChapter, *novel); }, {u"One"_qs, u"Abyss"_qs}},
        {"a tagged sheet added", [&] { addSheet(notes, u"Later"_qs, {u"PLOT"_qs}); },
         {u"One"_qs, u"Abyss"_qs, u"Later"_qs}},
        {"a project removed", [&] { workspace->setProjects({notes}); }, {u"Later"_qs}},
        {"a project added back", [&] { workspace->setProjects({novel, notes}); }, {u"One"_qs, u"Abyss"_qs, u"Later"_qs}},
    };
    for (const Case& c : cases) {
        c.apply();
        EXPECT_EQ(cards(), c.shown) << c.change;
    }
}

TEST_F(ContentViewTest, GoneItemsGiveNoSheetAndMovingAroundWritesNothing)
{
    // Uses up the save left by building the tree, so that the check after the moves sees only what
    // they caused.
    takeSave(novel);
    content.setSidebarSelection(SidebarSelection::project(novel->id()));
    content.setSelectedSheetIDs({QUuid::createUuid()});
    EXPECT_FALSE(content.editorSheet());
    content.showIndexCards(novel, scene);
    content.selectOnCards({deep->id()}, {});
    content.openSheetInEditor(deep);
    content.applyColumnLayout(ColumnLayout::editorOnly);
    content.applyColumnLayout(ColumnLayout::all);
    content.setDetailMode(DetailMode::cards);
    EXPECT_FALSE(takeSave(novel));

    // A trail naming a group that went stops where it is lost.
    novel->removeItem(part->id());
    EXPECT_TRUE(content.boardLocation().has_value());
    EXPECT_TRUE(content.boardLocation()->trail.isEmpty());
}

}  // namespace
