#include "KeyboardBackAfterBox.h"
#include "KeyboardBackAfterMenu.h"

#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

// A window with a field holding the keyboard and a board beside it that
// shows a menu or a box; what the menu or box does may replace the board.
struct WindowWithBoard {
    QWidget window;
    QLineEdit* field = new QLineEdit(&window);
    QPointer<QWidget> board = new QWidget(&window);

    WindowWithBoard()
    {
        auto* column = new QVBoxLayout(&window);
        column->addWidget(field);
        column->addWidget(board);
        window.show();
        field->setFocus();
    }
};

// Opens the menu or box over the board and closes it as its answer does:
// its window stays, hidden, for the keys already on their way to it.
using Shown = std::function<QWidget*(QWidget* board)>;

QWidget* keptMenuOf(QWidget* board)
{
    QMenu* menu = KeyboardBackAfterMenu::keptMenu(board);
    menu->addAction(QStringLiteral("Open"));
    menu->popup(board->mapToGlobal(QPoint(4, 4)));
    menu->hide();
    return menu;
}

QWidget* menuMadeElsewhere(QWidget* board)
{
    auto* menu = new QMenu(board);
    menu->addAction(QStringLiteral("Copy"));
    KeyboardBackAfterMenu::keep(menu, board);
    menu->popup(board->mapToGlobal(QPoint(4, 4)));
    menu->hide();
    return menu;
}

QWidget* boxOverTheBoard(QWidget* board)
{
    // Shown by the window, as the board's boxes are, and answered.
    auto* box = new QDialog(board->window());
    KeyboardBackAfterBox::watch(box, board);
    box->show();
    KeyboardBackAfterBox::answering(box);
    box->accept();
    return box;
}

struct Road {
    const char* name;
    Shown show;
};

void PrintTo(const Road& road, std::ostream* out)
{
    *out << road.name;
}

class KeysBehindAClosedMenu : public ::testing::TestWithParam<Road> {};

// The writer picks the menu's command, which replaces the board, and types
// on: the keys the desktop already sent the menu's window are read only
// once the board has gone, and reach the field that has the keyboard.
TEST_P(KeysBehindAClosedMenu, ReachTheWindowOnceTheBoardHasGone)
{
    WindowWithBoard shown;
    QWidget* menuOrBox = GetParam().show(shown.board);
    const QPointer<QWindow> itsWindow = menuOrBox->windowHandle();
    ASSERT_TRUE(itsWindow);

    delete shown.board.data();

    ASSERT_TRUE(itsWindow) << "the menu's or box's window went with the board it was opened over";
    ASSERT_FALSE(itsWindow->isVisible());
    QTest::keyClick(itsWindow.data(), Qt::Key_A);
    QTest::keyClick(itsWindow.data(), Qt::Key_B);
    EXPECT_EQ(shown.field->text(), QStringLiteral("ab"));
}

INSTANTIATE_TEST_SUITE_P(Roads, KeysBehindAClosedMenu,
    ::testing::Values(Road{"KeptMenu", keptMenuOf}, Road{"MenuMadeElsewhere", menuMadeElsewhere},
        Road{"AnsweredBox", boxOverTheBoard}),
    [](const ::testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

TEST(KeptMenu, StaysOnlyUntilTheWindowsNextMenu)
{
    WindowWithBoard shown;
    auto* other = new QWidget(&shown.window);
    const QPointer<QMenu> first = KeyboardBackAfterMenu::keptMenu(shown.board);
    const QPointer<QMenu> second = KeyboardBackAfterMenu::keptMenu(other);
    EXPECT_FALSE(first) << "the board's menu stayed after the next menu in its window";
    EXPECT_TRUE(second);
}

}  // namespace
