/*
 * Checks which entries the binder's context menus offer and what their actions do to the project.
 * Menus are built from sheets or groups, their project and a set of callbacks, then compared by
 * their titles, where a dash stands for a separator. Entries are run through their action, and the
 * effect is read from the sheets, the recorded exports and previews or the dialog state. The
 * selection and the read-only flag decide the form of a menu, so tests set them before building
 * it.
 */
#include "BinderMenus.h"
#include "../workspace/LibraryFixture.h"
#include "ModelFactories.h"
#include "SheetDialogState.h"

#include <gtest/gtest.h>

namespace {

// Members are initialised in the order they are declared, so novel has to come before the sheets
// added to it.
class BinderMenusTest : public LibraryFixture {
protected:
    ProjectPtr novel = addProject(u"Novel"_qs);
    SheetPtr a = addSheet(novel, u"A"_qs);
    SheetPtr b = addSheet(novel, u"B"_qs);
    SheetPtr c = addSheet(novel, u"C"_qs);
    SheetDialogState dialogs;
    QSet<QUuid> selection;
    QList<ExportTarget> exported;

    // The callbacks capture this and look at selection when they are called, so they read and
    // change the fixture's own state rather than a copy. Exports land in exported for the tests to
    // compare.
    SheetMenuActions actions()
    {
        return SheetMenuActions::standard(
            *workspace, {[this] { return selection; }, [this](const QSet<QUuid>& ids) { selection = ids; }}, dialogs,
            [this](const ExportTarget& target) { exported.append(target); }, {});
    }
};

// A sheet outside the selection stands alone: with A and B selected, a menu on C acts on C, while
// a menu on A acts on both.
TEST_F(BinderMenusTest, TargetsAreTheSelectionOnlyWhenItHoldsTheSheetAndAnother)
{
    EXPECT_EQ(menuTargets({a->id(), b->id()}, c->id()), QSet<QUuid>{c->id()});
    EXPECT_EQ(menuTargets({a->id(), b->id()}, a->id()), (QSet<QUuid>{a->id(), b->id()}));
    EXPECT_EQ(menuTargets({a->id()}, c->id()), QSet<QUuid>{c->id()});
}

TEST_F(BinderMenusTest, SheetMenusHaveTheirSingleSeveralAndGuideForms)
{
    const BinderMenus::WindowActions window;
    EXPECT_EQ(menuTitles(BinderMenus::sheetContextMenu(*workspace, a, novel, actions(), window)),
              (QStringList{"Favorite", "Mark as Reference", "Tags", "Status", "Duplicate", "—", "Save Version",
                           "Version History…", "—", "Show in File Manager", "Export…", "—", "Move to Trash"}));
    // The two extra callbacks bring in Open, Edit Synopsis and a separator at the head, so
    // Favorite moves from first to fourth.
    EXPECT_EQ(menuTitles(BinderMenus::sheetContextMenu(*workspace, a, novel, actions(), window, [] {}, [] {})).mid(0, 4),
              (QStringList{"Open", "Edit Synopsis", "—", "Favorite"}));

    selection = {a->id(), b->id()};
    EXPECT_EQ(menuTitles(BinderMenus::sheetContextMenu(*workspace, a, novel, actions(), window)),
              (QStringList{"Duplicate 2 Sheets", "Merge 2 Sheets…", "Tags", "Status", "Export 2 Sheets…", "—",
                           "Move 2 Sheets to Trash"}));

    // A and B are still selected. C is outside the selection and gets the single form, which loses
    // Edit Synopsis and the duplicate, version and trash entries; A gets the form for several, cut
    // down to Tags and export.
    novel->setIsReadOnlyGuide(true);
    EXPECT_EQ(menuTitles(BinderMenus::sheetContextMenu(*workspace, c, novel, actions(), window, [] {}, [] {})),
              (QStringList{"Open", "—", "Favorite", "Mark as Reference", "Tags", "Show in File Manager", "Export…"}));
    EXPECT_EQ(menuTitles(BinderMenus::sheetContextMenu(*workspace, a, novel, actions(), window)),
              (QStringList{"Tags", "Export 2 Sheets…"}));
}

TEST_F(BinderMenusTest, TagsSubmenuChecksTagsEverySheetHasAndTogglesThem)
{
    EXPECT_EQ(menuTitles(BinderMenus::tagsSubmenu(*workspace, {a->id()}, actions())), QStringList{"Edit Tags…"});
    // Tags match without regard to case: Plot and plot share one entry, which is checked because
    // both sheets have it. Mood is on B alone and stays unchecked.
    a->setTags({u"Plot"_qs});
    b->setTags({u"plot"_qs, u"Mood"_qs});
    const QSet<QUuid> both{a->id(), b->id()};
    const QList<MenuEntry> entries = BinderMenus::tagsSubmenu(*workspace, both, actions());
    EXPECT_EQ(menuTitles(entries), (QStringList{"Mood", "Plot", "—", "Add Tag…"}));
    EXPECT_EQ(entries[0].checked, false);
    EXPECT_EQ(entries[1].checked, true);

    entries[1].action();  // everyone has it, in either case: it goes from both
    EXPECT_TRUE(a->tags().isEmpty());
    EXPECT_EQ(b->tags(), QStringList{"Mood"});
    entries[0].action();  // one lacks it: added where missing
    EXPECT_EQ(a->tags(), QStringList{"Mood"});

    // Several sheets open the bulk tag dialog with their ids; a single one opens the tag editor
    // with the sheet itself.
    findMenuEntry(entries, u"Add Tag…"_qs)->action();
    EXPECT_EQ(dialogs.bulkTagTargets(), both);
    findMenuEntry(BinderMenus::tagsSubmenu(*workspace, {c->id()}, actions()), u"Edit Tags…"_qs)->action();
    EXPECT_EQ(dialogs.tagEditorSheet(), c);
}

TEST_F(BinderMenusTest, GroupAndTrashMenus)
{
    const GroupPtr part = ModelFactories::group(u"Part One"_qs);
    novel->appendItem(BinderItem(part));
    QList<EbookPreviewTarget> previews;
    BinderMenus::WindowActions window;
    // Groups export through the window callbacks, not through SheetMenuActions.
    window.requestExport = [this](const ExportTarget& target) { exported.append(target); };
    window.openEbookPreview = [&](const EbookPreviewTarget& target) { previews.append(target); };
    BinderMenus::GroupMenuActions groupActions;
    groupActions.showsCards = true;
    const QList<MenuEntry> menu = BinderMenus::groupContextMenu(part, novel, groupActions, window);
    EXPECT_EQ(menuTitles(menu), (QStringList{"Show as Index Cards", "—", "New Sheet", "New Subgroup", "—", "Status", "—",
                                             "Export Group…", "Preview as eBook", "—", "Rename", "Delete Group…"}));
    EXPECT_EQ(findMenuEntry(menu, u"Delete Group…"_qs)->role, MenuEntry::Role::destructive);
    findMenuEntry(menu, u"Export Group…"_qs)->action();
    findMenuEntry(menu, u"Preview as eBook"_qs)->action();
    EXPECT_EQ(exported, QList<ExportTarget>{ExportTarget::group(novel->id(), part->id())});
    EXPECT_EQ(previews, (QList<EbookPreviewTarget>{{novel->id(), part->id(), std::nullopt}}));

    // In the guide New Sheet stays in the menu but disabled, and Status is gone.
    novel->setIsReadOnlyGuide(true);
    const QList<MenuEntry> guide = BinderMenus::groupContextMenu(part, novel, {}, window);
    EXPECT_EQ(menuTitles(guide), (QStringList{"New Sheet", "New Subgroup", "—", "Export Group…", "Preview as eBook", "—",
                                              "Rename", "Delete Group…"}));
    EXPECT_FALSE(findMenuEntry(guide, u"New Sheet"_qs)->enabled);
    EXPECT_EQ(BinderMenus::deleteGroupTitle(part->title()), u"Delete the group “Part One”?"_qs);

    EXPECT_EQ(menuTitles(BinderMenus::trashRowMenu(a, novel, actions(), window)),
              (QStringList{"Restore", "Show in File Manager", "—", "Delete Permanently…"}));
    selection = {a->id(), b->id()};
    EXPECT_EQ(menuTitles(BinderMenus::trashRowMenu(a, novel, actions(), window)),
              (QStringList{"Restore 2 Sheets", "—", "Delete 2 Sheets Permanently…"}));
}

TEST_F(BinderMenusTest, AMenuOutlivingItsSheetDoesNothing)
{
    const QList<MenuEntry> menu = BinderMenus::sheetContextMenu(*workspace, a, novel, actions(), {});
    novel->removeItem(a->id());
    // Clears the save that the removal asked for, so that a later true from takeSave could come
    // only from the three menu actions. The fixture's own pointer keeps the sheet alive, which
    // lets its flag still be read.
    takeSave(novel);
    findMenuEntry(menu, u"Favorite"_qs)->action();
    findMenuEntry(menu, u"Duplicate"_qs)->action();
    findMenuEntry(menu, u"Move to Trash"_qs)->action();
    EXPECT_FALSE(a->isFavorite());
    EXPECT_FALSE(takeSave(novel));
    EXPECT_TRUE(novel->trash().isEmpty());
}

}  // namespace
