#include "KeyboardBrowsing.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A window with a list of three rows, watched, holding the keyboard, a field
// after it, and a menu key the window takes for itself.
struct WatchedList {
    QWidget window;
    QListWidget* list = new QListWidget(&window);
    QLineEdit* field = new QLineEdit(&window);
    QAction* newSheet = new QAction(&window);
    int returns = 0;
    int activations = 0;

    explicit WatchedList(bool handsReturnOn = true)
    {
        auto* column = new QVBoxLayout(&window);
        column->addWidget(list);
        column->addWidget(field);
        list->addItems({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
        list->setCurrentRow(0);
        newSheet->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
        window.addAction(newSheet);
        if (handsReturnOn)
            KeyboardBrowsing::watch(list, [this] { ++returns; });
        else
            KeyboardBrowsing::watch(list);
        QObject::connect(list, &QAbstractItemView::activated, list, [this] { ++activations; });
        window.show();
        window.activateWindow();
        (void)QTest::qWaitForWindowActive(&window);
        list->setFocus();
    }
};

enum class Step { arrow, letter, click, menuKey, tabAwayAndBack, returnKey };

void take(WatchedList& watched, Step step)
{
    QWidget* focused = QApplication::focusWidget();
    switch (step) {
    case Step::arrow:
        QTest::keyClick(focused, Qt::Key_Down);
        break;
    case Step::letter:
        QTest::keyClick(focused, Qt::Key_T);
        break;
    case Step::click:
        QTest::mouseClick(watched.list->viewport(), Qt::LeftButton, {},
                          watched.list->visualItemRect(watched.list->item(1)).center());
        break;
    case Step::menuKey:
        QTest::keyClick(focused, Qt::Key_N, Qt::ControlModifier);
        break;
    case Step::tabAwayAndBack:
        QTest::keyClick(focused, Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        break;
    case Step::returnKey:
        QTest::keyClick(focused, Qt::Key_Return);
        break;
    }
}

struct Case {
    const char* name;
    std::vector<Step> steps;
    bool holdsKeys;
};

class KeyboardBrowsingTest : public ::testing::TestWithParam<Case> {};

TEST_P(KeyboardBrowsingTest, TheListKeepsTheKeysOnlyWhileMovedThroughByKeys)
{
    WatchedList watched;
    ASSERT_EQ(QApplication::focusWidget(), watched.list);
    for (Step step : GetParam().steps)
        take(watched, step);
    EXPECT_EQ(QApplication::focusWidget(), watched.list);
    EXPECT_EQ(KeyboardBrowsing::holdsKeys(watched.list), GetParam().holdsKeys);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyboardBrowsingTest,
    ::testing::Values(Case{"anArrow", {Step::arrow}, true},
                      Case{"theFirstLetterOfATitle", {Step::letter}, true},
                      Case{"aClickAfterTheArrow", {Step::arrow, Step::click}, false},
                      Case{"aMenuKeyAfterTheArrow", {Step::arrow, Step::menuKey}, false},
                      Case{"theKeysAwayAndBack", {Step::arrow, Step::tabAwayAndBack}, false},
                      Case{"returnAfterTheArrow", {Step::arrow, Step::returnKey}, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(KeyboardBrowsingOwnerTest, ReturnGoesToTheOwnerAloneWhenItSaysWhere)
{
    WatchedList handing;
    take(handing, Step::arrow);
    take(handing, Step::returnKey);
    EXPECT_EQ(handing.returns, 1);
    EXPECT_EQ(handing.activations, 0);

    WatchedList keeping(false);
    take(keeping, Step::arrow);
    take(keeping, Step::returnKey);
    EXPECT_EQ(keeping.activations, 1);
}

TEST(KeyboardBrowsingOwnerTest, AMenuKeyStillReachesItsItem)
{
    WatchedList watched;
    int triggered = 0;
    QObject::connect(watched.newSheet, &QAction::triggered, watched.newSheet, [&triggered] { ++triggered; });
    take(watched, Step::arrow);
    take(watched, Step::menuKey);
    EXPECT_EQ(triggered, 1);
}

TEST(KeyboardBrowsingOwnerTest, NoWidgetOrAnUnwatchedOneHoldsNoKeys)
{
    QListWidget unwatched;
    EXPECT_FALSE(KeyboardBrowsing::holdsKeys(nullptr));
    EXPECT_FALSE(KeyboardBrowsing::holdsKeys(&unwatched));
}

}  // namespace
