/*
 * Checks that sheet previews come from the HTML file on disk, and that blocks once read are reused
 * until the sheet's file name, modified date or content revision changes. Tests write the file of
 * the fixture's one sheet, ask for previews, change one property and ask again.
 */
#include "SheetFileStore.h"
#include "SheetPreviews.h"
#include "StoreTestSupport.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

namespace {

class SheetPreviewsTest : public ProjectFolderTest {
protected:
    SheetPtr sheet = addSheet(QStringLiteral("Title in the meta"), QStringLiteral("s.html"));

    void write(const QString& html) { ASSERT_TRUE(writeSheetFiles(*sheet, *project, html, {})); }
};

TEST_F(SheetPreviewsTest, ReadTheFileWithoutItsMetaBlock)
{
    write(QStringLiteral("<h1>Heading</h1><p>one<br>two</p>"));
    EXPECT_EQ(DocumentActions::previewBlocks(*sheet, *project), (QStringList{"Heading", "one", "two"}));

    // The limit of 5 applies to the text after the heading: the blocks "one" and "two" join to
    // "one two" and are cut to "one t".
    const DocumentActions::PreviewText text = DocumentActions::previewText(*sheet, *project, 5);
    EXPECT_EQ(text.first, "Heading");
    EXPECT_EQ(text.rest, "one t");

    const SheetPtr missing = addSheet(QStringLiteral("Missing"), QStringLiteral("missing.html"));
    EXPECT_TRUE(DocumentActions::previewBlocks(*missing, *project).isEmpty());
    EXPECT_EQ(DocumentActions::previewText(*missing, *project, 200).first, "");
}

TEST_F(SheetPreviewsTest, AreReadAgainOnlyWhenPathDateOrRevisionChange)
{
    write(QStringLiteral("<p>first</p>"));
    EXPECT_EQ(DocumentActions::previewBlocks(*sheet, *project), QStringList{"first"});

    // Rewriting the file alone changes none of the three, so the old block is still expected.
    write(QStringLiteral("<p>second</p>"));
    EXPECT_EQ(DocumentActions::previewBlocks(*sheet, *project), QStringList{"first"}) << "served from the cache";

    sheet->setLastModifiedDate(sheet->lastModifiedDate().addSecs(1));
    EXPECT_EQ(DocumentActions::previewBlocks(*sheet, *project), QStringList{"second"});

    write(QStringLiteral("<p>third</p>"));
    sheet->raiseContentRevision();
    EXPECT_EQ(DocumentActions::previewBlocks(*sheet, *project), QStringList{"third"});

    // The new file must exist before the sheet is pointed at it, or the next read would find
    // nothing.
    TestFiles::write(path("sheets/moved.html"), "<p>moved</p>");
    sheet->setFileName(QStringLiteral("moved.html"));
    EXPECT_EQ(DocumentActions::previewBlocks(*sheet, *project), QStringList{"moved"});
}

}  // namespace
