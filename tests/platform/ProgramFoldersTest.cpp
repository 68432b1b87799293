/*
 * Checks which folders are searched for a program's data. buildTreeAbove climbs from a folder to
 * the one holding CMakeCache.txt and gives nothing if there is none; candidates lists the folder
 * beside the program first, then that top if it exists. The layouts are built in temporary
 * folders, except in the last test, which asks about the running test program itself.
 */
#include "ProgramFolders.h"
#include "TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ProgramFolders, AnInstalledProgramLooksOnlyBesideItself)
{
    QTemporaryDir prefix;
    const QString program = prefix.filePath(QStringLiteral("lib/tarnwicket"));
    ASSERT_TRUE(QDir().mkpath(program));
    EXPECT_EQ(ProgramFolders::buildTreeAbove(program), std::nullopt);
    EXPECT_EQ(ProgramFolders::candidates(QStringLiteral("TiptapAssets"), program),
              QStringList{program + QStringLiteral("/TiptapAssets")});
}

TEST(ProgramFolders, AProgramInABuildTreeLooksBesideItselfThenAtTheTop)
{
    QTemporaryDir tree;
    TestFiles::write(tree.filePath(QStringLiteral("CMakeCache.txt")), "# cache\n");
    const QString program = tree.filePath(QStringLiteral("tests/app/views"));
    ASSERT_TRUE(QDir().mkpath(program));
    // A folder above the tree's top that also holds a cache is never reached.
    EXPECT_EQ(ProgramFolders::buildTreeAbove(program), QDir(tree.path()).absolutePath());
    // The search starts at the given folder itself, so the top of a tree is its own answer.
    EXPECT_EQ(ProgramFolders::buildTreeAbove(tree.path()), QDir(tree.path()).absolutePath());
    EXPECT_EQ(ProgramFolders::candidates(QStringLiteral("qtwebengine_dictionaries"), program),
              (QStringList{program + QStringLiteral("/qtwebengine_dictionaries"),
                           QDir(tree.path()).absolutePath() + QStringLiteral("/qtwebengine_dictionaries")}));
    // A folder that does not exist gives nothing, even though the cache file lies directly above
    // it.
    EXPECT_EQ(ProgramFolders::buildTreeAbove(tree.filePath(QStringLiteral("missing"))), std::nullopt);
    EXPECT_EQ(ProgramFolders::buildTreeAbove(QString()), std::nullopt);
}

TEST(ProgramFolders, ThisTestRunsFromTheBuildTree)
{
    const std::optional<QString> tree = ProgramFolders::buildTreeAbove(ProgramFolders::programFolder());
    ASSERT_TRUE(tree);
    EXPECT_TRUE(ProgramFolders::programFolder().startsWith(*tree));
}

}  // namespace
