/*
 * Checks the operations that edit a project's status list and those that clear statuses from the
 * items carrying them. They run on a project in a temporary folder, and the tests follow their
 * effects in three places: the project in memory, the saved project.json, and the meta blocks of
 * the sheet files. Built-in statuses usually have no stored name and show a default one, while
 * custom statuses carry their own.
 */
#include "SheetFileStore.h"
#include "SheetMeta.h"
#include "StatusOperations.h"
#include "StoreTestSupport.h"
#include "TestFiles.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Both ids have the upper-case UUID form that addStatus is expected to generate.
const QString customID = u"0F3C1E2A-5B6D-4C7E-8F90-A1B2C3D4E5F6"_qs;
const QString otherID = u"7A8B9C0D-1E2F-4A3B-8C4D-5E6F7A8B9C0D"_qs;

// A project with the built-in statuses followed by two custom ones.
class StatusOperationsTest : public ProjectFolderTest {
protected:
    StatusOperationsTest()
    {
        // Setting the list does not write the manifest, so the first takeSave() of a test reports
        // only what the operation under test did.
        project->setStatuses(defaultStatuses()
                             + QList<StatusDef>{{customID, u"Polish"_qs}, {otherID, u"Other"_qs}});
    }

    // Whether the manifest was saved since the last call.
    bool takeSave()
    {
        // Removing the file both answers the question and resets it: remove() fails when there is
        // no file, so a second call without a save in between returns false.
        return QFile::remove(path(QStringLiteral("project.json")));
    }

    QStringList displayNames() const
    {
        QStringList names;
        for (const StatusDef& status : project->statuses())
            names << status.displayName();
        return names;
    }

    // The id must be in the list, as the lookup is dereferenced. An empty result means that no
    // name is stored and a built-in status shows its default.
    std::optional<QString> nameOf(const QString& id) const { return project->status(id)->name; }

    // A binder sheet whose file's meta block carries the status.
    SheetPtr sheetWithStatusFile(const QString& title, const std::optional<QString>& status)
    {
        SheetPtr sheet = addSheet(title, title + QStringLiteral(".html"));
        // Set before the file is written, because the meta block is made from the sheet as it
        // stands at that moment.
        sheet->setStatus(status);
        EXPECT_TRUE(writeSheetFiles(*sheet, *project, QStringLiteral("<p>text</p>"), {}));
        return sheet;
    }

    // Reads the file afresh, so it can differ from sheet->status() when an operation changes only
    // one of the two.
    std::optional<QString> statusInFile(const SheetPtr& sheet) const
    {
        return readMetaStatus(QString::fromUtf8(TestFiles::read(sheetFileURL(*sheet, *project))));
    }
};

TEST(StatusNameTest, CollapsesWhiteSpaceAndKeepsFortyCharacters)
{
    // Holds 39 letters, so in the case that appends " tail" the space is the fortieth character
    // and the cut falls right behind it.
    const QString forty = QString(39, u'x');
    // The limit counts visible characters, not UTF-16 units: 45 pairs of e and U+0301 are cut to
    // 40 pairs, which are 80 units. White space of any kind, line breaks and no-break spaces
    // included, becomes one plain space and is dropped at both ends.
    const struct {
        QString typed;
        QString stored;
    } cases[] = {
        {u"  Final   cut  "_qs, u"Final cut"_qs},
        {u"Act\nOne\r\n"_qs, u"Act One"_qs},
        {u"no\u00A0break\u2003em\tspace"_qs, u"no break em space"_qs},
        {QString(50, u'a'), QString(40, u'a')},
        // A cut right after a space keeps the space.
        {forty + u" tail"_qs, forty + u" "_qs},
        // Forty accented letters written with combining marks are forty characters.
        {QString(45, u'e').replace(u"e"_qs, u"e\u0301"_qs), QString(40, u'e').replace(u"e"_qs, u"e\u0301"_qs)},
        {u" \t\n"_qs, QString()},
    };
    for (const auto& test : cases)
        EXPECT_EQ(normalizeStatusName(test.typed), test.stored) << test.typed.toStdString();
}

TEST_F(StatusOperationsTest, AddsANameNoOtherStatusShows)
{
    // Names are compared without regard to case, but the typed capitals are kept: "polish" clashes
    // with "Polish" and becomes "polish 2".
    const struct {
        QString typed;
        QString stored;
    } cases[] = {
        {u"Draft Zero"_qs, u"Draft Zero"_qs},
        // Built-in statuses take part through their display names.
        {u"Done"_qs, u"Done 2"_qs},
        {u"polish"_qs, u"polish 2"_qs},
        {u"  Final   cut  "_qs, u"Final cut"_qs},
        {QString(50, u'n'), QString(40, u'n')},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.typed.toStdString());
        // Taken anew for each case, because the statuses added by earlier cases stay in the list.
        const qsizetype before = project->statuses().size();
        const StatusDef added = addStatus(test.typed, *project);

        EXPECT_EQ(added.name, test.stored);
        EXPECT_TRUE(QRegularExpression(u"^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"_qs).match(added.id).hasMatch());
        ASSERT_EQ(project->statuses().size(), before + 1);
        EXPECT_EQ(project->statuses().last(), added);
        EXPECT_TRUE(takeSave());
    }
}

TEST_F(StatusOperationsTest, CountsOnPastEveryTakenNumber)
{
    // The first entry takes the plain name and the second takes number 2 despite its small
    // letters, so the next free number is 3.
    project->setStatuses({{customID, u"New Status"_qs}, {otherID, u"new status 2"_qs}});
    EXPECT_EQ(addStatus(u"New Status"_qs, *project).name, u"New Status 3"_qs);
}

TEST_F(StatusOperationsTest, ABuiltInNameIsFreeOnceItsStatusIsGone)
{
    deleteStatus(u"done"_qs, *project);
    EXPECT_EQ(addStatus(u"done"_qs, *project).name, u"done"_qs);
}

TEST_F(StatusOperationsTest, RenamesByTheTruthTable)
{
    const std::optional<QString> none;
    // An empty nameBefore or nameAfter means no stored name. For a built-in status, typing nothing
    // or exactly its default name drops the stored name, while "DONE" differs from "Done" and is
    // stored. A save is expected only where the stored name really changes, so an accepted rename
    // can still save nothing.
    const struct Case {
        const char* what;
        QString id;
        std::optional<QString> nameBefore;
        QString typed;
        bool accepted;
        std::optional<QString> nameAfter;
        bool saved;
    } cases[] = {
        {"built-in, empty, unnamed", u"done"_qs, none, u""_qs, true, none, false},
        {"built-in, empty, named", u"done"_qs, u"Finished"_qs, u"  "_qs, true, none, true},
        {"built-in, its own name, unnamed", u"done"_qs, none, u"Done"_qs, true, none, false},
        {"built-in, its own name, named", u"done"_qs, u"Finished"_qs, u" Done "_qs, true, none, true},
        {"built-in, its own name in capitals", u"done"_qs, none, u"DONE"_qs, true, u"DONE"_qs, true},
        {"built-in, a new name", u"done"_qs, none, u"Shipped\tit"_qs, true, u"Shipped it"_qs, true},
        {"built-in, another built-in's name", u"in-progress"_qs, none, u"done"_qs, false, none, false},
        {"custom, blank", customID, u"Polish"_qs, u" \n "_qs, false, u"Polish"_qs, false},
        {"custom, a built-in's name", customID, u"Polish"_qs, u"in progress"_qs, false, u"Polish"_qs, false},
        {"custom, another custom's name", customID, u"Polish"_qs, u"OTHER"_qs, false, u"Polish"_qs, false},
        {"custom, the same name", customID, u"Polish"_qs, u"Polish"_qs, true, u"Polish"_qs, false},
        {"custom, its own name in other capitals", customID, u"Polish"_qs, u"polish"_qs, true, u"polish"_qs, true},
    };
    const QList<StatusDef> initial = project->statuses();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Each case starts from the same list, so a rename in one cannot cause a clash in the
        // next.
        QList<StatusDef> statuses = initial;
        statuses[*project->statusIndex(test.id)].name = test.nameBefore;
        project->setStatuses(statuses);

        EXPECT_EQ(renameStatus(test.id, test.typed, *project), test.accepted);
        EXPECT_EQ(nameOf(test.id), test.nameAfter);
        EXPECT_EQ(takeSave(), test.saved);
    }
}

TEST_F(StatusOperationsTest, RefusesAnIdTheListDoesNotHold)
{
    const QList<StatusDef> before = project->statuses();
    // Ids are matched exactly: "Done" is the display name of the status whose id is "done", and is
    // not an id itself.
    EXPECT_FALSE(renameStatus(u"Done"_qs, u"Finished"_qs, *project));
    EXPECT_EQ(project->statuses(), before);
    EXPECT_FALSE(takeSave());
}

TEST_F(StatusOperationsTest, DeletingClearsTheStatusEverywhereItWasCarried)
{
    // Adds a second entry with the same id. Deleting must remove both, which leaves "Other" as the
    // last name.
    project->setStatuses(project->statuses() + QList<StatusDef>{{customID, u"Twin"_qs}});
    const SheetPtr inTree = sheetWithStatusFile(u"In tree"_qs, customID);
    const SheetPtr keeps = sheetWithStatusFile(u"Keeps"_qs, otherID);
    const SheetPtr trashed = sheetWithStatusFile(u"Trashed"_qs, customID);
    // Taken out of the binder first, so that the sheet is in the trash alone and shows that the
    // trash is searched too.
    project->removeItem(trashed->id());
    project->appendToTrash(trashed);
    const GroupPtr group = GroupRef::create({.id = QUuid::createUuid(), .title = u"G"_qs, .status = customID});
    project->appendItem(BinderItem(group));
    // Shows that the file did carry the id, without which finding no status there afterwards would
    // prove nothing.
    ASSERT_EQ(statusInFile(inTree), customID);

    deleteStatus(customID, *project);

    EXPECT_FALSE(project->status(customID));
    EXPECT_EQ(displayNames().last(), u"Other"_qs);
    EXPECT_EQ(inTree->status(), std::nullopt);
    EXPECT_EQ(trashed->status(), std::nullopt);
    EXPECT_EQ(group->status(), std::nullopt);
    EXPECT_EQ(keeps->status(), otherID);
    EXPECT_EQ(statusInFile(inTree), std::nullopt);
    EXPECT_EQ(statusInFile(trashed), std::nullopt);
    EXPECT_EQ(statusInFile(keeps), otherID);
    EXPECT_TRUE(takeSave());
}

TEST_F(StatusOperationsTest, ClearingCustomStatusesAlsoClearsUnlistedOnesAndSavesNothing)
{
    const SheetPtr listed = sheetWithStatusFile(u"Listed"_qs, customID);
    // This id is neither built-in nor in the project's list, and it still counts as custom when
    // statuses are cleared.
    const SheetPtr unlisted = sheetWithStatusFile(u"Unlisted"_qs, u"11111111-2222-3333-4444-555555555555"_qs);
    const SheetPtr builtIn = sheetWithStatusFile(u"Built in"_qs, u"done"_qs);

    clearCustomStatuses(*project);

    EXPECT_EQ(listed->status(), std::nullopt);
    EXPECT_EQ(unlisted->status(), std::nullopt);
    EXPECT_EQ(statusInFile(unlisted), std::nullopt);
    EXPECT_EQ(builtIn->status(), u"done"_qs);
    EXPECT_EQ(statusInFile(builtIn), u"done"_qs);
    // Sheets and their files have changed, but the manifest has not been written, unlike after
    // deleteStatus.
    EXPECT_FALSE(takeSave());
}

TEST_F(StatusOperationsTest, ClearingASheetWithoutAFileCreatesNone)
{
    // Added without HTML, so the sheet is in the binder but has no file.
    const SheetPtr missing = addSheet(u"Missing"_qs, u"Missing.html"_qs);
    missing->setStatus(customID);

    clearStatusFromItems(*project, customID);

    EXPECT_EQ(missing->status(), std::nullopt);
    EXPECT_FALSE(QFile::exists(sheetFileURL(*missing, *project)));
}

TEST_F(StatusOperationsTest, MovesEntriesBeforeTheDestination)
{
    const StatusDef a{u"a"_qs, u"A"_qs}, b{u"b"_qs, u"B"_qs}, c{u"c"_qs, u"C"_qs}, d{u"d"_qs, u"D"_qs};
    // Offsets and destination are both positions in the list before the move, and moved entries
    // keep their relative order. With {0, 2} and 4, a and c are lifted out, b and d remain, and
    // the gap before position 4 is now the end: b, d, a, c. A destination of 99 acts as the end
    // and -5 as the start.
    const struct {
        std::set<qsizetype> offsets;
        qsizetype destination;
        QList<StatusDef> result;
    } cases[] = {
        {{0}, 3, {b, c, a, d}},
        {{3}, 0, {d, a, b, c}},
        {{0, 2}, 4, {b, d, a, c}},
        {{1, 2}, 1, {a, b, c, d}},
        {{}, 2, {a, b, c, d}},
        {{0}, 99, {b, c, d, a}},
        {{3}, -5, {d, a, b, c}},
        // Positions past the end name no entry.
        {{1, 7}, 0, {b, a, c, d}},
    };
    for (const auto& test : cases) {
        project->setStatuses({a, b, c, d});
        moveStatuses(test.offsets, test.destination, *project);
        EXPECT_EQ(project->statuses(), test.result) << test.destination;
        // A save is expected even where the order stays the same, as with {1, 2} to 1 or with no
        // offsets.
        EXPECT_TRUE(takeSave());
    }
}

}  // namespace
