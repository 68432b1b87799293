/*
 * Checks when the news of a release should be shown and what its entries say. The functions under
 * test take no store, so the fixture installs its own as the standard one and the first test
 * changes the stored version there. The second test walks the entry list for order, wording and
 * shortcuts.
 */
#include "UserDefaults.h"
#include "WhatsNew.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class WhatsNewTest : public ::testing::Test {
protected:
    WhatsNewTest() { UserDefaults::setStandard(&defaults); }
    ~WhatsNewTest() override { UserDefaults::setStandard(nullptr); }

    QTemporaryDir dir;
    // Needs dir's path, so it is declared after it.
    UserDefaults defaults{dir.filePath(u"defaults.json"_s)};
};

TEST_F(WhatsNewTest, ShowsUntilThisReleaseIsStoredAndNeverWrites)
{
    // Counts changes to the store. The three setValue calls below account for the expected 3, so
    // shouldShow itself wrote nothing.
    QSignalSpy writes(&defaults, &UserDefaults::valueChanged);
    EXPECT_TRUE(WhatsNew::shouldShow());
    defaults.setValue(u"whats_new_version"_s, u"1.0.3"_s);
    EXPECT_TRUE(WhatsNew::shouldShow());
    // A number is not a matching version text, so the news still shows.
    defaults.setValue(u"whats_new_version"_s, 104);
    EXPECT_TRUE(WhatsNew::shouldShow());
    defaults.setValue(u"whats_new_version"_s, u"1.0.4"_s);
    EXPECT_FALSE(WhatsNew::shouldShow());
    EXPECT_EQ(writes.count(), 3);

    defaults.remove(u"whats_new_version"_s);
    WhatsNew::markSeen();
    EXPECT_EQ(defaults.stringValue(u"whats_new_version"_s), u"1.0.4"_s);
}

TEST_F(WhatsNewTest, SevenNewEntriesComeBeforeSevenOlderOnesWithTheProgramsShortcuts)
{
    const QList<WhatsNew::Item>& items = WhatsNew::items();
    ASSERT_EQ(items.size(), 14);
    // Indexes 0 to 6 must be new and 7 to 13 older; the index is printed on failure.
    for (qsizetype i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i].isNew, i < 7) << i;
    EXPECT_EQ(items.first().title, u"Notes"_s);
    EXPECT_EQ(items.first().symbol, u"note.text"_s);
    EXPECT_EQ(items.last().title, u"Make It Yours"_s);

    // Looking up a missing title gives an empty body, so a renamed entry fails its check below
    // instead of crashing.
    QHash<QString, QString> bodies;
    for (const WhatsNew::Item& item : items)
        bodies.insert(item.title, item.body);
    EXPECT_TRUE(bodies[u"Notes"_s].contains(u"Notes tab of the Inspector (View ▸ Show Inspector, Ctrl+Alt+I)."_s));
    EXPECT_TRUE(bodies[u"Split at Cursor"_s].contains(u"File ▸ Split at Cursor (Ctrl+Alt+K): the rest"_s));
    EXPECT_TRUE(bodies[u"Index Cards"_s].endsWith(u"color them by tag (Ctrl+Alt+2)."_s));
    EXPECT_EQ(bodies[u"Version History"_s], u"Choose File ▸ Save Version (Ctrl+S) to keep a version, give it a name, and restore it any time."_s);
    EXPECT_TRUE(bodies[u"Import Anything"_s].endsWith(u"transcribed right on your computer."_s));
    // No entry may mention Mac keys or the Mac.
    for (const WhatsNew::Item& item : items) {
        EXPECT_FALSE(item.body.contains(u"⌘"_s) || item.body.contains(u"⌥"_s) || item.body.contains(u"Mac"_s))
            << item.title.toStdString();
    }
}

}  // namespace
