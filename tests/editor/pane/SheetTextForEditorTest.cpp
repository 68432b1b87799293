/*
 * Checks how a sheet's file becomes the text the editor opens: how its bytes are decoded, that the
 * meta block is dropped, and which results may be saved back. A missing file opens empty and
 * saveable, while one that is there but cannot be read is not saveable. The tests put raw bytes,
 * folders or links at the sheet's path and read them with the single call or with one reader used
 * for several sheets. The last test takes a decoded text through the editor pane and back to disk.
 */
#include "BinderFixture.h"
#include "EditorController.h"
#include "EditorPane.h"
#include "EditorSettings.h"
#include "SheetFileStore.h"
#include "SheetMeta.h"
#include "SheetTextForEditor.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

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

    // Replaces the sheet's file with exactly these bytes before reading, so the test and not the
    // program's own writer decides the encoding.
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
    // Without a declaration, bytes that are not valid UTF-8 are read as Windows-1252: 0x93 and
    // 0x94 become curly quotes, and 0x81, which has no character there, becomes U+0081 instead of
    // being lost. A declared charset decides the next two rows, where 0xB1 is U+0105 in Latin-2
    // and 0xC4 is U+0434 in KOI8-R. In the last row the declaration is wrong, since 0xE9 followed
    // by a "t" is not UTF-8, and the text must still show.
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
    // With no file there is no text on disk that saving an empty editor could overwrite.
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
    // Unlike a missing file, something does stand at this path, so the empty text must not be
    // saved and a reason comes with it.
    EXPECT_FALSE(text.isSaveable());
    EXPECT_FALSE(text.unreadableReason.isEmpty());
}

TEST_F(SheetTextForEditorTest, NoSheetIsReadThroughALink)
{
    const QString outside = temporary.filePath(u"outside"_s);
    ASSERT_TRUE(QDir().mkpath(outside));
    // The outside file bears the sheet's own name. Once the folder becomes a link, the usual path
    // would lead to this text, so an empty result means the link was refused and not that nothing
    // was found.
    TestFiles::write(outside + u"/"_s + sheet->fileName(), "<p>Elsewhere</p>");
    const QString path = sheetFileURL(*sheet, *project);

    // The file itself a link.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::link(outside + u"/"_s + sheet->fileName(), path));
    SheetTextForEditor text = readSheetForEditor(*sheet, *project);
    EXPECT_TRUE(text.html.isEmpty());
    EXPECT_FALSE(text.isSaveable());
    // Reporting the link as a missing file would make it saveable.
    EXPECT_FALSE(text.isMissing);

    // The sheets folder a link: every sheet read through one reader is refused.
    const QString sheets = QFileInfo(path).absolutePath();
    ASSERT_TRUE(QDir(sheets).removeRecursively());
    ASSERT_TRUE(QFile::link(outside, sheets));
    const SheetTextReader reader(*project);
    // The second round shows that the same reader still refuses after its first read.
    for (int round = 0; round < 2; ++round) {
        text = reader.read(*sheet);
        EXPECT_TRUE(text.html.isEmpty());
        EXPECT_FALSE(text.isSaveable());
    }
}

TEST_F(SheetTextForEditorTest, OneReaderReadsSheetAfterSheetAsEachAlone)
{
    const SheetPtr second = addSheet(project, u"Second"_s, u"<p>Two</p>"_s);
    const SheetPtr gone = addSheet(project, u"Gone"_s, u"<p>Three</p>"_s);
    ASSERT_TRUE(QFile::remove(sheetFileURL(*gone, *project)));
    TestFiles::write(sheetFileURL(*sheet, *project), embedMetaBlock(u"<p>One</p>"_s, *sheet).toUtf8());

    const SheetTextReader reader(*project);
    // The three sheets cover a file with a meta block, one written by the fixture and one that is
    // missing. The fixed texts checked after the loop catch the case where both ways of reading
    // are wrong alike.
    for (const SheetPtr& each : {sheet, second, gone}) {
        const SheetTextForEditor together = reader.read(*each);
        const SheetTextForEditor alone = readSheetForEditor(*each, *project);
        EXPECT_EQ(together.html, alone.html);
        EXPECT_EQ(together.unreadableReason, alone.unreadableReason);
        EXPECT_EQ(together.isMissing, alone.isMissing);
    }
    EXPECT_EQ(reader.read(*sheet).html, u"<p>One</p>"_s);
    EXPECT_EQ(reader.read(*second).html, u"<p>Two</p>"_s);
    EXPECT_TRUE(reader.read(*gone).isMissing);
    EXPECT_TRUE(reader.read(*gone).isSaveable());
}

// What a reader gives as a file's size, without opening the file.
TEST_F(SheetTextForEditorTest, AFileSizeIsThatOfTheSheetFileAloneAndNeverOfWhatALinkPointsTo)
{
    const QString path = sheetFileURL(*sheet, *project);
    const QString outside = temporary.filePath(u"outside.html"_s);
    TestFiles::write(outside, "<p>Elsewhere, and longer than the sheet</p>");
    // The body of the first row is 3 + 4 + 4 = 11 bytes. The outside text is longer, so following
    // the link would give a larger number than the 0 expected.
    const struct {
        const char* name;
        std::function<void()> lay;
        qint64 size;
    } cases[] = {
        {"a file", [&] { TestFiles::write(path, "<p>Body</p>"); }, 11},
        {"no file", [] {}, 0},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(path)); }, 0},
        {"a link", [&] { ASSERT_TRUE(QFile::link(outside, path)); }, 0},
    };
    for (const auto& row : cases) {
        // The path may still hold the file, folder or link of the row before. Removing a link
        // takes away the link and leaves its target, and the second call clears a folder. Neither
        // result is checked, because there is usually nothing for one of them to remove.
        QFile::remove(path);
        QDir(path).removeRecursively();
        row.lay();
        EXPECT_EQ(SheetTextReader(*project).fileSize(sheet->fileName()), row.size) << row.name;
    }
}

TEST_F(SheetTextForEditorTest, ALegacyFileIsSavedBackAsUtf8)
{
    EditorController controller;
    EditorSettings settings;
    EditorPane pane(sheet, project, controller, settings);
    // 0xEF followed by "v" is not valid UTF-8, so the byte is read as U+00EF. The save must bring
    // back that same letter.
    const SheetTextForEditor text = readWithBytes("<p>na\xefve</p>");
    pane.handleContentChanged(text.html, QString());
    EXPECT_EQ(bodyOf(sheet, project), u"<p>na\u00efve</p>"_s);
}

}  // namespace
