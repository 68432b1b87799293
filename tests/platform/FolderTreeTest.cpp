/*
 * Tests copying and removing whole folder trees on real files. Both operations return an error
 * text, and an empty one means success. The copy tests compare listings of source and target, and
 * the removal test places links to a second folder inside the tree to show that nothing behind
 * them is touched.
 */
#include "FolderTree.h"

#include "ScopedFileSizeLimit.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Lists everything below the folder as sorted relative paths, hidden entries included. Folders
// still to be read wait in a list instead of a recursion. A link is listed but not entered, so
// what lies behind it does not count as part of the tree.
QStringList treeOf(const QString& folder)
{
    QStringList paths;
    QList<QString> pending{QString()};
    while (!pending.isEmpty()) {
        const QString relative = pending.takeLast();
        const QFileInfoList entries = QDir(QDir(folder).filePath(relative))
                                          .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& entry : entries) {
            const QString path = relative.isEmpty() ? entry.fileName() : relative + u'/' + entry.fileName();
            paths.append(path);
            if (entry.isDir() && !entry.isSymLink())
                pending.append(path);
        }
    }
    paths.sort();
    return paths;
}

TEST(FolderTree, ACopyOfAFolderInUseLeavesTheWritersTemporariesOut)
{
    QTemporaryDir root;
    const QString project = root.filePath("Novel");
    TestFiles::write(project + "/project.json", "{}");
    TestFiles::write(project + "/sheets/Scene.html", "<p>scene</p>");
    // Built with the id of this running process, in the form a temporary of a write in progress
    // has.
    const QString tag = QStringLiteral(".partial-%1-9F0C1B2A-3D4E-4F60-8A7B-0C1D2E3F4A5B").arg(::getpid());
    TestFiles::write(project + "/sheets/Scene.html" + tag, "<p>half</p>");
    TestFiles::write(project + "/.tarnwicket/activity.json" + tag, "[");
    // The writer's own, however alike.
    TestFiles::write(project + "/sheets/Draft.html.backup", "kept");
    TestFiles::write(project + "/sheets/Scene.html.Ab3dE9", "kept");
    TestFiles::write(project + "/Outline.2024v2", "kept");

    // The .tarnwicket folder is still copied although the one file in it is left out: leaving out
    // applies to the temporaries and not to the folders holding them.
    ASSERT_EQ(FolderTree::copy(project, root.filePath("in use"), {.inUse = true}), QString());
    EXPECT_EQ(treeOf(root.filePath("in use")),
              QStringList({".tarnwicket", "Outline.2024v2", "project.json", "sheets", "sheets/Draft.html.backup",
                           "sheets/Scene.html", "sheets/Scene.html.Ab3dE9"}));
    EXPECT_EQ(TestFiles::read(root.filePath("in use/sheets/Scene.html")), "<p>scene</p>");
    // A plain copy takes everything.
    ASSERT_EQ(FolderTree::copy(project, root.filePath("plain")), QString());
    EXPECT_EQ(treeOf(root.filePath("plain")), treeOf(project));
}

TEST(FolderTree, AFailedCopyNamesTheFileAndTheSystemsReason)
{
    QTemporaryDir root;
    const QString project = root.filePath("Novel");
    TestFiles::write(project + "/sheets/Long.html", QByteArray(64 * 1024, 'x'));
    // Set after the source is written, since 64 KiB would not fit under a limit of 16 KiB either.
    // The copy then fails partway through the file.
    const ScopedFileSizeLimit full(16 * 1024);
    const QString error = FolderTree::copy(project, root.filePath("copy"));
    EXPECT_TRUE(error.contains("File too large")) << error.toStdString();
    // The path named is the one being written in the copy, not the one being read.
    EXPECT_TRUE(error.contains(root.filePath("copy/sheets/Long.html"))) << error.toStdString();
}

TEST(FolderTree, RemovingATreeNeverReachesThroughALink)
{
    QTemporaryDir root;
    QTemporaryDir outside;
    TestFiles::write(QDir(outside.path()).filePath("precious.txt"), "keep");
    const QString tree = root.filePath("tree");
    QString deep = tree;
    // 200 nested folders add 400 characters to the path, so removal has to cope with depth as well
    // as with links.
    for (int level = 0; level < 200; ++level)
        deep += "/d";
    TestFiles::write(deep + "/leaf.txt", "leaf");
    TestFiles::write(tree + "/.hidden/file", "h");
    // One link leads to a folder and the next to a file. Removal must delete the links themselves:
    // following the first would empty the outside folder.
    ASSERT_TRUE(QFile::link(outside.path(), tree + "/.hidden/link"));
    ASSERT_TRUE(QFile::link(QDir(outside.path()).filePath("precious.txt"), tree + "/file-link"));

    EXPECT_EQ(FolderTree::remove(tree), QString());
    EXPECT_FALSE(QFileInfo::exists(tree));
    EXPECT_EQ(TestFiles::read(QDir(outside.path()).filePath("precious.txt")), "keep");
    EXPECT_EQ(FolderTree::remove(tree), QString()) << "nothing there is no failure";
}

}  // namespace
