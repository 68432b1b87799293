/*
 * Checks how binder items are put in manual, title or date order and how a row's date is worded.
 * Sorting goes through BinderSortOrder::sorted, which returns a new list and leaves its input as
 * it was. Title order is tried under two locales, and date labels depend on the locale, the clock
 * and the time zone, so the tests pin what they need before asking for a result. Items are dated
 * alike unless a test passes other dates, which keeps one sort key from hiding another.
 */
#include "BinderSortOrder.h"

#include "Clock.h"
#include "ModelFactories.h"
#include "ScopedLocale.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace ModelFactories;

namespace {

const QDateTime earlier(QDate(2024, 1, 1), QTime(9, 0), Qt::UTC);
const QDateTime later = earlier.addDays(1);
const QDateTime latest = earlier.addDays(2);

BinderItem item(const QString& title, const QDateTime& modified = earlier, const QDateTime& created = earlier)
{
    const SheetPtr s = sheet(title);
    s->setLastModifiedDate(modified);
    s->setCreationDate(created);
    return BinderItem(s);
}

// The creation date isn't set here, so the test of that order uses sheets alone.
BinderItem groupItem(const QString& title, const QDateTime& modified = earlier, const QList<BinderItem>& children = {})
{
    const GroupPtr g = group(title);
    g->setLastModifiedDate(modified);
    g->setChildren(children);
    return BinderItem(g);
}

class BinderSortOrderTest : public ::testing::Test {
protected:
    ScopedLocale english{QLocale("en_US")};
};

TEST_F(BinderSortOrderTest, RawValuesAreExactAndInMenuOrder)
{
    QStringList raw;
    for (const BinderSortOrder order : BinderSortOrder::allCases()) {
        raw << order.rawValue();
        EXPECT_EQ(order.title(), order.rawValue());
        EXPECT_EQ(BinderSortOrder::fromRawValue(order.rawValue()), order);
    }
    EXPECT_EQ(raw, QStringList({"Manual", "Title", "Date Modified", "Date Created"}));
    EXPECT_EQ(BinderSortOrder::fromRawValue(u"title"), std::nullopt);
    EXPECT_EQ(BinderSortOrder::fromRawValue(u"modified"), std::nullopt);
    // Unequal values may share a hash in general; this rules out a hash that ignores the value.
    EXPECT_NE(qHash(BinderSortOrder(BinderSortOrder::Case::title)), qHash(BinderSortOrder(BinderSortOrder::Case::manual)));
}

TEST_F(BinderSortOrderTest, EmptyAndSingleListsComeBackAsTheyAre)
{
    const QList<BinderItem> one{item("only")};
    for (const BinderSortOrder order : BinderSortOrder::allCases()) {
        EXPECT_TRUE(order.sorted({}).isEmpty());
        EXPECT_EQ(order.sorted(one), one);
    }
}

// A and a compare equal, so they keep the order they had in the input: b, A, a becomes A, a, b.
TEST_F(BinderSortOrderTest, TitlesIgnoreCaseAndKeepEqualOnesInOrder)
{
    const QList<BinderItem> items{item("b"), item("A"), item("a")};
    const BinderSortOrder byTitle = BinderSortOrder::Case::title;
    EXPECT_EQ(titles(byTitle.sorted(items)), QStringList({"A", "a", "b"}));
    EXPECT_EQ(titles(items), QStringList({"b", "A", "a"}));
    EXPECT_EQ(titles(BinderSortOrder(BinderSortOrder::Case::manual).sorted(items)), QStringList({"b", "A", "a"}));

    // A group sorts among the sheets by its own title.
    EXPECT_EQ(titles(byTitle.sorted({item("Zulu"), groupItem("Middle"), item("Alpha")})),
              QStringList({"Alpha", "Middle", "Zulu"}));
}

// The C locale (LANG=C.UTF-8) has no collation of its own: titles still
// sort blind to case there, and the sort agrees with the comparison of two.
TEST(BinderSortOrderInEveryLocale, TitlesIgnoreCase)
{
    // Plain code point order would give A, Zed, a, apple, b, with capitals ahead of small letters,
    // so the expected order can't come from that.
    const QList<BinderItem> items{item("b"), item("Zed"), item("A"), item("apple"), item("a")};
    const BinderSortOrder byTitle = BinderSortOrder::Case::title;
    for (const QLocale& locale : {QLocale("en_US"), QLocale::c()}) {
        const ScopedLocale current(locale);
        const QList<BinderItem> sorted = byTitle.sorted(items);
        EXPECT_EQ(titles(sorted), QStringList({"A", "a", "apple", "b", "Zed"})) << locale.name().toStdString();
        // Asked with the later item first, the comparison must say no. That holds for the equal
        // titles A and a too.
        for (qsizetype i = 1; i < sorted.size(); ++i)
            EXPECT_FALSE(byTitle.sortsBefore(sorted[i], sorted[i - 1])) << locale.name().toStdString() << " at " << i;
    }
}

TEST_F(BinderSortOrderTest, DatesRunNewestFirstByTheItemsOwnDate)
{
    // The group's own date counts, not those of the sheets inside it.
    const QList<BinderItem> items{groupItem("old group", earlier, {item("inside", latest)}), item("edited", later)};
    EXPECT_EQ(titles(BinderSortOrder(BinderSortOrder::Case::modified).sorted(items)),
              QStringList({"edited", "old group"}));

    // The sheets y and z share a creation date and keep their input order; turning round an
    // oldest-first sort would give z, y, x.
    const QList<BinderItem> created{item("x", earlier, earlier), item("y", earlier, later), item("z", earlier, later)};
    EXPECT_EQ(titles(BinderSortOrder(BinderSortOrder::Case::created).sorted(created)), QStringList({"y", "z", "x"}));
}

// The local day, with the time zone and the clock fixed.
class RowDateLabel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A null result means that TZ wasn't set, which differs from set but empty, and TearDown
        // relies on that to put things back. The variable belongs to the whole process, so later
        // tests would otherwise run in Berlin time. tzset makes the C library read it again.
        m_savedTZ = qgetenv("TZ");
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }
    void TearDown() override
    {
        if (m_savedTZ.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_savedTZ);
        tzset();
    }

    // Local time means Berlin only after SetUp has changed TZ, so call this from within a test.
    static QDateTime berlin(int day, int hour, int minute)
    {
        return QDateTime(QDate(2024, 3, day), QTime(hour, minute), Qt::LocalTime);
    }

private:
    QByteArray m_savedTZ;
};

TEST_F(RowDateLabel, TodayShowsTheTimeOtherDaysTheShortDate)
{
    struct Case {
        const char* locale;
        const char* yesterday;
    };
    for (const Case c : {Case{"en_US", "3/13/24"}, Case{"de_DE", "13.03.24"}}) {
        const ScopedLocale locale{QLocale(c.locale)};
        const ManualClock noon(berlin(14, 12, 0));
        const ScopedClock fixed(noon);
        EXPECT_EQ(rowDateLabel(berlin(14, 7, 5)), "07:05") << c.locale;
        EXPECT_EQ(rowDateLabel(berlin(14, 19, 30)), "19:30") << c.locale;
        // Just 12 hours and 1 minute before noon, yet shown as a date: the calendar day counts,
        // not the hours passed.
        EXPECT_EQ(rowDateLabel(berlin(13, 23, 59)), c.yesterday) << c.locale;
    }
}

// In UTC both times fall on 13 March, at 23:10 and 22:50. In Berlin, an hour ahead, the first is
// 00:10 on the 14th, the clock's day, and the second is still on the 13th.
TEST_F(RowDateLabel, TodayIsTheLocalDay)
{
    const ScopedLocale english{QLocale("en_US")};
    // Shortly after midnight in Berlin is still the day before in UTC.
    ASSERT_EQ(berlin(14, 0, 10).toUTC().date(), QDate(2024, 3, 13));
    const ManualClock justAfterMidnight(berlin(14, 0, 30));
    const ScopedClock fixed(justAfterMidnight);
    EXPECT_EQ(rowDateLabel(berlin(14, 0, 10).toUTC()), "00:10");
    EXPECT_EQ(rowDateLabel(berlin(13, 23, 50).toUTC()), "3/13/24");
}

}  // namespace
