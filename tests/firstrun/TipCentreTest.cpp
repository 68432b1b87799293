/*
 * Checks how donated events make tips eligible, how a tip is retired, and how the calendar day
 * limits which tip may first appear. The fixture gives a test its own defaults file in a temporary
 * directory and a manual clock, so counts start at zero and the date moves only when the test sets
 * it. Events go in through donate, markShown and invalidate, and the outcome is read back through
 * isEligible, mayShow and donations. The last test needs no fixture and compares the tips' texts,
 * shortcuts included.
 */
#include "Clock.h"
#include "EditorSettings.h"
#include "TipCentre.h"
#include "UserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class TipCentreTest : public ::testing::Test {
protected:
    // The body runs after the members are built, so defaults already exists when its address is
    // handed over.
    TipCentreTest() { UserDefaults::setStandard(&defaults); }
    // Runs before the members are destroyed, so the standard pointer is cleared while the store
    // still exists.
    ~TipCentreTest() override { UserDefaults::setStandard(nullptr); }

    QTemporaryDir dir;
    // Must stay after dir, whose path it needs, and before tips, which is built on it: members are
    // built in the order declared and destroyed in reverse.
    UserDefaults defaults{dir.filePath(u"defaults.json"_s)};
    ManualClock clock{QDateTime(QDate(2025, 6, 18), QTime(9, 0))};
    ScopedClock scopedClock{clock};
    TipCentre tips{defaults};
};

TEST_F(TipCentreTest, DonationsMakeTipsEligible)
{
    for (const Tip tip : Tips::all())
        EXPECT_FALSE(tips.isEligible(tip));

    // One created sheet is enough for the editor tip, while the typewriter tip is refused at one
    // and two and accepted at three. Index cards depend on the other event.
    tips.donate(u"sheetCreated"_s);
    EXPECT_TRUE(tips.isEligible(Tip::editorOnly));
    EXPECT_FALSE(tips.isEligible(Tip::typewriter));
    tips.donate(u"sheetCreated"_s);
    EXPECT_FALSE(tips.isEligible(Tip::typewriter));
    tips.donate(u"sheetCreated"_s);
    EXPECT_TRUE(tips.isEligible(Tip::typewriter));
    EXPECT_FALSE(tips.isEligible(Tip::indexCards));

    tips.donate(u"projectWithSheetsOpened"_s);
    tips.donate(u"projectWithSheetsOpened"_s);
    EXPECT_TRUE(tips.isEligible(Tip::indexCards));
    EXPECT_EQ(tips.donations(u"projectWithSheetsOpened"_s), 2);
}

TEST_F(TipCentreTest, CountsAndRetiredTipsSurviveARestart)
{
    tips.donate(u"sheetCreated"_s);
    tips.donate(u"projectWithSheetsOpened"_s);
    tips.invalidate(Tip::indexCards);
    tips.markShown(Tip::editorOnly);

    // A second store on the same file plays the part of a restart. The first is still open, so the
    // values must have been written by now.
    UserDefaults reopened(defaults.filePath());
    TipCentre later(reopened);
    EXPECT_EQ(later.donations(u"sheetCreated"_s), 1);
    EXPECT_TRUE(later.isInvalidated(Tip::indexCards));
    EXPECT_FALSE(later.isEligible(Tip::indexCards));
    EXPECT_TRUE(later.mayShow(Tip::editorOnly));
}

TEST_F(TipCentreTest, DamagedCountsReadAsZero)
{
    // One count is text and the other negative. Both must read as 0, so the next donation gives 1
    // and not an error or -3.
    defaults.setValue(TipCentre::countsKey, QVariantMap{{u"sheetCreated"_s, u"many"_s},
                                                        {u"projectWithSheetsOpened"_s, -4}});
    EXPECT_EQ(tips.donations(u"sheetCreated"_s), 0);
    EXPECT_EQ(tips.donations(u"projectWithSheetsOpened"_s), 0);
    tips.donate(u"sheetCreated"_s);
    EXPECT_EQ(tips.donations(u"sheetCreated"_s), 1);

    // Here the whole dictionary is replaced by a string, and a donation must start a new one.
    defaults.setValue(TipCentre::countsKey, u"not a dictionary"_s);
    EXPECT_EQ(tips.donations(u"sheetCreated"_s), 0);
    tips.donate(u"sheetCreated"_s);
    EXPECT_EQ(tips.donations(u"sheetCreated"_s), 1);
}

TEST_F(TipCentreTest, OnlyOneTipFirstAppearsEachDay)
{
    for (int i = 0; i < 3; ++i)
        tips.donate(u"sheetCreated"_s);
    // Both tips are allowed before either is shown, so the refusal below can only come from
    // markShown.
    ASSERT_TRUE(tips.mayShow(Tip::editorOnly));
    ASSERT_TRUE(tips.mayShow(Tip::typewriter));

    tips.markShown(Tip::editorOnly);
    EXPECT_TRUE(tips.mayShow(Tip::editorOnly));
    EXPECT_FALSE(tips.mayShow(Tip::typewriter));

    // The two times are two minutes apart, on either side of midnight: the calendar date decides,
    // not 24 hours passed.
    clock.set(QDateTime(QDate(2025, 6, 18), QTime(23, 59)));
    EXPECT_FALSE(tips.mayShow(Tip::typewriter));
    clock.set(QDateTime(QDate(2025, 6, 19), QTime(0, 1)));
    EXPECT_TRUE(tips.mayShow(Tip::typewriter));
    tips.markShown(Tip::typewriter);
    // The tip seen yesterday may come back; a third may not start today.
    EXPECT_TRUE(tips.mayShow(Tip::editorOnly));
    tips.donate(u"projectWithSheetsOpened"_s);
    EXPECT_FALSE(tips.mayShow(Tip::indexCards));
}

TEST_F(TipCentreTest, TypewriterModeKeepsItsTipAwayAndTurningItOnRetiresIt)
{
    EditorSettings settings;
    tips.followTypewriter(settings);
    for (int i = 0; i < 3; ++i)
        tips.donate(u"sheetCreated"_s);
    EXPECT_TRUE(tips.isEligible(Tip::typewriter));

    settings.setTypewriter(true);
    EXPECT_TRUE(tips.isInvalidated(Tip::typewriter));
    // Turning the mode off again must not bring the tip back, since it was retired when the mode
    // went on.
    settings.setTypewriter(false);
    EXPECT_FALSE(tips.mayShow(Tip::typewriter));
}

TEST_F(TipCentreTest, ModeAlreadyOnAtStartShowsNoTypewriterTip)
{
    // Stored before the settings object is built, so the mode never changes while it is followed;
    // the starting value alone must hold the tip back despite three donations.
    defaults.setValue(u"is_typewriter_mode"_s, true);
    EditorSettings settings;
    tips.followTypewriter(settings);
    for (int i = 0; i < 3; ++i)
        tips.donate(u"sheetCreated"_s);
    EXPECT_FALSE(tips.mayShow(Tip::typewriter));
}

TEST(Tips, TextsUseTheShortcutTable)
{
    const Tips::Content editorOnly = Tips::content(Tip::editorOnly);
    EXPECT_EQ(editorOnly.title, u"Write Without Distractions"_s);
    EXPECT_EQ(editorOnly.message,
              u"Hide the sidebar and the list so your words get the whole window. View ▸ All Columns (Ctrl+1) brings them back."_s);
    EXPECT_EQ(editorOnly.actionTitle, u"Show Editor Only"_s);
    const Tips::Content typewriter = Tips::content(Tip::typewriter);
    EXPECT_EQ(typewriter.title, u"Keep Your Place"_s);
    EXPECT_EQ(typewriter.message,
              u"Typewriter Mode keeps the line you're writing in the middle of the window (Ctrl+Shift+T)."_s);
    EXPECT_EQ(typewriter.actionTitle, u"Turn On Typewriter Mode"_s);
    const Tips::Content cards = Tips::content(Tip::indexCards);
    EXPECT_EQ(cards.title, u"See the Whole Project"_s);
    EXPECT_EQ(cards.message, u"Index Cards lay out your sheets and groups as cards with a synopsis on each. Drag them "
                             u"to rearrange (Ctrl+Alt+2)."_s);
    EXPECT_EQ(cards.actionTitle, u"Show Index Cards"_s);
    EXPECT_EQ(Tips::named(u"indexCards"_s), Tip::indexCards);
    EXPECT_EQ(Tips::named(u"nothing"_s), std::nullopt);
}

}  // namespace
