#include "FileBytes.h"
#include "TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(FileBytes, ReadsAWholeFileAndNothingElse)
{
    QTemporaryDir dir;
    const QByteArray bytes("\x00\xFFtext", 6);
    TestFiles::write(dir.filePath("a.bin"), bytes);
    QDir(dir.path()).mkdir("folder");

    EXPECT_EQ(FileBytes::read(dir.filePath("a.bin")), bytes);
    EXPECT_FALSE(FileBytes::read(dir.filePath("folder")).has_value());
    EXPECT_FALSE(FileBytes::read(dir.filePath("missing")).has_value());
}
