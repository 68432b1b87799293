/*
 * Checks the path shown for an open sheet: the places that lead down to it, the menu of sheets
 * beside it, and the calls made when one of them is chosen. Each test builds a small project
 * through the binder fixture, makes a model for one sheet and compares its answers as plain lists
 * of titles. Two callbacks take the place of the window and only record their arguments, so a test
 * reads from two lists what the window was asked to do.
 */
#include "BinderFixture.h"
#include "EditorPathModel.h"
#include "WindowContext.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A project with two top-level sheets around a group, and the calls the
// path bar makes to the window.
class EditorPathModelTest : public BinderFixture {
protected:
    EditorPathModelTest()
    {
        // The order of these calls is the order the tests expect back: the sibling menu of Last
        // reads First, Last, with the group between them left out.
        project = addProject(u"Novel"_s);
        first = addSheet(project, u"First"_s);
        part = addGroup(project, u"Part"_s);
        last = addSheet(project, u"Last"_s);
        context.showIndexCards = [this](const ProjectPtr& p, const GroupPtr& g) { shown.append({p, g}); };
        context.openSheetInEditor = [this](const SheetPtr& s) { opened.append(s); };
    }

    EditorPathModel modelFor(const SheetPtr& sheet) const { return EditorPathModel(sheet, project, context); }

    static QStringList titles(const QList<EditorPathModel::Place>& places)
    {
        QStringList result;
        for (const auto& place : places)
            result.append(place.title);
        return result;
    }
    // An entry that is on gets a leading asterisk, so one comparison checks the order and the mark
    // together.
    static QStringList titles(const QList<EditorPathModel::SiblingEntry>& entries)
    {
        QStringList result;
        for (const auto& entry : entries)
            result.append(entry.isOn ? u"*"_s + entry.title : entry.title);
        return result;
    }

    ProjectPtr project;
    SheetPtr first;
    GroupPtr part;
    SheetPtr last;
    // Mutable so that the const modelFor can pass it on as a non-const object.
    mutable WindowContext context;
    QList<QPair<ProjectPtr, GroupPtr>> shown;
    QList<SheetPtr> opened;
};

TEST_F(EditorPathModelTest, ATopLevelSheetShowsTheProjectAndTheTopLevelSheets)
{
    const EditorPathModel model = modelFor(last);
    EXPECT_EQ(titles(model.places()), QStringList{u"Novel"_s});
    EXPECT_EQ(model.places().first().symbol, u"folder"_s);
    EXPECT_EQ(titles(model.siblingMenu()), (QStringList{u"First"_s, u"*Last"_s}));

    // The icon changes after the model was made, and the same model must give the new one. A
    // symbol kept from construction would fail here.
    project->setIconName(u"book.closed"_s);
    EXPECT_EQ(model.places().first().symbol, u"book.closed"_s);
}

TEST_F(EditorPathModelTest, ASheetThreeGroupsDeepShowsEachGroupOutermostFirst)
{
    // Chapter lies in Part and Scenes in Chapter. Notes, a group beside the open sheet, and
    // Elsewhere, a sheet one level up, must both stay out of the sibling menu.
    const GroupPtr chapter = addGroup(project, u"Chapter"_s, part);
    const GroupPtr scene = addGroup(project, u"Scenes"_s, chapter);
    const SheetPtr opening = addSheet(project, u"Opening"_s, QString(), scene);
    addGroup(project, u"Notes"_s, scene);
    addSheet(project, u"Closing"_s, QString(), scene);
    addSheet(project, u"Elsewhere"_s, QString(), chapter);

    const EditorPathModel model = modelFor(opening);
    EXPECT_EQ(titles(model.places()), (QStringList{u"Novel"_s, u"Part"_s, u"Chapter"_s, u"Scenes"_s}));
    EXPECT_EQ(titles(model.siblingMenu()), (QStringList{u"*Opening"_s, u"Closing"_s}));

    // Each place shows itself as index cards.
    for (const EditorPathModel::Place& place : model.places())
        model.activate(place);
    // The project and its three nested groups make four calls. The size is asserted because the
    // lines below index the list, and a null group stands for the project itself.
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[0], (QPair<ProjectPtr, GroupPtr>{project, nullptr}));
    EXPECT_EQ(shown[1], (QPair<ProjectPtr, GroupPtr>{project, part}));
    EXPECT_EQ(shown[3], (QPair<ProjectPtr, GroupPtr>{project, scene}));
}

TEST_F(EditorPathModelTest, AGroupOfSubgroupsAndTheSheetListsTheSheetAlone)
{
    addGroup(project, u"Inner"_s, part);
    const SheetPtr only = addSheet(project, u"Only"_s, QString(), part);
    EXPECT_EQ(titles(modelFor(only).siblingMenu()), QStringList{u"*Only"_s});
}

TEST_F(EditorPathModelTest, ChoosingTheOpenSheetDoesNothingAndAnotherOpensIt)
{
    const EditorPathModel model = modelFor(last);
    // Checked before the second choice, because the list gathers the calls of both.
    model.chooseSibling(last->id());
    EXPECT_TRUE(opened.isEmpty());
    model.chooseSibling(first->id());
    EXPECT_EQ(opened, QList<SheetPtr>{first});

    // Nobody supplied the actions: nothing happens.
    const EditorPathModel alone(last, project, WindowContext::inert());
    // The earlier choice left one opened sheet, so the count must still be 1 after these two
    // calls.
    alone.chooseSibling(first->id());
    alone.activate(alone.places().first());
    EXPECT_EQ(opened.size(), 1);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(EditorPathModelTest, ATrashedSheetShowsTheProjectAndItsPlainTitle)
{
    project->removeItem(last->id());
    project->appendToTrash(last);
    const EditorPathModel model = modelFor(last);
    // A trashed sheet has no ancestors value at all, yet places() still gives the project.
    EXPECT_FALSE(model.ancestors().has_value());
    EXPECT_EQ(titles(model.places()), QStringList{u"Novel"_s});
    EXPECT_TRUE(model.siblingMenu().isEmpty());
}

TEST_F(EditorPathModelTest, AnEmptyTitleReadsUntitledEverywhere)
{
    first->setTitle(QString());
    EXPECT_EQ(EditorPathModel::sheetTitle(*first), u"Untitled"_s);
    EXPECT_EQ(titles(modelFor(last).siblingMenu()), (QStringList{u"Untitled"_s, u"*Last"_s}));
    // Only an empty title is replaced. Two spaces count as a title and come back untrimmed.
    first->setTitle(u"  "_s);
    EXPECT_EQ(EditorPathModel::sheetTitle(*first), u"  "_s);
}

TEST(EditorPathModelHelp, TheHelpTextNamesThePlaceAndTheCards)
{
    // The asterisks in the title must come through as plain characters.
    EXPECT_EQ(EditorPathModel::helpText(u"Part *One*"_s), u"Part *One* \u2014 Show as Index Cards"_s);
}

}  // namespace
