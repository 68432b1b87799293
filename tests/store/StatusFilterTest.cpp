/*
 * Checks three results drawn from a project's statuses: the filtered binder, the progress summary
 * and the usage counts. Projects are built in memory by the helpers below. The results differ in
 * what they look at: the filter judges a group by the sheets inside it, progress leaves out
 * trashed and reference sheets, and the usage counts take in the trash and the groups' own
 * statuses.
 */
#include "StatusFilter.h"
#include "StatusProgress.h"
#include "StoreTestSupport.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

using StoreTestSupport::makeSheet;

// An empty status leaves the sheet unmarked. An id is set as given, whether or not the project's
// list holds it.
SheetPtr sheetWith(const QString& title, const std::optional<QString>& status, bool isReference = false)
{
    SheetPtr sheet = makeSheet(title, title + QStringLiteral(".html"));
    sheet->setStatus(status);
    sheet->setIsReference(isReference);
    return sheet;
}

GroupPtr groupOf(const QString& title, const QList<BinderItem>& children, const std::optional<QString>& status = {})
{
    return GroupRef::create({.id = QUuid::createUuid(), .title = title, .children = children, .status = status});
}

// Reads the top level only, so a group shows as one title whatever it contains.
QStringList titles(const QList<BinderItem>& items)
{
    QStringList out;
    for (const BinderItem& item : items)
        out << (item.isSheet() ? item.sheet()->title() : item.group()->title());
    return out;
}

// Leaving out the statuses gives the default list, while passing {} gives a project with no
// statuses at all.
ProjectPtr projectWith(const QList<BinderItem>& items, const QList<StatusDef>& statuses = defaultStatuses())
{
    return ProjectDoc::create({.id = QUuid::createUuid(), .title = QStringLiteral("P"), .statuses = statuses,
                               .items = items});
}

// A binder with every kind of row the filter tells apart:
//   Done sheet           "done"
//   Marked group         group carrying "done", holding an unmarked sheet
//   Outer > Inner        nested groups around a "to-do" sheet
//   Empty group
//   Stray sheet          an id the list does not hold
class StatusFilterTest : public ::testing::Test {
protected:
    // Declared before project, whose initializer uses it, since members are initialized in order
    // of declaration. It is a member of its own so that a test can compare it with the group the
    // filter returns.
    GroupPtr outer = groupOf(QStringLiteral("Outer"),
                             {BinderItem(groupOf(QStringLiteral("Inner"),
                                                 {BinderItem(sheetWith(QStringLiteral("To do sheet"), u"to-do"_qs))}))});
    ProjectPtr project = projectWith({
        BinderItem(sheetWith(QStringLiteral("Done sheet"), u"done"_qs)),
        BinderItem(groupOf(QStringLiteral("Marked group"), {BinderItem(sheetWith(QStringLiteral("Plain"), {}))},
                           u"done"_qs)),
        BinderItem(outer),
        BinderItem(groupOf(QStringLiteral("Empty group"), {})),
        BinderItem(sheetWith(QStringLiteral("Stray sheet"), u"gone"_qs)),
    });
};

TEST_F(StatusFilterTest, KeepsMatchingSheetsAndTheGroupsAroundThem)
{
    struct Case {
        StatusFilter filter;
        QStringList kept;
    };
    // For noStatus(), Marked group stays because of the unmarked sheet Plain inside it, and Stray
    // sheet because its id is not in the list. Empty group holds no sheet, so it passes all() and
    // nothing else.
    const Case cases[] = {
        {StatusFilter::all(),
         {u"Done sheet"_qs, u"Marked group"_qs, u"Outer"_qs, u"Empty group"_qs, u"Stray sheet"_qs}},
        // A group's own status plays no part: only its sheets count.
        {StatusFilter::status(u"done"_qs), {u"Done sheet"_qs}},
        {StatusFilter::status(u"to-do"_qs), {u"Outer"_qs}},
        {StatusFilter::noStatus(), {u"Marked group"_qs, u"Stray sheet"_qs}},
        // An id the list does not hold matches nothing, not even its carriers.
        {StatusFilter::status(u"gone"_qs), {}},
        {StatusFilter::status(u"first-draft"_qs), {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.filter.statusID().toStdString() + " kind " + std::to_string(int(test.filter.kind())));
        EXPECT_EQ(titles(filterBinderItems(project->items(), *project, test.filter)), test.kept);
    }
}

TEST_F(StatusFilterTest, KeepsAGroupWhole)
{
    const QList<BinderItem> kept = filterBinderItems(project->items(), *project, StatusFilter::status(u"to-do"_qs));
    ASSERT_EQ(kept.size(), 1);
    // The row carries the project's own group, with its children still reachable through it.
    EXPECT_EQ(kept.first().group(), outer);
    EXPECT_EQ(titles(outer->children()), QStringList{u"Inner"_qs});
}

TEST(StatusFilterValueTest, ComparesByKindAndId)
{
    EXPECT_EQ(StatusFilter::status(u"done"_qs), StatusFilter::status(u"done"_qs));
    EXPECT_NE(StatusFilter::status(u"done"_qs), StatusFilter::status(u"to-do"_qs));
    EXPECT_NE(StatusFilter::all(), StatusFilter::noStatus());
    // A status filter with an empty id is still a status filter, so the kind must take part in the
    // comparison.
    EXPECT_NE(StatusFilter::noStatus(), StatusFilter::status(QString()));
    // Equal filters must also hash alike for the set to merge them. The five entries leave three:
    // all(), the "done" filter and noStatus().
    const QSet<StatusFilter> set{StatusFilter::all(), StatusFilter::all(), StatusFilter::status(u"done"_qs),
                                 StatusFilter::status(u"done"_qs), StatusFilter::noStatus()};
    EXPECT_EQ(set.size(), 3);
}

TEST(StatusProgressTest, CountsBinderSheetsThatAreNotReferenceMaterial)
{
    const QList<StatusDef> statuses{{u"to-do"_qs, {}}, {u"custom"_qs, u"Polish"_qs}, {u"done"_qs, {}}};
    // Sheets a and b give "done" 2, the one in the group included, and c gives "custom" 1. The
    // unmarked d and the unlisted id of e make noStatus 2. The reference sheet and the trashed one
    // add nothing, though both carry "done".
    const ProjectPtr project = projectWith(
        {BinderItem(sheetWith(u"a"_qs, u"done"_qs)),
         BinderItem(groupOf(u"g"_qs, {BinderItem(sheetWith(u"b"_qs, u"done"_qs)),
                                      BinderItem(sheetWith(u"c"_qs, u"custom"_qs))})),
         BinderItem(sheetWith(u"d"_qs, {})), BinderItem(sheetWith(u"e"_qs, u"unknown"_qs)),
         BinderItem(sheetWith(u"reference"_qs, u"done"_qs, true))},
        statuses);
    project->appendToTrash(sheetWith(u"trashed"_qs, u"done"_qs));

    const std::optional<StatusProgress> progress = statusProgress(*project);

    ASSERT_TRUE(progress);
    // Rows follow the order of the status list, and a status without sheets keeps its row with a
    // count of 0.
    const QList<StatusProgress::Row> rows{{statuses[0], 0}, {statuses[1], 1}, {statuses[2], 2}};
    EXPECT_EQ(progress->rows, rows);
    EXPECT_EQ(progress->noStatus, 2);
}

TEST(StatusProgressTest, IsAbsentWhenNoCountedSheetCarriesAListedStatus)
{
    const auto trashedOnly = projectWith({BinderItem(sheetWith(u"a"_qs, {}))});
    trashedOnly->appendToTrash(sheetWith(u"t"_qs, u"done"_qs));
    // In turn: an empty binder, sheets with no status or an unlisted one, a reference sheet only,
    // an empty status list, and "done" carried only in the trash.
    const ProjectPtr projects[] = {
        projectWith({}),
        projectWith({BinderItem(sheetWith(u"a"_qs, {})), BinderItem(sheetWith(u"b"_qs, u"unknown"_qs))}),
        projectWith({BinderItem(sheetWith(u"r"_qs, u"done"_qs, true))}),
        projectWith({BinderItem(sheetWith(u"a"_qs, u"done"_qs))}, {}),
        trashedOnly,
    };
    for (const ProjectPtr& project : projects)
        EXPECT_FALSE(statusProgress(*project));
}

TEST(StatusProgressTest, AnIdListedTwiceNeverMakesTheRestNegative)
{
    // One sheet matches both rows. If the rest were the total less the sum of the rows, it would
    // come to 1 - 2 = -1; it must be 0.
    const ProjectPtr project = projectWith({BinderItem(sheetWith(u"a"_qs, u"done"_qs))},
                                           {{u"done"_qs, {}}, {u"done"_qs, u"Again"_qs}});
    const std::optional<StatusProgress> progress = statusProgress(*project);
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->rows.size(), 2);
    EXPECT_EQ(progress->noStatus, 0);
}

TEST(StatusUsageTest, CountsTreeAndTrashedSheetsAndGroups)
{
    const QList<StatusDef> statuses = defaultStatuses() + QList<StatusDef>{{u"custom"_qs, u"Polish"_qs}};
    const ProjectPtr project = projectWith(
        {BinderItem(sheetWith(u"a"_qs, u"custom"_qs)),
         BinderItem(groupOf(u"g"_qs, {BinderItem(sheetWith(u"b"_qs, u"done"_qs))}, u"custom"_qs)),
         BinderItem(sheetWith(u"c"_qs, u"dropped"_qs))},
        statuses);
    project->appendToTrash(sheetWith(u"t"_qs, u"custom"_qs));

    // The three carriers of "custom" are sheet a, group g itself and the trashed sheet t. Sheet b
    // inside the group is the one "done".
    EXPECT_EQ(statusUsageCount(u"custom"_qs, *project), 3);
    EXPECT_EQ(statusUsageCount(u"done"_qs, *project), 1);
    EXPECT_EQ(statusUsageCount(u"to-do"_qs, *project), 0);
    // "dropped" is custom but no longer listed, so it is not counted.
    EXPECT_EQ(customStatusUsageCount(*project), 3);
}

}  // namespace
