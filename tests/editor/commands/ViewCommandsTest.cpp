/*
 * Checks the text size steps as plain arithmetic, then that the view commands change
 * EditorSettings and reach the store behind it, and last that the read-aloud item follows the
 * page. The settings tests read the store directly through defaults, and call restart() before
 * building a new EditorSettings, so that a value held only in memory would be noticed. The
 * read-aloud item sends a request and takes its title from the state reported back.
 */
#include "EditorController.h"
#include "EditorSettings.h"
#include "EditorSettingsKeys.h"
#include "RecordingScriptSink.h"
#include "SettingsFixture.h"
#include "TextSize.h"
#include "ViewCommands.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

TEST(TextSizeTest, StepsStayInRangeAndEnableByTheSize)
{
    struct Row {
        double size;
        bool bigger, smaller, reset;
        double afterBigger, afterSmaller;
    };
    // Sizes run from 8 to 72 in steps of 1, and 16 is the normal size, the one with nothing to
    // reset. Results are held to the range: 71.5 + 1 = 72.5 becomes 72, 100 - 1 = 99 becomes 72,
    // and 5 + 1 = 6 becomes 8.
    const Row rows[] = {
        {72, false, true, true, 72, 71},
        {8, true, false, true, 9, 8},
        {16, true, true, false, 17, 15},
        {100, false, true, true, 72, 72},  // stored out of range by hand
        {5, true, false, true, 8, 8},
        {15.5, true, true, true, 16.5, 14.5},
        {71.5, true, true, true, 72, 70.5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.size);
        EXPECT_EQ(TextSize::canMakeBigger(row.size), row.bigger);
        EXPECT_EQ(TextSize::canMakeSmaller(row.size), row.smaller);
        EXPECT_EQ(TextSize::canReset(row.size), row.reset);
        EXPECT_EQ(TextSize::bigger(row.size), row.afterBigger);
        EXPECT_EQ(TextSize::smaller(row.size), row.afterSmaller);
    }
    // A size that is no number at all still steps to a usable one.
    EXPECT_TRUE(std::isfinite(TextSize::bigger(std::nan(""))));
}

class ViewCommandsTest : public SettingsFixture {};

TEST_F(ViewCommandsTest, TextSizeItemsStoreTheNewSize)
{
    EditorSettings settings;
    settings.setFontSize(72);
    ViewCommands::makeTextSmaller(settings);
    ViewCommands::makeTextSmaller(settings);
    ViewCommands::makeTextBigger(settings);
    // 72 goes to 71, then 70, then back up to 71.
    EXPECT_EQ(settings.fontSize(), 71);
    EXPECT_EQ(defaults->value(QLatin1String(EditorSettingsKeys::fontSize)), QVariant(71.0));
    ViewCommands::makeTextActualSize(settings);
    restart();
    EXPECT_EQ(EditorSettings().fontSize(), 16);
}

TEST_F(ViewCommandsTest, TogglesChangeAndStoreTheirSettingWithNoEditor)
{
    EditorSettings settings;
    QList<ViewCommands::Toggle> toggles = ViewCommands::viewToggles();
    toggles.append(ViewCommands::spellingToggle());
    // Same order as the toggles: those of viewToggles() first, the spelling toggle last.
    const char* keys[] = {EditorSettingsKeys::typewriter, EditorSettingsKeys::focusMode, EditorSettingsKeys::dropCap,
                          EditorSettingsKeys::spellCheck};
    // Must stop the test on failure, because keys is indexed by the same i and a fifth toggle
    // would read past its end.
    ASSERT_EQ(toggles.size(), 4);
    for (qsizetype i = 0; i < toggles.size(); ++i) {
        SCOPED_TRACE(toggles[i].title.toStdString());
        // The toggles hold pointers to EditorSettings members, so one loop can read and set them
        // all. Each starts switched off.
        EXPECT_FALSE((settings.*toggles[i].get)());
        (settings.*toggles[i].set)(true);
        EXPECT_TRUE((settings.*toggles[i].get)());
    }
    restart();
    EditorSettings reread;
    for (qsizetype i = 0; i < toggles.size(); ++i) {
        EXPECT_TRUE((reread.*toggles[i].get)()) << keys[i];
        EXPECT_EQ(defaults->value(QLatin1String(keys[i])), QVariant(true)) << keys[i];
    }
}

TEST(ViewCommandsSpeechTest, TheSpeechItemFollowsThePageAndAsksItToToggle)
{
    EditorController controller;
    EXPECT_EQ(ViewCommands::speechTitle(controller), u"Read Aloud"_s);
    EXPECT_FALSE(ViewCommands::canToggleReadAloud(controller));

    RecordingScriptSink page;
    TiptapBridge bridge;
    bridge.setScriptSink(&page);
    controller.setActiveBridge(&bridge);
    // An active bridge is enough to enable the item; without one there is no page to ask.
    EXPECT_TRUE(ViewCommands::canToggleReadAloud(controller));
    ViewCommands::toggleReadAloud(controller);
    EXPECT_EQ(page.commands(), (QList<QJsonObject>{{{u"type"_s, u"readAloudToggle"_s}}}));
    // The item does not decide the state; the page's report does.
    EXPECT_FALSE(controller.isReadingAloud());
    // A paused reading still counts as reading, so the item offers to stop it.
    for (const char* state : {"playing", "paused"}) {
        controller.updateReadAloudState(QLatin1String(state));
        EXPECT_EQ(ViewCommands::speechTitle(controller), u"Stop Reading Aloud"_s) << state;
    }
    controller.updateReadAloudState(u"stopped"_s);
    EXPECT_EQ(ViewCommands::speechTitle(controller), u"Read Aloud"_s);
}

}  // namespace
