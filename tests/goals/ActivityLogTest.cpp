/*
 * Checks how a project's activity log is read, compacted and written back. The fixture fixes the
 * time zone and the clock, installs its own monitor and points to a project in a temporary folder,
 * so recordWords() gives the same dates and file names in each run. Tests put bytes at logPath(),
 * call recordWords(), then look at the files left behind and at the monitor's revision. The codec
 * and the monitor are also tested alone, without the fixture.
 */
#include "ActivityCodec.h"
#include "ActivityLog.h"
#include "Clock.h"
#include "GoalsTestSupport.h"
#include "TestFiles.h"
#include "WritingActivityMonitor.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

using namespace GoalsManager;

namespace {

constexpr qint64 maxWords = std::numeric_limits<qint64>::max();

QDateTime utc(const char* iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

class ActivityLogTest : public ::testing::Test {
protected:
    // The tests read revisions from the fixture's own monitor, so it is installed as the shared
    // one first. TearDown() takes it out again before it is destroyed, so that no pointer to it
    // stays behind.
    void SetUp() override { WritingActivityMonitor::setShared(&monitor); }
    void TearDown() override { WritingActivityMonitor::setShared(nullptr); }

    QString logPath() const { return activityFilePath(project); }
    QByteArray logBytes() const { return TestFiles::read(logPath()); }
    QString hiddenFolder() const { return project + "/.tarnwicket"; }

    // One hour east of UTC in March: day boundaries fall at 23:00 UTC.
    ScopedTimeZone zone{"CET-1CEST,M3.5.0,M10.5.0/3"};
    // In the fixture's zone this is 11:15:30, the time seen in the names of damaged logs.
    // scopedClock refers to this member and must be declared after it, just as project must come
    // after dir.
    ManualClock clock{utc("2025-03-06T10:15:30.250Z")};
    ScopedClock scopedClock{clock};
    WritingActivityMonitor monitor;
    QTemporaryDir dir;
    QString project = dir.filePath("Winter Tale");
};

TEST_F(ActivityLogTest, FirstAppendCreatesTheCompactLogAndRaisesTheRevisionOnce)
{
    QDir().mkpath(project);
    QSignalSpy changes(&monitor, &WritingActivityMonitor::revisionChanged);

    recordWords(120, project);

    EXPECT_EQ(logBytes(), TestFiles::read(TestFiles::sourcePath("goals/golden/activity-first-append.json")));
    EXPECT_EQ(monitor.revision(), 1);
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(ActivityLogTest, ZeroOrNegativeWordsTouchNothing)
{
    // The lowest value is included because it has no positive counterpart in 64 bits: code that
    // negates it would overflow.
    for (const qint64 words : {qint64(0), qint64(-5), std::numeric_limits<qint64>::min()}) {
        recordWords(words, project);
        EXPECT_FALSE(QFileInfo::exists(hiddenFolder())) << words;
        EXPECT_EQ(monitor.revision(), 0) << words;
    }
}

TEST_F(ActivityLogTest, PastDaysMergeIntoOneEntryPerDayInAscendingOrder)
{
    // Out of order, with a zone offset, an unknown key, an entry of today
    // written before midnight UTC and one dated in the future.
    TestFiles::write(logPath(),
                     R"([{"date":"2025-03-05T08:00:00Z","words":100},)"
                     R"({"words":7,"date":"2025-03-03T12:00:00Z","mood":"fine"},)"
                     R"({"date":"2025-03-05T20:30:00Z","words":250},)"
                     R"({"date":"2025-03-04T23:30:00Z","words":5},)"
                     R"({"date":"2025-03-06T07:00:00+01:00","words":40},)"
                     R"({"date":"2025-03-06T09:00:00Z","words":60},)"
                     R"({"date":"2025-03-07T09:00:00Z","words":9}])");

    // The clock stands at 11:15 local time on 6 March, so 3 to 5 March are past days, the entries
    // of 40 and 60 words belong to today and the one of 9 lies ahead.
    recordWords(120, project);

    // 5 March in this zone starts at 4 March, 23:00 UTC and holds 100 + 250 + 5.
    EXPECT_EQ(logBytes(), TestFiles::read(TestFiles::sourcePath("goals/golden/activity-merged.json")));
}

TEST_F(ActivityLogTest, EntriesOlderThan400DaysGo)
{
    // Whole seconds, as the file stores them.
    clock.set(utc("2025-03-06T10:15:30Z"));
    const QDateTime cutoff = clock.now().addSecs(-activityRetentionSeconds);
    // The bound is inclusive: the entry exactly at the cutoff stays and the one a second older
    // goes. The other entry found in the log afterwards is the word recorded below.
    writeActivity(project, {{cutoff.addSecs(-1), 13}, {cutoff, 11}});

    recordWords(1, project);

    const QList<Activity> log = loadActivity(project);
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0], (Activity{cutoff.toLocalTime().date().startOfDay(), 11}));
}

TEST_F(ActivityLogTest, DaySumsSaturateInsteadOfOverflowing)
{
    const QDateTime yesterday = clock.now().addDays(-1);
    const QDateTime lastWeek = clock.now().addDays(-7);
    // Entries go in newest first and come out oldest first. Twice maxWords stops at maxWords;
    // twice -maxWords stops at the lowest value, which is one below -maxWords.
    const QList<Activity> entries{{yesterday, maxWords}, {yesterday, maxWords}, {lastWeek, -maxWords},
                                  {lastWeek, -maxWords}};

    const QList<Activity> merged = compactActivity(entries, clock.now());

    ASSERT_EQ(merged.size(), 2);
    EXPECT_EQ(merged[0].words, std::numeric_limits<qint64>::min());
    EXPECT_EQ(merged[1].words, maxWords);
}

struct DamagedLog {
    const char* name;
    QByteArray bytes;
};

class DamagedLogTest : public ActivityLogTest, public ::testing::WithParamInterface<DamagedLog> {};

TEST_P(DamagedLogTest, IsMovedAsideBeforeANewLogIsWritten)
{
    TestFiles::write(logPath(), GetParam().bytes);
    EXPECT_TRUE(loadActivity(project).isEmpty());

    recordWords(120, project);

    // Local time of the append, 11:15:30 in this zone.
    EXPECT_EQ(TestFiles::read(hiddenFolder() + "/activity.damaged-20250306-111530.json"), GetParam().bytes);
    EXPECT_EQ(logBytes(), TestFiles::read(TestFiles::sourcePath("goals/golden/activity-first-append.json")));
    EXPECT_EQ(monitor.revision(), 1);
}

// One defect is enough for the whole log to count as damaged, even where the rest of the entry
// could be read. The bad byte of NotUtf8 sits under a key the log does not use.
INSTANTIATE_TEST_SUITE_P(
    Forms, DamagedLogTest,
    ::testing::Values(DamagedLog{"NotJson", "[{\"date\":"},
                      DamagedLog{"NotUtf8", "[{\"date\":\"2025-03-01T10:00:00Z\",\"words\":5,\"x\":\"\xff\"}]"},
                      DamagedLog{"FractionalSeconds", R"([{"date":"2025-03-01T10:00:00.5Z","words":5}])"},
                      DamagedLog{"NoZone", R"([{"date":"2025-03-01T10:00:00","words":5}])"},
                      DamagedLog{"WordsAsText", R"([{"date":"2025-03-01T10:00:00Z","words":"5"}])"},
                      DamagedLog{"NotAnArray", R"({"date":"2025-03-01T10:00:00Z","words":5})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActivityLogTest, ASecondDamagedLogInTheSameSecondGetsItsOwnName)
{
    TestFiles::write(logPath(), "first damage");
    recordWords(5, project);
    TestFiles::write(logPath(), "second damage");
    // The clock has not moved, so the name with this second is already taken and the new file gets
    // the suffix -2.
    recordWords(5, project);

    EXPECT_EQ(TestFiles::read(hiddenFolder() + "/activity.damaged-20250306-111530.json"), "first damage");
    EXPECT_EQ(TestFiles::read(hiddenFolder() + "/activity.damaged-20250306-111530-2.json"), "second damage");
}

TEST_F(ActivityLogTest, ADamagedLogThatCannotBeMovedAsideIsLeftAlone)
{
    TestFiles::write(logPath(), "damaged");
    TestFiles::write(hiddenFolder() + "/activity.damaged-20250306-111530.json", "taken");
    // Together with the plain name this makes 100 taken names, after which recordWords() gives up:
    // the 120 words are not stored, the damaged log stays in place, and the revision still rises.
    for (int n = 2; n <= 100; ++n)
        TestFiles::write(hiddenFolder() + QString("/activity.damaged-20250306-111530-%1.json").arg(n), "taken");

    recordWords(120, project);

    EXPECT_EQ(logBytes(), "damaged");
    EXPECT_EQ(monitor.revision(), 1);
}

TEST_F(ActivityLogTest, AFailedWriteStillRaisesTheRevision)
{
    // A file stands where the hidden folder must be.
    TestFiles::write(hiddenFolder(), "in the way");

    recordWords(120, project);
    recordWords(3, project);

    EXPECT_EQ(TestFiles::read(hiddenFolder()), "in the way");
    EXPECT_EQ(monitor.revision(), 2);
}

TEST(ActivityCodec, ReadsOffsetsAndEitherKeyOrderAndWritesUtcWholeSeconds)
{
    // 01:30 at +02:00 is 23:30 UTC on the day before, and 01:30 at -00:30 is 02:00 UTC. The codec
    // takes negative words, though recordWords() ignores them.
    const auto entries = decodeActivity(R"([{"words":3,"date":"2025-03-06T01:30:00+02:00"},)"
                                        R"({"date":"2025-03-06T01:30:00-00:30","words":-4}])");
    ASSERT_TRUE(entries);
    EXPECT_EQ(*entries, (QList<Activity>{{utc("2025-03-05T23:30:00Z"), 3}, {utc("2025-03-06T02:00:00Z"), -4}}));
    EXPECT_EQ(encodeActivity(*entries),
              R"([{"date":"2025-03-05T23:30:00Z","words":3},{"date":"2025-03-06T02:00:00Z","words":-4}])");
    EXPECT_EQ(encodeActivity({}), "[]");
}

TEST(ActivityCodec, KeepsTheWhole64BitRange)
{
    // The two ends of the 64-bit range. A double holds whole numbers exactly only up to 2^53, so
    // passing through one would change the first of them.
    const QByteArray bytes = R"([{"date":"2025-03-06T10:00:00Z","words":9223372036854775807},)"
                             R"({"date":"2025-03-06T10:00:00Z","words":-9223372036854775808}])";
    const auto entries = decodeActivity(bytes);
    ASSERT_TRUE(entries);
    EXPECT_EQ((*entries)[0].words, maxWords);
    EXPECT_EQ((*entries)[1].words, std::numeric_limits<qint64>::min());
    EXPECT_EQ(encodeActivity(*entries), bytes);
}

TEST(ActivityCodec, RefusesInvalidEntries)
{
    // 23:00 at -05:00 on the last day of 9999 is 04:00 UTC in the year 10000, so a date valid as
    // written can still fall outside the range once converted. 1.5 and 1e30 are valid JSON numbers
    // but not 64-bit whole numbers.
    const char* invalid[] = {
        R"([1])",
        R"([{"date":"2025-03-06T10:00:00Z"}])",
        R"([{"words":5}])",
        R"([{"date":"2025-03-06T10:00:00Z","words":1.5}])",
        R"([{"date":"2025-03-06T10:00:00Z","words":1e30}])",
        R"([{"date":"2025-02-30T10:00:00Z","words":1}])",
        R"([{"date":"2025-03-06T24:00:00Z","words":1}])",
        R"([{"date":"2025-03-06 10:00:00Z","words":1}])",
        R"([{"date":"2025-03-06T10:00:00+24:00","words":1}])",
        R"([{"date":"9999-12-31T23:00:00-05:00","words":1}])",
        R"([{"date":20250306,"words":1}])",
        "",
    };
    for (const char* bytes : invalid)
        EXPECT_FALSE(decodeActivity(bytes)) << bytes;
}

TEST(ActivityCodec, RefusesToWriteDatesOutsideTheFourDigitYears)
{
    EXPECT_FALSE(encodeActivity({{QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC), 1}}));
    EXPECT_FALSE(encodeActivity({{QDateTime(), 1}}));
}

TEST(WritingActivityMonitor, NotifiesOnlyRealChangesAndCanBeReplaced)
{
    WritingActivityMonitor monitor;
    QSignalSpy changes(&monitor, &WritingActivityMonitor::revisionChanged);
    // A fresh monitor stands at 0, so this changes nothing. increment() makes it 1 and gives the
    // one signal; setting 1 again is silent.
    monitor.setRevision(0);
    monitor.increment();
    monitor.setRevision(1);
    EXPECT_EQ(changes.count(), 1);

    WritingActivityMonitor::setShared(&monitor);
    EXPECT_EQ(&WritingActivityMonitor::shared(), &monitor);
    WritingActivityMonitor::setShared(nullptr);
    EXPECT_NE(&WritingActivityMonitor::shared(), &monitor);
}

}  // namespace
