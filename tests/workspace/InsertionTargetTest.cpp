/*
 * Checks which project and group insertionTarget picks for a sidebar selection and an optional
 * sheet. The fixture supplies an ordinary project with a group and a trashed sheet, an archived
 * project and a read-only guide. A single table then pairs selections and sheets with the expected
 * target, where an empty optional means that there is none.
 */
#include "BinderFixture.h"
#include "BinderTrash.h"
#include "InsertionTarget.h"

namespace {

class InsertionTargetTest : public BinderFixture {
protected:
    InsertionTargetTest()
    {
        novel = addProject("Novel");
        part = addGroup(novel, "Part");
        chapter = addSheet(novel, "Chapter", "", part);
        cut = addSheet(novel, "Cut");
        // Cut leaves the binder but still belongs to Novel, which is how the Recent case can lead
        // from a trashed sheet to its project.
        moveSheetToTrash(cut, *novel);
        shelf = addProject("Shelf");
        shelf->setIsArchived(true);
        shelved = addSheet(shelf, "Shelved");
        guide = addProject("Guide");
        guide->setIsReadOnlyGuide(true);
        guidePage = addSheet(guide, "Welcome");
    }

    ProjectPtr novel, shelf, guide;
    GroupPtr part;
    SheetPtr chapter, cut, shelved, guidePage;
};

TEST_F(InsertionTargetTest, FollowsTheSidebarSelection)
{
    using Target = std::optional<InsertionTarget>;
    // A selected project or group decides by itself. All Sheets and Recent go by the sheet and
    // yield its project with no group, even for Chapter, which sits in Part. Tags, Archived and
    // Trash give no target even with a sheet, and neither do archived projects reached through a
    // sheet, nor the guide.
    const struct {
        const char* why;
        std::optional<SidebarSelection> selection;
        std::optional<QUuid> sheet;
        Target expected;
    } cases[] = {
        {"no selection", std::nullopt, chapter->id(), std::nullopt},
        {"a project", SidebarSelection::project(novel->id()), std::nullopt, InsertionTarget{novel, nullptr}},
        {"a project that is gone", SidebarSelection::project(QUuid::createUuid()), std::nullopt, std::nullopt},
        {"a group", SidebarSelection::group(part->id()), std::nullopt, InsertionTarget{novel, part}},
        {"a group that is gone", SidebarSelection::group(QUuid::createUuid()), std::nullopt, std::nullopt},
        {"a tag, even with a sheet", SidebarSelection::tag("Plot"), chapter->id(), std::nullopt},
        {"All Sheets with a sheet", SidebarSelection::library(LibraryScope::all), chapter->id(),
         InsertionTarget{novel, nullptr}},
        {"All Sheets without a sheet", SidebarSelection::library(LibraryScope::all), std::nullopt, std::nullopt},
        {"All Sheets with a sheet of an archived project", SidebarSelection::library(LibraryScope::all),
         shelved->id(), std::nullopt},
        {"Recent with a sheet in a trash", SidebarSelection::library(LibraryScope::recent), cut->id(),
         InsertionTarget{novel, nullptr}},
        {"Recent with an unknown sheet", SidebarSelection::library(LibraryScope::recent), QUuid::createUuid(),
         std::nullopt},
        {"Archived", SidebarSelection::library(LibraryScope::archived), shelved->id(), std::nullopt},
        {"Trash", SidebarSelection::library(LibraryScope::trash), cut->id(), std::nullopt},
        {"the guide", SidebarSelection::project(guide->id()), std::nullopt, std::nullopt},
        {"a sheet of the guide", SidebarSelection::library(LibraryScope::all), guidePage->id(), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(insertionTarget(c.selection, c.sheet, *workspace), c.expected) << c.why;
}

}  // namespace
