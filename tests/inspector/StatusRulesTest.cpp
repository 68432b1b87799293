/*
 * Checks how a status is drawn, offered in a menu and set on sheets and groups. The pie and the
 * stamp come from the status's place in the project's list, not from its id. An id that the list
 * does not hold may stay stored on a sheet or group, but the menu side reads it as No Status.
 * takeSave tells whether a save was noted since the last call and clears it, so the tests call it
 * just before the step they judge.
 */
#include "GroupRef.h"
#include "LibraryFixture.h"
#include "ModelFactories.h"
#include "StatusLook.h"
#include "StatusMenuRules.h"
#include "StatusOperations.h"

#include <gtest/gtest.h>

namespace {

class StatusRulesTest : public LibraryFixture {};

TEST_F(StatusRulesTest, PieAndStampFollowThePlaceInTheList)
{
    const ProjectPtr novel = addProject(u"Novel"_qs);
    struct Row {
        QString id;
        double fraction;
        bool pieFinished;
        bool stampFinished;
    };
    // The fraction is the place in the list, counted from one, over the number of statuses:
    // "final-draft" is fifth of six, so 5/6. Only the last place counts as finished.
    for (const Row& row : {Row{u"to-do"_qs, 1.0 / 6, false, false}, Row{u"final-draft"_qs, 5.0 / 6, false, false},
                           Row{u"done"_qs, 1.0, true, true},
                           // An id the list does not hold draws as the first status, stamped red.
                           Row{u"lost"_qs, 1.0 / 6, false, false}}) {
        const StatusLook look = StatusLook::of({row.id, std::nullopt}, *novel);
        EXPECT_DOUBLE_EQ(look.pieFraction, row.fraction) << row.id.toStdString();
        EXPECT_EQ(look.pieFinished, row.pieFinished) << row.id.toStdString();
        EXPECT_EQ(look.stampFinished, row.stampFinished) << row.id.toStdString();
    }
    EXPECT_EQ(StatusLook::of({u"done"_qs, std::nullopt}, *novel).displayName, u"Done"_qs);

    // Moving "done" to the top: its pie is 1/6, its stamp red; "final-draft" is now last.
    moveStatuses({5}, 0, *novel);
    EXPECT_DOUBLE_EQ(StatusLook::of({u"done"_qs, std::nullopt}, *novel).pieFraction, 1.0 / 6);
    EXPECT_FALSE(StatusLook::of({u"done"_qs, std::nullopt}, *novel).stampFinished);
    EXPECT_TRUE(StatusLook::of({u"final-draft"_qs, std::nullopt}, *novel).stampFinished);

    // A project's only status is a full green disc.
    novel->setStatuses({{u"done"_qs, std::nullopt}});
    const StatusLook only = StatusLook::of({u"done"_qs, std::nullopt}, *novel);
    EXPECT_DOUBLE_EQ(only.pieFraction, 1.0);
    EXPECT_TRUE(only.pieFinished);
    EXPECT_EQ(statusCaption(only.displayName), u"Status: Done"_qs);
}

TEST_F(StatusRulesTest, MenuChecksOnlyWhatEveryItemCarries)
{
    const std::optional<QString> done = u"done"_qs;
    const std::optional<QString> none;
    // With nothing selected no entry is checked, although "every item carries it" would hold for
    // an empty list.
    EXPECT_FALSE(statusChoiceChecked({}, none));
    // A mixed selection checks neither the status that some items carry nor No Status.
    EXPECT_FALSE(statusChoiceChecked({u"to-do"_qs, done}, done));
    EXPECT_FALSE(statusChoiceChecked({u"to-do"_qs, done}, none));
    EXPECT_TRUE(statusChoiceChecked({done, done}, done));
    EXPECT_TRUE(statusChoiceChecked({none}, none));

    const ProjectPtr novel = addProject(u"Novel"_qs);
    const QList<StatusChoice> choices = statusChoices(*novel);
    // No Status comes first, then the six defaults in list order, which puts "done" at index 6.
    ASSERT_EQ(choices.size(), 7);
    EXPECT_EQ(choices[0], (StatusChoice{std::nullopt, u"No Status"_qs}));
    EXPECT_EQ(choices[6], (StatusChoice{u"done"_qs, u"Done"_qs}));
}

TEST_F(StatusRulesTest, SheetsOfTwoProjectsTakeOnlyStatusesTheirProjectLists)
{
    const ProjectPtr novel = addProject(u"Novel"_qs);
    const ProjectPtr notes = addProject(u"Notes"_qs);
    const StatusDef plotted = addStatus(u"Plotted"_qs, *novel);
    const SheetPtr a = addSheet(novel, u"A"_qs);
    const SheetPtr b = addSheet(notes, u"B"_qs);
    a->setStatus(u"to-do"_qs);
    b->setStatus(plotted.id);  // unknown to Notes: reads as No Status
    takeSave(novel);
    takeSave(notes);

    // Each sheet is paired with its own project, because the same id may be listed in one project
    // and unknown in the other.
    const SheetStatusTarget target{{{a, novel}, {b, notes}}};
    EXPECT_EQ(target.current(), (QList<std::optional<QString>>{u"to-do"_qs, std::nullopt}));

    // Novel lists "Plotted", so its sheet changes; Notes does not, so its sheet is passed over and
    // no save is noted for it.
    target.apply(plotted.id);
    EXPECT_EQ(a->status(), plotted.id);
    EXPECT_EQ(b->status(), plotted.id);  // left as it was
    EXPECT_TRUE(takeSave(novel));
    EXPECT_FALSE(takeSave(notes));

    target.apply(u"done"_qs);
    EXPECT_EQ(target.current(), (QList<std::optional<QString>>{u"done"_qs, u"done"_qs}));
    // Choosing the checked entry again changes and writes nothing.
    takeSave(novel);
    takeSave(notes);
    target.apply(u"done"_qs);
    EXPECT_FALSE(takeSave(novel));
    EXPECT_FALSE(takeSave(notes));

    // No Status is in no project's list, yet it is accepted for both sheets.
    target.apply(std::nullopt);
    EXPECT_EQ(a->status(), std::nullopt);
    EXPECT_EQ(b->status(), std::nullopt);
}

TEST_F(StatusRulesTest, GroupStatusIsLeftAloneInTheGuideAndWhenUnchanged)
{
    const ProjectPtr novel = addProject(u"Novel"_qs);
    const GroupPtr part = ModelFactories::group(u"Part"_qs);
    novel->appendItem(BinderItem(part));
    takeSave(novel);

    setGroupStatus(u"done"_qs, *part, *novel);
    EXPECT_EQ(part->status(), u"done"_qs);
    EXPECT_TRUE(takeSave(novel));
    // Setting the status that the group already has must not note another save.
    setGroupStatus(u"done"_qs, *part, *novel);
    EXPECT_FALSE(takeSave(novel));
    EXPECT_EQ(groupStatusChoice(*part, *novel), u"done"_qs);

    // Set directly on the group, past setGroupStatus, to get an id that the project does not list.
    part->setStatus(u"gone"_qs);
    EXPECT_EQ(groupStatusChoice(*part, *novel), std::nullopt);

    novel->setIsReadOnlyGuide(true);
    // In a read-only guide even clearing an unknown status is ignored: the stored id stays and no
    // save is noted.
    setGroupStatus(std::nullopt, *part, *novel);
    EXPECT_EQ(part->status(), u"gone"_qs);
    EXPECT_FALSE(takeSave(novel));
}

}  // namespace
