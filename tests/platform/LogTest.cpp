/*
 * Checks that a warning becomes one line behind its category's tag, with placeholders and quotes
 * left unexpanded.
 */
#include "Log.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

TEST(Log, WritesOneTaggedLineLiterally)
{
    LogCapture capture;
    Log::warning(Log::ProjectStore, QStringLiteral("manifest write failed: %1 \"quoted\" %s"));
    EXPECT_EQ(capture.lines(), QStringList{QStringLiteral("[ProjectStore] manifest write failed: %1 \"quoted\" %s")});
}
