/*
 * Checks which backups survive pruning: the newest few, plus the first of each day in a window of
 * seven days that ends today. All tests but the last hand backupIndicesToKeep a list of local
 * times and compare the positions it returns, so the expected numbers are places in `dates`, not
 * hours. The last one runs pruneBackups on real files.
 */
#include "BackupRetention.h"
#include "BackupTestSupport.h"
#include "ScopedTimeZone.h"
#include "TestFiles.h"

#include <QDir>

#include <algorithm>

using namespace Backups;

namespace {

QDateTime local(QDate date, int hour, int minute, int second = 0)
{
    return QDateTime(date, QTime(hour, minute, second), Qt::LocalTime);
}

QList<qsizetype> sorted(const QSet<qsizetype>& set)
{
    QList<qsizetype> list(set.cbegin(), set.cend());
    std::sort(list.begin(), list.end());
    return list;
}

}  // namespace

// Europe/Berlin moves its clocks on 30 March and 26 October 2025.
class BackupRetentionTest : public ::testing::Test {
protected:
    // Declared before `now`, because members are initialised in this order and `now` is a local
    // time that must be read in this zone.
    ScopedTimeZone zone{"Europe/Berlin"};
    const QDate today{2025, 3, 31};
    const QDateTime now = local(today, 18, 0);
};

TEST_F(BackupRetentionTest, TheNewestAndTheFirstOfTheDay)
{
    QList<QDateTime> dates;
    for (int i = 0; i < 12; ++i)
        dates.append(local(today, 8 + i, 0));
    // The five newest (7 … 11) and the day's first (0).
    EXPECT_EQ(sorted(backupIndicesToKeep(dates, 5, now)), (QList<qsizetype>{0, 7, 8, 9, 10, 11}));
}

TEST_F(BackupRetentionTest, OneADayForSevenDays)
{
    QList<QDateTime> dates;
    for (int back = 0; back < 10; ++back)
        dates.append(local(today.addDays(-back), 12, 0));
    // The day after the clock change (30 March) is one day like the others.
    EXPECT_EQ(sorted(backupIndicesToKeep(dates, 2, now)), (QList<qsizetype>{0, 1, 2, 3, 4, 5, 6}));
}

TEST_F(BackupRetentionTest, KeepCountsBelowOneKeepTheNewest)
{
    // Taken literally, a keep count of 0 would leave only index 2, the first of today; index 3
    // stays because the count acts as one.
    const QList<QDateTime> dates = {local(today.addDays(-20), 9, 0), local(today.addDays(-10), 9, 0),
                                    local(today, 9, 0), local(today, 10, 0)};
    for (int keep : {0, -1, 1})
        EXPECT_EQ(sorted(backupIndicesToKeep(dates, keep, now)), (QList<qsizetype>{2, 3})) << keep;
}

TEST_F(BackupRetentionTest, TheWindowStartsAtMidnightSixDaysBack)
{
    // Six days before 31 March is 25 March: index 0 (24 March, 23:59) misses the window by a
    // minute, index 1 is its first moment.
    const QList<QDateTime> dates = {local(today.addDays(-7), 23, 59), local(today.addDays(-6), 0, 0),
                                    local(today, 12, 0), local(today, 13, 0)};
    EXPECT_EQ(sorted(backupIndicesToKeep(dates, 2, now)), (QList<qsizetype>{1, 2, 3}));
}

TEST_F(BackupRetentionTest, SecondsCountWithinADay)
{
    const QDate day = today.addDays(-2);
    // The earlier time stands second, so list order cannot pass for time order.
    const QList<QDateTime> dates = {local(day, 9, 0, 30), local(day, 9, 0), local(today, 10, 0), local(today, 11, 0)};
    EXPECT_EQ(sorted(backupIndicesToKeep(dates, 2, now)), (QList<qsizetype>{1, 2, 3}));
}

TEST_F(BackupRetentionTest, FutureArchivesRankNewest)
{
    const QList<QDateTime> dates = {local(today.addDays(3), 9, 0), local(today, 9, 0), local(today, 10, 0)};
    EXPECT_EQ(sorted(backupIndicesToKeep(dates, 1, now)), (QList<qsizetype>{0, 1}));
}

TEST_F(BackupRetentionTest, PruningDeletesOnlyDatedZips)
{
    QTemporaryDir folder;
    const QStringList kept = {"N 2025-03-31 17.00.zip", "N 2025-03-31 16.00.zip", "N 2025-03-31 09.00.zip",
                              "Undated.zip", "N 2025-03-31 08.00.zip.partial", "notes.txt", ".tarnwicket-project"};
    // With two to keep, 17.00 and 16.00 stay as the newest and 09.00 as the day's first. These
    // three are neither, and the last lies outside the window; the capital ZIP shows that case is
    // ignored.
    const QStringList dropped = {"N 2025-03-31 10.00.zip", "N 2025-03-31 11.00.ZIP", "N 2025-03-01 11.00.zip"};
    for (const QString& name : kept + dropped)
        TestFiles::write(folder.filePath(name), "x");
    pruneBackups(folder.path(), 2, now);
    QStringList expected = kept;
    expected.sort();
    EXPECT_EQ(BackupTestSupport::entryNames(folder.path()), expected);
}
