/*
 * Tests a store of typed values kept in one JSON file. A test writes through one store and then
 * opens a second on the same path, so what the second answers can only have come through the file.
 * The getters give an optional, empty when the key is absent or holds another type. The later
 * tests cover the change signals, the replaceable standard store, a damaged file and a write that
 * fails.
 */
#include "UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTimeZone>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class UserDefaultsTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no test sees a file another has left.
    QTemporaryDir dir;
    // The config folder does not exist yet, so the store has to make it before a value can reach
    // the disk.
    QString path() const { return dir.filePath("config/user-defaults.json"); }
};

TEST_F(UserDefaultsTest, ValuesKeepTheirTypesAcrossARestart)
{
    const QVariantMap dictionary{{"light.bg", "#FFFFFF"}, {"nested", QVariantList{1, true}}};
    // The length is given because the first byte is zero: read as a C string, the literal would
    // end there and the array would be empty.
    const QByteArray bytes("\x00\xFFpath", 6);
    {
        // The inner scope ends the first store before the file is read again, as leaving the
        // program would.
        UserDefaults defaults(path());
        defaults.setValue("flag", false);
        defaults.setValue("count", 0);
        defaults.setValue("size", 7.0);
        defaults.setValue("text", "true");
        defaults.setValue("colors", dictionary);
        defaults.setValue("bookmark", bytes);
        // 2^60 does not fit in 32 bits, so reading it back whole shows that integers keep their
        // 64-bit range.
        defaults.setValue("big", qint64(1) << 60);
    }
    UserDefaults reread(path());
    EXPECT_EQ(reread.boolValue("flag"), false);
    EXPECT_EQ(reread.integerValue("count"), 0);
    EXPECT_EQ(reread.doubleValue("size"), 7.0);
    // 7.0 went in as a double, so there is no integer to read although the number is whole.
    EXPECT_FALSE(reread.integerValue("size").has_value());
    EXPECT_EQ(reread.stringValue("text"), QStringLiteral("true"));
    EXPECT_FALSE(reread.boolValue("text").has_value()) << "a string is never read as a Boolean";
    EXPECT_EQ(reread.dictionaryValue("colors"), dictionary);
    EXPECT_EQ(reread.dataValue("bookmark"), bytes);
    EXPECT_FALSE(reread.stringValue("bookmark").has_value());
    EXPECT_EQ(reread.integerValue("big"), qint64(1) << 60);
    EXPECT_FALSE(reread.contains("absent"));
}

TEST_F(UserDefaultsTest, DatesAreATypeOfTheirOwn)
{
    // Paris is two hours ahead of UTC on this day, so 14:30:05.123 has to appear in the file as
    // 12:30:05.123Z.
    const QDateTime when = QDateTime(QDate(2025, 5, 1), QTime(14, 30, 5, 123), QTimeZone("Europe/Paris"));
    {
        UserDefaults defaults(path());
        defaults.setValue("last", when);
        // Text that reads like a date, to show that the type is recorded and not guessed from the
        // content.
        defaults.setValue("text", when.toString(Qt::ISODateWithMs));
    }
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("\"2025-05-01T12:30:05.123Z\"")) << "stored in UTC with milliseconds";
    UserDefaults reread(path());
    // QDateTime compares instants, so the UTC value equals the Paris one; the next line checks the
    // zone apart.
    EXPECT_EQ(reread.dateValue("last"), when);
    EXPECT_EQ(reread.dateValue("last")->timeSpec(), Qt::UTC);
    EXPECT_FALSE(reread.stringValue("last").has_value());
    EXPECT_FALSE(reread.dateValue("text").has_value()) << "a string is never read as a date";
    EXPECT_FALSE(reread.dateValue("absent").has_value());
}

TEST_F(UserDefaultsTest, AnnouncesOnlyRealChangesAndRemovals)
{
    UserDefaults defaults(path());
    QSignalSpy spy(&defaults, &UserDefaults::valueChanged);
    defaults.setValue("size", 16);
    defaults.setValue("size", 16);
    defaults.setValue("size", 16.0);  // another type is another value
    defaults.remove("size");
    defaults.remove("size");
    // The three are the first 16, the change to 16.0 and the first removal. Setting 16 again and
    // removing an absent key stay silent.
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("size"));
    // The first store is still open here, so the removal must have been written already.
    EXPECT_FALSE(UserDefaults(path()).contains("size"));
}

TEST_F(UserDefaultsTest, SeveralValuesAreStoredTogether)
{
    UserDefaults defaults(path());
    defaults.setValue("kept", 1);
    // The spy starts after the first setValue, so that one is not counted.
    QSignalSpy spy(&defaults, &UserDefaults::valueChanged);
    defaults.setValues({{"kept", 1}, {"sheets", 500}, {"groups", 25}});
    ASSERT_EQ(spy.count(), 2);  // the unchanged one is not announced
    // The signals follow the order given; sorted by key, groups would have come first.
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("sheets"));
    const UserDefaults reread(path());
    EXPECT_EQ(reread.integerValue("sheets"), 500);
    EXPECT_EQ(reread.integerValue("groups"), 25);
    EXPECT_EQ(reread.integerValue("kept"), 1);
}

TEST_F(UserDefaultsTest, StandardStoreCanBeReplacedForTests)
{
    UserDefaults mine(path());
    UserDefaults::setStandard(&mine);
    EXPECT_EQ(&UserDefaults::standard(), &mine);
    // This also takes the pointer to the local store back before that store is destroyed.
    UserDefaults::setStandard(nullptr);
    EXPECT_NE(&UserDefaults::standard(), &mine);
}

TEST_F(UserDefaultsTest, AnUnreadableFileIsMovedAsideBeforeAnythingIsWritten)
{
    QDir().mkpath(dir.filePath("config"));
    // JSON that breaks off inside a string cannot be parsed.
    const QByteArray damaged = "{\"workspaceRootSubpath\": \"Nov";
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(damaged);
    file.close();

    UserDefaults defaults(path());
    // Opening the store is enough to find the damage and make the copy; nothing has been set yet.
    EXPECT_TRUE(defaults.startedFromDamagedFile());
    ASSERT_FALSE(defaults.damagedCopyPath().isEmpty());
    EXPECT_TRUE(QFileInfo(defaults.damagedCopyPath()).fileName().startsWith("user-defaults.damaged-"));
    QFile copy(defaults.damagedCopyPath());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), damaged);

    // The write replaces the damaged file with a readable one, so the next store opens without a
    // complaint.
    EXPECT_TRUE(defaults.setValue("size", qint64(3)).ok());
    EXPECT_EQ(UserDefaults(path()).integerValue("size"), 3);
    EXPECT_FALSE(UserDefaults(path()).startedFromDamagedFile());
}

TEST_F(UserDefaultsTest, AFailedWriteIsReturnedWithTheSystemsReason)
{
    QFile blocker(dir.filePath("config"));  // a file where the folder must be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    UserDefaults defaults(path());
    const AtomicFile::Result result = defaults.setValue("size", qint64(3));
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.error.contains("Not a directory")) << result.error.toStdString();
    // A failed write does not undo the change in memory: this store still answers 3.
    EXPECT_EQ(defaults.integerValue("size"), 3);
}

}  // namespace
