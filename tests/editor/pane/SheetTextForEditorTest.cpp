#include "BinderFixture.h"
#include "EditorController.h"
#include "EditorPane.h"
#include "EditorSettings.h"
#include "SheetFileStore.h"
#include "SheetMeta.h"
#include "SheetTextForEditor.h"
#include "TestFiles.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class SheetTextForEditorTest : public BinderFixture {
protected:
    SheetTextForEditorTest()
    {
        project = addProject(u"Novel"_s);
        sheet = addSheet(project, u"Old"_s);
    }

    SheetTextForEditor readWithBytes(const QByteArray& bytes)
    {
        TestFiles::write(sheetFileURL(*sheet, *project), bytes);
        return readSheetForEditor(*sheet, *project);
    }

    ProjectPtr project;
    SheetPtr sheet;
};

TEST_F(SheetTextForEditorTest, TheTextOfEveryEncodingShowsAndNoneOpensEmpty)
{
    const struct {
        const char* name;
        QByteArray bytes;
        QString html;
    } cases[] = {
        {"UTF-8", "<p>caf\xc3\xa9</p>", u"<p>caf\u00e9</p>"_s},
        {"Windows-1252", "<p>caf\xe9 \x93quoted\x94 \x81</p>", u"<p>caf\u00e9 \u201cquoted\u201d \u0081</p>"_s},
        {"declared Latin-2", "<meta charset=\"iso-8859-2\"><p>\xb1\xe6</p>", u"<meta charset=\"iso-8859-2\"><p>\u0105\u0107</p>"_s},
        {"declared KOI8-R", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\"><p>\xc4\xc1</p>",
         u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\"><p>\u0434\u0430</p>"_s},
        {"declared UTF-8 that is not", "<meta charset=utf-8><p>\xe9t\xe9</p>", u"<meta charset=utf-8><p>\u00e9t\u00e9</p>"_s},
    };
    for (const auto& row : cases) {
        const SheetTextForEditor text = readWithBytes(row.bytes);
        EXPECT_EQ(text.html, row.html) << row.name;
        EXPECT_TRUE(text.isSaveable()) << row.name;
    }
}

TEST_F(SheetTextForEditorTest, TheMetaBlockIsLeftOutAndAMissingFileOpensEmptyAndSaveable)
{
    const SheetTextForEditor text = readWithBytes(embedMetaBlock(u"<p>Body</p>"_s, *sheet).toUtf8());
    EXPECT_EQ(text.html, u"<p>Body</p>"_s);

    ASSERT_TRUE(QFile::remove(sheetFileURL(*sheet, *project)));
    const SheetTextForEditor missing = readSheetForEditor(*sheet, *project);
    EXPECT_EQ(missing.html, QString());
    EXPECT_TRUE(missing.isSaveable());
}

TEST_F(SheetTextForEditorTest, AFileThatCannotBeReadOpensUnsaveable)
{
    const QString path = sheetFileURL(*sheet, *project);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path));  // a folder where the file must be
    const SheetTextForEditor text = readSheetForEditor(*sheet, *project);
    EXPECT_FALSE(text.isSaveable());
    EXPECT_FALSE(text.unreadableReason.isEmpty());
}

TEST_F(SheetTextForEditorTest, ALegacyFileIsSavedBackAsUtf8)
{
    EditorController controller;
    EditorSettings settings;
    EditorPane pane(sheet, project, controller, settings);
    const SheetTextForEditor text = readWithBytes("<p>na\xefve</p>");
    pane.handleContentChanged(text.html, QString());
    EXPECT_EQ(bodyOf(sheet, project), u"<p>na\u00efve</p>"_s);
}

}  // namespace
