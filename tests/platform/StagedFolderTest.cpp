/*
 * Writes sets of files into temporary folders through StagedFolder::write and then looks at what
 * the parent folder holds. Either the destination stands there complete, or nothing new does,
 * whether a path was refused, the name was taken or a stop flag was set. Listing the parent,
 * hidden entries included, also proves that no staging folder stays behind. Failures carry the
 * index of the file in the list that was passed in.
 */
#include "StagedFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

QByteArray read(const QString& path)
{
    QFile file(path);
    // The marker text tells a missing file from an empty one, so comparing with "" proves that the
    // empty file was really written.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

TEST(StagedFolder, TheFolderAppearsWholeWithEveryFile)
{
    QTemporaryDir root;
    const QString destination = root.filePath("Project");
    qsizetype reported = 0;
    const StagedFolder::Result result = StagedFolder::write(
        destination, {{"project.json", "{}"}, {"sheets/a.html", "<p>a</p>"}, {"sheets/a.tiptap.json", {}},
                      {".hidden/backup.json", "{}"}},
        [&](qsizetype written) { reported = written; });
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(reported, 4);
    EXPECT_EQ(entriesOf(root.path()), QStringList{"Project"});
    EXPECT_EQ(read(destination + "/sheets/a.html"), "<p>a</p>");
    EXPECT_EQ(read(destination + "/sheets/a.tiptap.json"), "");
    EXPECT_EQ(read(destination + "/.hidden/backup.json"), "{}");
}

TEST(StagedFolder, AnyFailureLeavesNothingBehind)
{
    QTemporaryDir root;
    const QString destination = root.filePath("Project");
    // Both bad entries are reported, not just the first: index 1 climbs out of the folder, and
    // index 3 wants a file where "a/b.txt" needs the folder "a".
    const StagedFolder::Result refused =
        StagedFolder::write(destination, {{"ok.txt", "x"}, {"../escape.txt", "y"}, {"a/b.txt", "z"}, {"a", "clash"}});
    ASSERT_EQ(refused.failures.size(), 2);
    EXPECT_EQ(refused.failures[0].index, 1);
    EXPECT_EQ(refused.failures[1].index, 3);
    EXPECT_TRUE(entriesOf(root.path()).isEmpty());

    QDir(root.path()).mkdir("Taken");
    const StagedFolder::Result taken = StagedFolder::write(root.filePath("Taken"), {{"a.txt", "x"}});
    EXPECT_FALSE(taken.ok());
    EXPECT_FALSE(taken.error.isEmpty());
    EXPECT_EQ(entriesOf(root.path()), QStringList{"Taken"});
    EXPECT_TRUE(entriesOf(root.filePath("Taken")).isEmpty());

    // The flag is already set when the write begins.
    const std::atomic<bool> stop{true};
    const StagedFolder::Result stopped = StagedFolder::write(destination, {{"a.txt", "x"}}, {}, &stop);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(entriesOf(root.path()), QStringList{"Taken"});
}

// A stop that comes after the last file, while the files are synced, still
// keeps the folder out; one that comes too late for that is undone by
// taking the folder back.
TEST(StagedFolder, AStopAfterTheLastFileLeavesNothingBehind)
{
    QTemporaryDir root;
    const QString destination = root.filePath("Project");
    std::atomic<bool> stop{false};
    StagedFolder::setBeforePlacingForTesting([&] { stop = true; });
    const StagedFolder::Result stopped = StagedFolder::write(destination, {{"a.txt", "x"}, {"b/c.txt", "y"}}, {}, &stop);
    // The hook outlives the call and holds a reference to the local flag, so it must be cleared
    // before this test ends.
    StagedFolder::setBeforePlacingForTesting({});
    EXPECT_TRUE(stopped.stopped);
    EXPECT_TRUE(entriesOf(root.path()).isEmpty());

    ASSERT_TRUE(StagedFolder::write(destination, {{"a.txt", "x"}, {"b/c.txt", "y"}}).ok());
    // An empty string means that taking the folder back succeeded.
    EXPECT_EQ(StagedFolder::takeBack(destination), QString());
    EXPECT_TRUE(entriesOf(root.path()).isEmpty());
}

TEST(StagedFolder, ManyFilesAreWrittenOnSeveralThreadsWithTheirFailuresInOrder)
{
    QTemporaryDir root;
    QList<StagedFolder::File> files;
    // Even files carry their bytes, odd ones a function that makes them. File 298 goes to part-1
    // and holds "298"; file 599 goes to part-2 and holds "5990".
    for (int i = 0; i < 600; ++i) {
        const QString folder = QStringLiteral("part-%1/").arg(i % 3);
        if (i % 2 == 0)
            files.append({folder + QString::number(i), QByteArray::number(i)});
        else
            files.append({folder + QString::number(i), {}, [i] { return QByteArray::number(i * 10); }});
    }
    qsizetype reported = 0;
    const QString destination = root.filePath("Project");
    const StagedFolder::Result result =
        StagedFolder::write(destination, files, [&](qsizetype written) { reported = written; });
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(reported, 600);
    for (const int i : {0, 1, 298, 599})
        EXPECT_EQ(read(destination + QStringLiteral("/part-%1/%2").arg(i % 3).arg(i)),
                  QByteArray::number(i % 2 == 0 ? i : i * 10));
    // Of 600 numbers, a third leave remainder 1 when divided by 3.
    EXPECT_EQ(entriesOf(destination + "/part-1").size(), 200);

    // The higher index is spoiled first, yet the failures must come back sorted by index,
    // whichever thread met them.
    files[450].relativePath = "../out";
    files[7].relativePath = "part-0";  // a folder of the others
    const StagedFolder::Result refused = StagedFolder::write(root.filePath("Other"), files);
    ASSERT_EQ(refused.failures.size(), 2);
    EXPECT_EQ(refused.failures[0].index, 7);
    EXPECT_EQ(refused.failures[1].index, 450);
    EXPECT_EQ(entriesOf(root.path()), QStringList{"Project"});
}

}  // namespace
