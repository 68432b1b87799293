/*
 * Commits typed synopsis text through CardSynopsis::commit and checks the places where it can
 * show: the model, the project's pending save and the sheet's HTML file. The card list passed in
 * decides whether the id is still known. LibraryFixture here is the workspace folder's, with
 * addProject, addSheet and takeSave.
 */
#include "CardSynopsis.h"
#include "../workspace/LibraryFixture.h"
#include "ModelFactories.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class CardSynopsisCommitTest : public LibraryFixture {
protected:
    ProjectPtr novel = addProject(u"Novel"_qs);
    SheetPtr sheet = addSheet(novel, u"Scene"_qs);
    GroupPtr group = ModelFactories::group(u"Part"_qs);

    CardSynopsisCommitTest()
    {
        novel->appendItem(BinderItem(group));
        writeFile("<html><head></head><body><p>Text</p></body></html>");
        // Takes the save that the setup may have left pending, so a later takeSave answers for the
        // commit alone.
        takeSave(novel);
    }
    QString filePath() const { return QDir(novel->folderURL()).filePath(u"sheets/Scene.html"_qs); }
    void writeFile(const QByteArray& bytes) const
    {
        QFile file(filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray fileBytes() const
    {
        QFile file(filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QList<CardItem> cards() const { return {{BinderItem(sheet), novel}, {BinderItem(group), novel}}; }
};

TEST_F(CardSynopsisCommitTest, SheetSynopsisGoesToTheManifestAndTheFile)
{
    EXPECT_TRUE(CardSynopsis::commit(sheet->id(), u"  Line one\r\nLine two  "_qs, cards()));
    EXPECT_EQ(sheet->synopsis(), u"Line one\nLine two"_qs);
    EXPECT_TRUE(takeSave(novel));
    EXPECT_TRUE(fileBytes().contains("Line two"));

    // The same text once more writes nothing.
    QFile::remove(filePath());
    // The trailing newline is trimmed, so the text equals the stored one. The file was removed
    // first because a write would bring it back and be seen.
    EXPECT_FALSE(CardSynopsis::commit(sheet->id(), u"Line one\nLine two\n"_qs, cards()));
    EXPECT_FALSE(takeSave(novel));
    EXPECT_FALSE(QFile::exists(filePath()));
}

TEST_F(CardSynopsisCommitTest, GroupSynopsisGoesToTheManifestOnly)
{
    EXPECT_TRUE(CardSynopsis::commit(group->id(), u" Act two "_qs, cards()));
    EXPECT_EQ(group->synopsis(), u"Act two"_qs);
    EXPECT_TRUE(takeSave(novel));
    EXPECT_FALSE(fileBytes().contains("Act two"));
}

TEST_F(CardSynopsisCommitTest, ACardThatLeftTheBoardIsDropped)
{
    // The list holds the group but not the sheet, so the sheet's id matches no card and its
    // synopsis stays empty.
    EXPECT_FALSE(CardSynopsis::commit(sheet->id(), u"Gone"_qs, {{BinderItem(group), novel}}));
    EXPECT_EQ(sheet->synopsis(), QString());
    EXPECT_FALSE(takeSave(novel));
}

}  // namespace
