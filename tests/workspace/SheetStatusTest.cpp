/*
 * Sets and clears the status of sheets and checks that it reaches both the sheet object and the
 * meta block in its file. One call may mix sheets of several projects; a save is asked for only
 * where a sheet really changed, and the read-only guide is left alone.
 */
#include "LibraryFixture.h"
#include "SheetFileStore.h"
#include "SheetMeta.h"
#include "SheetStatus.h"
#include "TestFiles.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class SheetStatusTest : public LibraryFixture {
protected:
    // Gives the sheet a real file, since the status is also looked up on disk. A fatal assertion
    // can't be used in a function that returns a value, hence EXPECT_TRUE.
    SheetPtr sheetWithFile(const ProjectPtr& project, const QString& title)
    {
        const SheetPtr sheet = addSheet(project, title);
        EXPECT_TRUE(writeSheetFiles(*sheet, *project, QStringLiteral("<p>words</p>"), {}));
        return sheet;
    }

    std::optional<QString> statusInFile(const SheetPtr& sheet, const ProjectPtr& project) const
    {
        return readMetaStatus(QString::fromUtf8(TestFiles::read(sheetFileURL(*sheet, *project))));
    }
};

TEST_F(SheetStatusTest, ChangesAndSavesOnlyProjectsOtherThanTheGuide)
{
    const ProjectPtr guide = addProject(u"Guide"_qs);
    guide->setIsReadOnlyGuide(true);
    const ProjectPtr novel = addProject(u"Novel"_qs);
    const SheetPtr guideSheet = sheetWithFile(guide, u"Welcome"_qs);
    const SheetPtr first = sheetWithFile(novel, u"One"_qs);
    const SheetPtr second = sheetWithFile(novel, u"Two"_qs);
    // Kept as raw bytes, so that any rewriting of the guide's file would show, not just a changed
    // status.
    const QByteArray guideFile = TestFiles::read(sheetFileURL(*guideSheet, *guide));
    const QDateTime modified = first->lastModifiedDate();

    setStatus(u"done"_qs, {{guideSheet, guide}, {first, novel}, {second, novel}});

    EXPECT_EQ(guideSheet->status(), std::nullopt);
    EXPECT_EQ(TestFiles::read(sheetFileURL(*guideSheet, *guide)), guideFile);
    EXPECT_FALSE(takeSave(guide));
    EXPECT_EQ(first->status(), u"done"_qs);
    EXPECT_EQ(statusInFile(first, novel), u"done"_qs);
    EXPECT_EQ(statusInFile(second, novel), u"done"_qs);
    // A new status isn't an edit of the text, so the modified date stays.
    EXPECT_EQ(first->lastModifiedDate(), modified);
    EXPECT_TRUE(takeSave(novel));
}

TEST_F(SheetStatusTest, WritesNothingForSheetsThatHaveTheStatus)
{
    const ProjectPtr novel = addProject(u"Novel"_qs);
    const SheetPtr sheet = sheetWithFile(novel, u"One"_qs);

    // The sheet has no status yet, so clearing it changes nothing.
    setStatus(std::nullopt, {{sheet, novel}});
    EXPECT_FALSE(takeSave(novel));

    setStatus(u"to-do"_qs, {{sheet, novel}});
    // Taking the save here uses it up, so the check at the end can only be met by the clearing
    // that follows.
    EXPECT_TRUE(takeSave(novel));
    setStatus(std::nullopt, {{sheet, novel}});
    EXPECT_EQ(sheet->status(), std::nullopt);
    EXPECT_EQ(statusInFile(sheet, novel), std::nullopt);
    EXPECT_TRUE(takeSave(novel));
}

}  // namespace
