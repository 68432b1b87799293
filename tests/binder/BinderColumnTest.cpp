/*
 * Checks what the binder column shows for a sidebar selection: its kind of content, title, empty
 * texts, sheet counts and status filters. Most checks pass a selection and the shared workspace to
 * BinderColumn functions that need no column object, while the filter reset test drives a
 * BinderColumnState through a sequence of events. GoogleTest builds a new fixture for each test,
 * so statuses, goals and trashed sheets changed in one do not reach the next.
 */
#include "BinderColumn.h"
#include "../workspace/LibraryFixture.h"
#include "ModelFactories.h"
#include "ProjectGoals.h"
#include "StatusOperations.h"

#include <gtest/gtest.h>

namespace {

using Content = BinderColumn::Content;

// The novel ends up with three sheets: a and b at the top level and one nested in part. The
// expected counts below depend on this layout, and on a being the one sheet tagged Plot at the
// start.
class BinderColumnTest : public LibraryFixture {
protected:
    // Members initialise in declaration order, so the projects must stay above the sheets that are
    // added to novel.
    ProjectPtr guide = addProject(u"Guide"_qs);
    ProjectPtr novel = addProject(u"Novel"_qs);
    GroupPtr part = ModelFactories::group(u"Part"_qs);
    SheetPtr a = addSheet(novel, u"A"_qs, {u"Plot"_qs});
    SheetPtr b = addSheet(novel, u"B"_qs);

    void SetUp() override
    {
        guide->setIsReadOnlyGuide(true);
        novel->appendItem(BinderItem(part));
        part->setChildren({BinderItem(ModelFactories::sheet(u"In part"_qs))});
    }
};

TEST_F(BinderColumnTest, ContentTitleAndSubtitleFollowTheSelection)
{
    // One selection and search text with the results expected for them.
    struct Row {
        std::optional<SidebarSelection> selection;
        QString search;
        Content content;
        QString title;
        QString subtitle;
    };
    // A fresh id matches no project, so its row expects a flat column without a title. The two
    // novel rows with search text show the threshold: " a\t" trims to one character and keeps the
    // tree, " ab " trims to two and starts a search.
    const QUuid gone = QUuid::createUuid();
    for (const Row& row : {
             Row{std::nullopt, {}, Content::flat, {}, {}},
             Row{SidebarSelection::project(guide->id()), {}, Content::tree, u"Guide"_qs, u"Read-Only"_qs},
             Row{SidebarSelection::group(part->id()), {}, Content::flat, u"Part"_qs, {}},
             Row{SidebarSelection::tag(u"Plot"_qs), {}, Content::flat, u"Plot"_qs, {}},
             Row{SidebarSelection::library(LibraryScope::archived), {}, Content::archived, u"Archived"_qs, {}},
             Row{SidebarSelection::library(LibraryScope::trash), {}, Content::flat, u"Trash"_qs, {}},
             Row{SidebarSelection::project(gone), {}, Content::flat, {}, {}},
             Row{SidebarSelection::project(novel->id()), u" a\t"_qs, Content::tree, u"Novel"_qs, {}},
             Row{SidebarSelection::project(novel->id()), u" ab "_qs, Content::search, u"Search"_qs, {}},
         }) {
        EXPECT_EQ(BinderColumn::content(row.selection, row.search, *workspace), row.content) << row.title.toStdString();
        EXPECT_EQ(BinderColumn::title(row.selection, row.search, *workspace), row.title);
        if (row.subtitle.isEmpty() && row.title != u"Novel"_qs)
            EXPECT_EQ(BinderColumn::subtitle(row.selection, row.search, *workspace), row.subtitle);
    }
    // A writable project's subtitle is its progress caption.
    novel->setWordCountGoal(1000);
    // Selecting a group gives the caption of the project that holds it, here novel. The same group
    // had an empty subtitle in the table, before the goal was set.
    EXPECT_EQ(BinderColumn::subtitle(SidebarSelection::group(part->id()), {}, *workspace), projectProgressCaption(*novel));
    // Without this, the comparison above would also pass if both texts were empty.
    EXPECT_FALSE(projectProgressCaption(*novel).isEmpty());
    EXPECT_EQ(BinderColumn::flatEmptyText(SidebarSelection::project(gone), false),
              u"No sheets — add one with the New Sheet button."_qs);
    EXPECT_EQ(BinderColumn::flatEmptyText(SidebarSelection::tag(u"x"_qs), false), u"No sheets"_qs);
}

TEST_F(BinderColumnTest, FlatRowsAndTheStatusFilter)
{
    EXPECT_EQ(BinderColumn::flatRows(SidebarSelection::group(part->id()), *workspace).size(), 1);
    b->setStatus(u"done"_qs);
    // With b done, the two sheets without a listed status are a and the one nested in part, so the
    // count has to reach into groups.
    a->setStatus(u"unknown"_qs);
    const auto selection = SidebarSelection::project(novel->id());
    EXPECT_EQ(BinderColumn::filteredSheetCount(selection, *workspace, StatusFilter::status(u"done"_qs)), 1);
    // An id the project does not list counts as No Status.
    EXPECT_EQ(BinderColumn::filteredSheetCount(selection, *workspace, StatusFilter::noStatus()), 2);
    EXPECT_EQ(BinderColumn::treeEmptyText(*novel, StatusFilter::status(u"to-do"_qs)), u"No sheets with this status."_qs);
    EXPECT_EQ(BinderColumn::treeEmptyText(*novel, StatusFilter::all()), QString());
    // Once the project has no items, the hint to add a sheet replaces the filter message, even
    // with a status filter set.
    novel->setItems({});
    EXPECT_EQ(BinderColumn::treeEmptyText(*novel, StatusFilter::status(u"to-do"_qs)),
              u"No sheets — add one with the Add button below."_qs);
}

TEST_F(BinderColumnTest, ScopeStatusesAndFilterTitle)
{
    renameStatus(u"done"_qs, u""_qs, *guide);
    const StatusDef custom = addStatus(u"Plotted"_qs, *novel);
    // This brings guide into the tag's scope; novel is already there through a.
    addSheet(guide, u"G"_qs, {u"Plot"_qs});
    // A tag offers the statuses of the projects its sheets are in, each id once.
    const QList<StatusDef> statuses = BinderColumn::scopeStatuses(SidebarSelection::tag(u"Plot"_qs), *workspace);
    // Seven is custom plus six other ids; an id listed by both projects would raise the total if
    // it were counted twice.
    EXPECT_EQ(statuses.size(), 7);
    EXPECT_EQ(statuses.last().id, custom.id);
    EXPECT_EQ(BinderColumn::filterTitle(StatusFilter::status(custom.id), statuses), u"Plotted"_qs);
    EXPECT_EQ(BinderColumn::filterTitle(StatusFilter::noStatus(), statuses), u"No Status"_qs);
    EXPECT_EQ(BinderColumn::filterTitle(StatusFilter::all(), statuses), QString());
    EXPECT_TRUE(BinderColumn::scopeStatuses(SidebarSelection::library(LibraryScope::trash), *workspace).isEmpty());
}

TEST_F(BinderColumnTest, FilterResetsOnAnotherRowAndWhenTheCountGrows)
{
    BinderColumnState state;
    const auto novelRow = SidebarSelection::project(novel->id());
    state.selectionChanged(novelRow);
    // The count is given before the filter is chosen, so the later calls are compared with 3.
    state.sheetCountChanged(3);
    state.statusFilter = StatusFilter::noStatus();
    state.sheetCountChanged(2);  // a sheet went to the trash
    EXPECT_EQ(state.statusFilter, StatusFilter::noStatus());
    // Growth is measured from the last count, not the highest: going from 2 back to 3 resets the
    // filter although 3 was seen before.
    state.sheetCountChanged(3);
    EXPECT_EQ(state.statusFilter, StatusFilter::all());

    state.statusFilter = StatusFilter::noStatus();
    // Selecting the same row again keeps the filter; only a different row clears it.
    state.selectionChanged(novelRow);
    EXPECT_EQ(state.statusFilter, StatusFilter::noStatus());
    state.selectionChanged(SidebarSelection::project(guide->id()));
    EXPECT_EQ(state.statusFilter, StatusFilter::all());
}

TEST_F(BinderColumnTest, DroppedFilesReachOnlyAWritableProjectOrGroup)
{
    const QStringList urls{u"file:///tmp/a.md"_qs, u"https://example.org/x"_qs, u"file:///tmp/b.txt"_qs};
    // The web address is dropped, and the file URLs come back as local paths in their original
    // order.
    EXPECT_EQ(BinderColumn::acceptedDroppedFiles(urls, SidebarSelection::group(part->id()), *workspace),
              (QStringList{"/tmp/a.md", "/tmp/b.txt"}));
    EXPECT_TRUE(BinderColumn::acceptedDroppedFiles(urls, SidebarSelection::project(guide->id()), *workspace).isEmpty());
    EXPECT_TRUE(
        BinderColumn::acceptedDroppedFiles(urls, SidebarSelection::library(LibraryScope::all), *workspace).isEmpty());
}

TEST_F(BinderColumnTest, ProgressButtonAndTrashTexts)
{
    EXPECT_FALSE(BinderColumn::showsProgressButton(*novel));
    // Written words are enough to show the button without a goal; below, a goal is enough without
    // words.
    a->setWordCount(10);
    EXPECT_TRUE(BinderColumn::showsProgressButton(*novel));
    EXPECT_FALSE(BinderColumn::showsProgressButton(*guide));
    guide->setWordCountGoal(1);
    EXPECT_TRUE(BinderColumn::showsProgressButton(*guide));

    addTrashedSheet(novel, u"Cut"_qs);
    addTrashedSheet(guide, u"Scrap"_qs);
    // The count spans projects, one trashed sheet from each, and includes the read-only guide.
    EXPECT_EQ(BinderColumn::trashCount(*workspace), 2);
    EXPECT_EQ(BinderColumn::sheetCountText(1), u"1 sheet"_qs);
    EXPECT_EQ(BinderColumn::emptyTrashMessage(3),
              u"3 sheets will be deleted permanently. Their files go to the Trash."_qs);
}

}  // namespace
