/*
 * Checks what a ScrivenerProject can tell about itself: where an item's files lie, which days are
 * writing days, what a status is called and whether compile flags are in use. Each test fills a
 * project by hand and asks it directly, without a reader, and only the first one needs files on
 * disk.
 */
#include "ScrivenerFixture.h"
#include "ScrivenerProject.h"

#include <QDir>
#include <QTemporaryDir>

using Kind = ScrivenerProject::ItemType::Kind;

namespace {

// The flag stays unset unless given, which the compile flag test tells apart from false.
ScrivenerProject::Item textItem(const QString& id, std::optional<bool> include = std::nullopt)
{
    ScrivenerProject::Item item;
    item.id = id;
    item.includeInCompile = include;
    return item;
}

// Folders made here share the id F, so they suit only tests that do not look items up by id.
ScrivenerProject::Item folderItem(Kind kind, QList<ScrivenerProject::Item> children,
                                  std::optional<bool> include = std::nullopt)
{
    ScrivenerProject::Item item = textItem(QStringLiteral("F"), include);
    item.type.kind = kind;
    item.children = std::move(children);
    return item;
}

TEST(ScrivenerProject, DocumentFilesInBothLayouts)
{
    QTemporaryDir temporary;
    ScrivenerProject project;
    project.folder = temporary.filePath(QStringLiteral("Novel.scriv"));
    const QDir folder(project.folder);
    // One tree holds both layouts, since project.layout alone decides where to look. P has only a
    // PDF, which is none of the files asked for, and item 1 has both an .rtf and a package.
    ScrivenerFixture::writeFiles(project.folder,
        {{"Files/Data/A/content.rtf", "{\\rtf1 a}"}, {"Files/Data/A/content.txt", "a"},
         {"Files/Data/A/synopsis.txt", "s"}, {"Files/Data/A/notes.rtf", "{\\rtf1 n}"},
         {"Files/Data/A/content.comments", "<Comments/>"}, {"Files/Data/P/content.pdf", "%PDF"},
         {"Files/Docs/1.rtf", "{\\rtf1 a}"}, {"Files/Docs/1.rtfd/TXT.rtf", "{\\rtf1 b}"},
         {"Files/Docs/2.rtfd/TXT.rtf", "{\\rtf1 b}"}, {"Files/Docs/2.txt", "b"},
         {"Files/Docs/2_synopsis.txt", "s"}, {"Files/Docs/2_notes.rtf", "{\\rtf1 n}"},
         {"Files/Docs/2.comments", "<Comments/>"}});

    project.layout = ScrivenerProject::Layout::scrivener3;
    const ScrivenerProject::DocumentFiles full = project.documentFiles(textItem("A"));
    EXPECT_EQ(full.content, folder.filePath("Files/Data/A/content.rtf"));
    EXPECT_EQ(full.plainText, folder.filePath("Files/Data/A/content.txt"));
    EXPECT_EQ(full.synopsis, folder.filePath("Files/Data/A/synopsis.txt"));
    EXPECT_EQ(full.notes, folder.filePath("Files/Data/A/notes.rtf"));
    EXPECT_EQ(full.comments, folder.filePath("Files/Data/A/content.comments"));
    EXPECT_EQ(project.documentFiles(textItem("P")), ScrivenerProject::DocumentFiles{});
    EXPECT_EQ(project.documentFiles(textItem("missing")), ScrivenerProject::DocumentFiles{});

    project.layout = ScrivenerProject::Layout::scrivener2;
    // The .rtf is taken ahead of the package with the same id.
    EXPECT_EQ(project.documentFiles(textItem("1")).content, folder.filePath("Files/Docs/1.rtf"));
    const ScrivenerProject::DocumentFiles package = project.documentFiles(textItem("2"));
    EXPECT_EQ(package.content, folder.filePath("Files/Docs/2.rtfd/TXT.rtf"));
    EXPECT_EQ(package.plainText, folder.filePath("Files/Docs/2.txt"));
    EXPECT_EQ(package.synopsis, folder.filePath("Files/Docs/2_synopsis.txt"));
    EXPECT_EQ(package.notes, folder.filePath("Files/Docs/2_notes.rtf"));
    EXPECT_EQ(package.comments, folder.filePath("Files/Docs/2.comments"));
    EXPECT_EQ(project.documentFiles(textItem("3")), ScrivenerProject::DocumentFiles{});

    // An id from the binder never leads out of the documents folder.
    ScrivenerFixture::writeFiles(project.folder, {{"Files/outside.rtf", "{\\rtf1 x}"}});
    // From Files/Docs the id ../outside would lead to Files/outside.rtf, just written, so simply
    // joining the path would find a real file.
    for (const char* id : {"../outside", "..", ""})
        EXPECT_EQ(project.documentFiles(textItem(id)), ScrivenerProject::DocumentFiles{}) << id;
}

TEST(ScrivenerProject, WritingDaySet)
{
    struct Case {
        const char* text;
        std::optional<QSet<int>> days;
    };
    // Days run from 1 to 7. A whole week gives nullopt just as text without a usable day does.
    // Numbers outside the range fall away, so 5-99999999999 ends at 7 and 0,8 leaves nothing. The
    // reversed 6-2 and the double range 2-4-6 give no days, while -3 counts as 3.
    const Case cases[] = {
        {"2-6", QSet<int>{2, 3, 4, 5, 6}},
        {"1-7", std::nullopt},
        {"1,2,3,4,5,6,7", std::nullopt},
        {"0,8", std::nullopt},
        {"6-2", std::nullopt},
        {" 3 , 5", QSet<int>{3, 5}},
        {"-3", QSet<int>{3}},
        {"x", std::nullopt},
        {"2-4-6", std::nullopt},
        {"2-4,6", QSet<int>{2, 3, 4, 6}},
        {"5-99999999999", QSet<int>{5, 6, 7}},
    };
    for (const Case& c : cases) {
        ScrivenerProject project;
        project.writingDays = QString::fromUtf8(c.text);
        EXPECT_EQ(project.writingDaySet(), c.days) << c.text;
    }
    EXPECT_EQ(ScrivenerProject{}.writingDaySet(), std::nullopt);
}

TEST(ScrivenerProject, StatusTitles)
{
    ScrivenerProject project;
    // Two statuses share the id 2 and the first of them wins, giving Done. An item without a
    // status and one with the unknown id 9 have no title.
    project.statuses = {{"1", "To Do", std::nullopt}, {"2", "Done", std::nullopt}, {"2", "Later", std::nullopt}};
    ScrivenerProject::Item item;
    EXPECT_FALSE(project.statusTitle(item));
    item.statusID = "2";
    EXPECT_EQ(project.statusTitle(item), "Done");
    item.statusID = "9";
    EXPECT_FALSE(project.statusTitle(item));
}

TEST(ScrivenerProject, TheDraftFolderUsesCompileFlagsOnlyThroughWhatItHolds)
{
    ScrivenerProject project;
    EXPECT_FALSE(project.draftUsesCompileFlags());

    // The one flag sits on the Draft folder itself, and the items in it have none, so the answer
    // is no.
    project.items = {folderItem(Kind::draftFolder, {textItem("a"), textItem("b")}, true)};
    EXPECT_FALSE(project.draftUsesCompileFlags());

    // The only flag inside this Draft is c's, one folder down and false: having a flag is enough,
    // whatever its value.
    project.items = {folderItem(Kind::researchFolder, {textItem("r", true)}),
                     folderItem(Kind::draftFolder, {textItem("a"), folderItem(Kind::folder, {textItem("c", false)})})};
    EXPECT_TRUE(project.draftUsesCompileFlags());

    // Only the first Draft folder counts.
    project.items = {folderItem(Kind::draftFolder, {textItem("a")}),
                     folderItem(Kind::draftFolder, {textItem("b", true)})};
    EXPECT_FALSE(project.draftUsesCompileFlags());
}

}  // namespace
