/*
 * Moves sheets and groups with moveItems and moveGroup and compares the tree, the files, the dates
 * and the saves with what is expected. Within one project a move changes only the tree; between
 * projects the files go along, and what cannot move completely stays where it was. The fixtures
 * build on each other, base first: the project "Novel", then either four sheets in it or a second
 * project with a sheet of the same name. Items start out dated `past`, so one that carries `now`
 * has been touched by the move.
 */
#include "BinderFixture.h"
#include "BinderMoves.h"
#include "JsonText.h"
#include "SheetFileStore.h"
#include "SheetNotes.h"
#include "TestFiles.h"

#include <QFileInfo>

namespace {

class BinderMovesTest : public BinderFixture {
protected:
    BinderMovesTest() { novel = addProject("Novel"); }

    // Keeps the order of the items given, which matters because dropped items land in the order of
    // their ids.
    QList<QUuid> idsOf(std::initializer_list<BinderItem> items) const
    {
        QList<QUuid> ids;
        for (const BinderItem& item : items)
            ids.append(item.id());
        return ids;
    }

    ProjectPtr novel;
};

// Four sheets at the top level of "Novel"; id(0) to id(3) stand for A to D.
class DropTest : public BinderMovesTest {
protected:
    DropTest()
    {
        for (const char* title : {"A", "B", "C", "D"})
            sheets.append(addSheet(novel, title));
    }

    QUuid id(int index) const { return sheets[index]->id(); }

    QList<SheetPtr> sheets;
};

TEST_F(DropTest, DroppedItemsGoBeforeTheFirstItemThatStays)
{
    // A and C are moved in each case, which leaves B and D. Dropping before C, for example, skips
    // C because it moves itself and takes D as the anchor: B, then A and C, then D. With no usable
    // anchor the two go to the end.
    const struct {
        const char* why;
        std::optional<QUuid> before;
        QStringList expected;
    } cases[] = {
        {"before B", id(1), {"A", "C", "B", "D"}},
        {"before A, which moves itself: the anchor is B", id(0), {"A", "C", "B", "D"}},
        {"before C, which moves itself: the anchor is D", id(2), {"B", "A", "C", "D"}},
        {"before an id the list does not hold", QUuid::createUuid(), {"B", "D", "A", "C"}},
        {"at the end", std::nullopt, {"B", "D", "A", "C"}},
    };
    const QList<BinderItem> original = novel->items();
    for (const auto& c : cases) {
        // Each case starts again from A, B, C, D with an empty list of saves.
        novel->setItems(original);
        saves.clear();
        clock.advanceSeconds(1);  // so that each case's save stamps a new time

        const QList<SheetMoveFailure> failures = moveItems({id(0), id(2)}, novel, nullptr, c.before, *workspace, {});

        EXPECT_TRUE(failures.isEmpty()) << c.why;
        EXPECT_EQ(titlesOf(novel->items()), c.expected) << c.why;
        // Only a reorder: no date changes and one save of the one project.
        for (const SheetPtr& sheet : sheets)
            EXPECT_EQ(sheet->lastModifiedDate(), past) << c.why;
        EXPECT_EQ(saves, QStringList{"Novel"}) << c.why;
    }
}

TEST_F(DropTest, MovingEveryItemAfterTheDropPointAppendsThem)
{
    // C is the drop point but moves itself, and D after it moves too. No item that stays is left
    // as an anchor, so both are appended, which gives the same order as before.
    moveItems({id(2), id(3)}, novel, nullptr, id(2), *workspace, {});

    EXPECT_EQ(titlesOf(novel->items()), (QStringList{"A", "B", "C", "D"}));
}

TEST_F(DropTest, ReorderingInsideACollapsedGroupLeavesItCollapsed)
{
    const GroupPtr part = addGroup(novel, "Part");
    const SheetPtr x = addSheet(novel, "X", "", part);
    const SheetPtr y = addSheet(novel, "Y", "", part);
    part->setIsExpanded(false);

    moveItems({y->id()}, novel, part, x->id(), *workspace, {});

    EXPECT_EQ(titlesOf(part->children()), (QStringList{"Y", "X"}));
    EXPECT_FALSE(part->isExpanded());
    // A new place under the same parent does not count as a change to the sheet, so its date
    // stays.
    EXPECT_EQ(y->lastModifiedDate(), past);
}

TEST_F(DropTest, DroppingIntoAGroupTouchesTheItemsAndOpensTheGroup)
{
    const GroupPtr part = addGroup(novel, "Part");
    addSheet(novel, "X", "", part);
    part->setIsExpanded(false);
    int flushes = 0;

    // D is named before B, against their order in the list, and that is the order in which they
    // must arrive after X.
    moveItems({id(3), id(1)}, novel, part, std::nullopt, *workspace, [&] { ++flushes; });

    EXPECT_EQ(titlesOf(part->children()), (QStringList{"X", "D", "B"}));
    EXPECT_EQ(titlesOf(novel->items()), (QStringList{"A", "C", "Part"}));
    EXPECT_TRUE(part->isExpanded());
    // D has a new parent and is stamped with the clock's time, while A, which only shifted nothing
    // and stayed, keeps its old date.
    EXPECT_EQ(sheets[3]->lastModifiedDate(), now);
    EXPECT_EQ(sheets[0]->lastModifiedDate(), past);
    EXPECT_EQ(flushes, 0);  // nothing leaves the project's folder
}

TEST_F(DropTest, UnknownIdsAndTrashedSheetsAreNotMoved)
{
    // D is taken out of the list and put into the trash, so the project still knows its id but the
    // tree does not hold it.
    novel->setItems(novel->items().mid(0, 3));
    novel->setTrash({sheets[3]});

    moveItems({id(3), QUuid::createUuid()}, novel, nullptr, id(0), *workspace, {});

    EXPECT_EQ(titlesOf(novel->items()), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(titlesOf(novel->trash()), QStringList{"D"});
    // With no item left to move, the project is not even saved.
    EXPECT_TRUE(saves.isEmpty());
}

TEST_F(BinderMovesTest, AGroupDroppedWithAnItemInsideItKeepsEveryItemOnce)
{
    const GroupPtr part = addGroup(novel, "Part");
    const SheetPtr inner = addSheet(novel, "Inner", "", part);
    const GroupPtr nested = addGroup(novel, "Nested", part);
    addSheet(novel, "Deep", "", nested);
    const GroupPtr shelf = addGroup(novel, "Shelf");

    // The ids name a group together with items inside it, once with an inner sheet first and once
    // with the group first. In both orders only "Part" itself may move, with its contents
    // untouched; moving "Inner" by itself as well would pull it out of the group.
    for (const QList<QUuid>& ids : {QList<QUuid>{inner->id(), part->id(), nested->id()},
                                    QList<QUuid>{part->id(), nested->id(), inner->id()}}) {
        moveItems(ids, novel, shelf, std::nullopt, *workspace, {});

        EXPECT_EQ(titlesOf(novel->items()), QStringList{"Shelf"});
        EXPECT_EQ(titlesOf(shelf->children()), QStringList{"Part"});
        EXPECT_EQ(titlesOf(part->children()), (QStringList{"Inner", "Nested"}));
        // allSheets goes through the nested groups too, so a sheet that was lost or doubled would
        // show here.
        EXPECT_EQ(titlesOf(novel->allSheets()), (QStringList{"Inner", "Deep"}));

        // Back out for the second order.
        moveItems({part->id()}, novel, nullptr, shelf->id(), *workspace, {});
    }
}

TEST_F(BinderMovesTest, AGroupIsNeverDroppedIntoItself)
{
    const GroupPtr part = addGroup(novel, "Part");
    const GroupPtr child = addGroup(novel, "Child", part);
    const SheetPtr loose = addSheet(novel, "Loose");

    // "Child" lies inside "Part", so moving "Part" there would cut both off from the project. Only
    // that id is skipped: "Loose" from the same drop still goes in.
    moveItems({part->id(), loose->id()}, novel, child, std::nullopt, *workspace, {});

    EXPECT_EQ(titlesOf(novel->items()), QStringList{"Part"});
    EXPECT_EQ(titlesOf(child->children()), QStringList{"Loose"});
    EXPECT_EQ(part->lastModifiedDate(), past);
}

TEST_F(BinderMovesTest, MoveGroupRefusesItsOwnSubtreeAndAppendsElsewhere)
{
    const GroupPtr part = addGroup(novel, "Part");
    const GroupPtr child = addGroup(novel, "Child", part);
    addSheet(novel, "After");

    // Neither call may change anything: the first names a destination inside the moved group, the
    // second an id that no item has.
    moveGroup(part->id(), novel, child, *workspace, {});
    moveGroup(QUuid::createUuid(), novel, nullptr, *workspace, {});

    EXPECT_EQ(titlesOf(novel->items()), (QStringList{"Part", "After"}));
    EXPECT_TRUE(saves.isEmpty());

    // A null destination stands for the top level, where the group is added after the items
    // already there.
    moveGroup(child->id(), novel, nullptr, *workspace, {});

    EXPECT_EQ(titlesOf(novel->items()), (QStringList{"Part", "After", "Child"}));
    EXPECT_EQ(child->lastModifiedDate(), now);
    EXPECT_EQ(saves, QStringList{"Novel"});
}

// Two projects that each hold a sheet "Chapter" in a file "Chapter.html", so a move to "Stories"
// meets a name that is taken. The sheet in "Novel" has the full set of companions: a sidecar, a
// stored version and a note.
class AcrossProjectsTest : public BinderMovesTest {
protected:
    AcrossProjectsTest()
    {
        target = addProject("Stories");
        addSheet(target, "Chapter", "<p>theirs</p>");
        sheet = addSheet(novel, "Chapter", "<p>mine</p>");
        // The folder of versions and the notes file are named by the sheet's id and not by its
        // title, so the tests need the id as text.
        id = JsonText::uuidText(sheet->id());
        TestFiles::write(sheetSidecarURL(*sheet, *novel), "{\"mine\":1}");
        TestFiles::write(pathIn(novel, "versions/" + id + "/20240101T000000Z--Manual.html"), "<p>v</p>");
        saveSheetNotes("note", *sheet, *novel);
    }

    // The text and its sidecar must change their names together, from "Chapter" to "Chapter 2".
    // Versions and notes keep theirs, since they go by the id. Nothing may remain in "Novel", and
    // the sheet that was in "Stories" first must still have its own text.
    void expectMovedToStories() const
    {
        EXPECT_EQ(sheet->fileName(), "Chapter 2.html");
        EXPECT_EQ(bodyOf(sheet, target), "<p>mine</p>");
        EXPECT_EQ(TestFiles::read(pathIn(target, "sheets/Chapter 2.tiptap.json")), "{\"mine\":1}");
        EXPECT_EQ(TestFiles::read(pathIn(target, "versions/" + id + "/20240101T000000Z--Manual.html")), "<p>v</p>");
        EXPECT_EQ(loadSheetNotes(*sheet, *target).text, "note");
        EXPECT_TRUE(target->notedSheetIDs().contains(sheet->id()));
        EXPECT_FALSE(novel->notedSheetIDs().contains(sheet->id()));
        for (const QString& gone : {QStringLiteral("sheets/Chapter.html"), QStringLiteral("sheets/Chapter.tiptap.json"),
                                    "versions/" + id, "notes/" + id + ".txt"})
            EXPECT_FALSE(QFileInfo::exists(pathIn(novel, gone))) << gone.toStdString();
        EXPECT_EQ(bodyOf(target->allSheets().first(), target), "<p>theirs</p>");
    }

    ProjectPtr target;
    SheetPtr sheet;
    QString id;
};

TEST_F(AcrossProjectsTest, ASheetTakesItsFilesAlongUnderAFreeName)
{
    int flushes = 0;

    const QList<SheetMoveFailure> failures =
        moveItems({sheet->id()}, target, nullptr, std::nullopt, *workspace, [&] { ++flushes; });

    EXPECT_TRUE(failures.isEmpty());
    // Pending edits are flushed once when files change projects; the move inside one project above
    // needs no flush at all.
    EXPECT_EQ(flushes, 1);
    EXPECT_TRUE(novel->items().isEmpty());
    EXPECT_EQ(titlesOf(target->items()), (QStringList{"Chapter", "Chapter"}));
    EXPECT_EQ(sheet->lastModifiedDate(), now);
    expectMovedToStories();
    // Both projects change and each is saved once, the one that loses the sheet first.
    EXPECT_EQ(saves, (QStringList{"Novel", "Stories"}));
}

TEST_F(AcrossProjectsTest, AGroupTakesTheFilesOfEverySheetInside)
{
    const GroupPtr part = addGroup(novel, "Part");
    // The sheet is taken off the top level before it goes into the group, so the tree never holds
    // it twice.
    novel->setItems({BinderItem(part)});
    part->setChildren({BinderItem(sheet)});
    const GroupPtr nested = addGroup(novel, "Nested", part);
    const SheetPtr deep = addSheet(novel, "Deep", "<p>deep</p>", nested);

    // An empty result means that no sheet failed.
    EXPECT_FALSE(moveGroup(part->id(), target, nullptr, *workspace, {}));

    EXPECT_TRUE(novel->items().isEmpty());
    EXPECT_EQ(titlesOf(target->items()), (QStringList{"Chapter", "Part"}));
    EXPECT_EQ(bodyOf(deep, target), "<p>deep</p>");
    expectMovedToStories();
    EXPECT_EQ(saves, (QStringList{"Novel", "Stories"}));
}

TEST_F(AcrossProjectsTest, ASheetWhoseTextCannotMoveStaysWhereItWas)
{
    // Something stands where the target's "sheets" folder must be.
    QDir(pathIn(target, "sheets")).removeRecursively();
    // A plain file with the folder's name keeps the folder from being made, so no sheet text can
    // be written to the target.
    TestFiles::write(pathIn(target, "sheets"), "not a folder");
    const SheetPtr other = addSheet(novel, "Other");

    const QList<SheetMoveFailure> failures =
        moveItems({sheet->id(), other->id()}, target, nullptr, std::nullopt, *workspace, {});

    // Loose sheets are handled one by one, so each reports its own failure, in the order of the
    // ids.
    ASSERT_EQ(failures.size(), 2);
    EXPECT_EQ(failures[0].sheet, sheet);
    EXPECT_FALSE(failures[0].error.isEmpty());
    EXPECT_EQ(titlesOf(novel->items()), (QStringList{"Chapter", "Other"}));
    // The record must go on naming the file that is still there: the free name looked up in the
    // target may not stick after a failure.
    EXPECT_EQ(sheet->fileName(), "Chapter.html");
    EXPECT_EQ(sheet->lastModifiedDate(), past);
    EXPECT_EQ(bodyOf(sheet, novel), "<p>mine</p>");
    EXPECT_TRUE(QFileInfo::exists(pathIn(novel, "versions/" + id)));
    EXPECT_EQ(loadSheetNotes(*sheet, *novel).text, "note");
    EXPECT_TRUE(saves.isEmpty());
}

TEST_F(AcrossProjectsTest, AGroupWhoseSheetsCannotAllMoveStaysWhole)
{
    // The second sheet's file name leads out of its folder: the first one's
    // text comes back.
    const GroupPtr part = addGroup(novel, "Part");
    novel->setItems({BinderItem(part)});
    part->setChildren({BinderItem(sheet)});
    const SheetPtr lost = addSheet(novel, "Lost", "", part);
    // Changed only after the sheet's files were written, so the bad name is in the record alone.
    lost->setFileName("../project.json");
    const SheetPtr loose = addSheet(novel, "Loose", "<p>l</p>");

    const QList<SheetMoveFailure> failures =
        moveItems({part->id(), loose->id()}, target, nullptr, std::nullopt, *workspace, {});

    // Only the sheet that caused the failure is reported, although "Chapter" stays behind with it.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].sheet, lost);
    EXPECT_EQ(titlesOf(novel->items()), QStringList{"Part"});
    EXPECT_EQ(titlesOf(part->children()), (QStringList{"Chapter", "Lost"}));
    EXPECT_EQ(bodyOf(sheet, novel), "<p>mine</p>");
    // The first sheet would have become "Chapter 2.html" in the target; once its text is back in
    // "Novel", no copy may be left there.
    EXPECT_FALSE(QFileInfo::exists(pathIn(target, "sheets/Chapter 2.html")));
    // The failure of the group does not hold up the rest of the drop: "Loose" moves, and for that
    // both projects are saved.
    EXPECT_EQ(titlesOf(target->items()), (QStringList{"Chapter", "Loose"}));
    EXPECT_EQ(saves, (QStringList{"Novel", "Stories"}));

    // moveGroup meets the same obstacle and must return the same sheet with the same error text,
    // again leaving the group in place.
    EXPECT_EQ(moveGroup(part->id(), target, nullptr, *workspace, {}), (SheetMoveFailure{lost, failures[0].error}));
    EXPECT_EQ(titlesOf(novel->items()), QStringList{"Part"});
}

TEST_F(AcrossProjectsTest, ASheetWhoseFileIsMissingMovesAsARecordWithItsGroup)
{
    const GroupPtr part = addGroup(novel, "Part");
    novel->setItems({BinderItem(part)});
    // "Chapter.html" is still on disk although its sheet is out of the tree at this moment, so the
    // new sheet gets "Chapter 2.html".
    const SheetPtr missing = addSheet(novel, "Chapter", "", part);
    // The sheet without a file stands first, so its name is already spoken for when the other one
    // looks for a free name.
    part->setChildren({BinderItem(missing), BinderItem(sheet)});
    ASSERT_EQ(missing->fileName(), "Chapter 2.html");
    QFile::remove(sheetFileURL(*missing, *novel));

    EXPECT_TRUE(moveItems({part->id()}, target, nullptr, std::nullopt, *workspace, {}).isEmpty());

    EXPECT_TRUE(novel->items().isEmpty());
    EXPECT_EQ(titlesOf(part->children()), (QStringList{"Chapter", "Chapter"}));
    // The record keeps a name no other sheet of the target takes, and no
    // file is made for it.
    EXPECT_EQ(missing->fileName(), "Chapter 2.html");
    // In the target "Chapter.html" belongs to the sheet that was there and "Chapter 2.html" to the
    // record without a file, so the next free name is number 3.
    EXPECT_EQ(sheet->fileName(), "Chapter 3.html");
    EXPECT_EQ(bodyOf(sheet, target), "<p>mine</p>");
    EXPECT_EQ(TestFiles::read(pathIn(target, "sheets/Chapter 3.tiptap.json")), "{\"mine\":1}");
    EXPECT_FALSE(QFileInfo::exists(pathIn(target, "sheets/Chapter 2.html")));
    EXPECT_EQ(saves, (QStringList{"Novel", "Stories"}));
}

TEST_F(AcrossProjectsTest, AFileNameLeadingOutOfTheSheetsFolderIsNeverMoved)
{
    // From the "sheets" folder the name "../project.json" leads to this file, the project's own
    // manifest, which a move must not carry off as if it were a sheet's text.
    TestFiles::write(pathIn(novel, "project.json"), "{}");
    sheet->setFileName("../project.json");

    const QList<SheetMoveFailure> failures =
        moveItems({sheet->id()}, target, nullptr, std::nullopt, *workspace, {});

    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(TestFiles::read(pathIn(novel, "project.json")), "{}");
    EXPECT_EQ(titlesOf(novel->items()), QStringList{"Chapter"});
}

}  // namespace
