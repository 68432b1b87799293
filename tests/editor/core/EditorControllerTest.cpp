/*
 * Checks how EditorController tracks the active bridge and whether its page is reading aloud. The
 * page's reports set the reading state, and a change of bridge clears it. Signal spies confirm
 * that repeating a value already held sends no second notice.
 */
#include "EditorController.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct EditorControllerTest : ::testing::Test {
    EditorController controller;
    // The spies must come after the controller, since they connect to it as they are built.
    QSignalSpy editorChanges{&controller, &EditorController::hasActiveEditorChanged};
    QSignalSpy readingChanges{&controller, &EditorController::isReadingAloudChanged};
};

TEST_F(EditorControllerTest, SettingTheSameBridgeTwiceNotifiesOnce)
{
    TiptapBridge bridge;
    controller.setActiveBridge(&bridge);
    controller.setActiveBridge(&bridge);
    EXPECT_EQ(controller.activeBridge(), &bridge);
    EXPECT_TRUE(controller.hasActiveEditor());
    EXPECT_EQ(editorChanges.count(), 1);
    EXPECT_EQ(readingChanges.count(), 0);
}

TEST_F(EditorControllerTest, ChangingTheBridgeEndsReadingAloud)
{
    TiptapBridge first;
    TiptapBridge second;
    controller.setActiveBridge(&first);
    // Covers a change to another bridge and to none. The cast gives both list elements one type,
    // which the loop needs to deduce the list.
    for (TiptapBridge* next : {&second, static_cast<TiptapBridge*>(nullptr)}) {
        controller.updateReadAloudState(u"playing"_s);
        ASSERT_TRUE(controller.isReadingAloud());
        controller.setActiveBridge(next);
        EXPECT_FALSE(controller.isReadingAloud());
    }
}

// The comparison is exact: "Stopped" with a capital and even an empty text count as reading.
TEST_F(EditorControllerTest, EveryStateButStoppedMeansReading)
{
    const std::pair<QString, bool> states[] = {
        {u"playing"_s, true}, {u""_s, true}, {u"paused"_s, true}, {u"stopped"_s, false}, {u"Stopped"_s, true},
    };
    for (const auto& [state, reading] : states) {
        controller.updateReadAloudState(state);
        EXPECT_EQ(controller.isReadingAloud(), reading) << state.toStdString();
    }
    // The last row leaves the state at reading, so it is brought to stopped before the count is
    // taken.
    controller.updateReadAloudState(u"stopped"_s);
    const qsizetype before = readingChanges.count();
    controller.updateReadAloudState(u"stopped"_s);
    EXPECT_EQ(readingChanges.count(), before);
}

TEST_F(EditorControllerTest, OnlyReleasingTheActiveBridgeEndsTheEditor)
{
    TiptapBridge older;
    TiptapBridge newer;
    controller.setActiveBridge(&older);
    controller.setActiveBridge(&newer);

    // An editor that closes late must not take away the one that has replaced it.
    controller.releaseBridge(&older);
    EXPECT_EQ(controller.activeBridge(), &newer);
    EXPECT_TRUE(controller.hasActiveEditor());

    controller.releaseBridge(&newer);
    EXPECT_EQ(controller.activeBridge(), nullptr);
    EXPECT_FALSE(controller.hasActiveEditor());
}

TEST_F(EditorControllerTest, ABridgeThatGoesAwayUnreleasedReadsAsNone)
{
    auto* bridge = new TiptapBridge;
    controller.setActiveBridge(bridge);
    delete bridge;
    EXPECT_EQ(controller.activeBridge(), nullptr);
    // Deletion alone clears the pointer but not this flag; it stays true until some bridge is
    // released.
    EXPECT_TRUE(controller.hasActiveEditor());

    TiptapBridge other;
    // Unlike the older bridge in the test above, this one does end the editor, because no live
    // active bridge is left to protect.
    controller.releaseBridge(&other);  // the active one is already gone
    EXPECT_FALSE(controller.hasActiveEditor());
}

}  // namespace
