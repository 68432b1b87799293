#include "KeyboardBackAfterMenu.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// A field the writer types in and a list whose right click opens a menu.
struct FieldAndList {
    QWidget window;
    QLineEdit* field = new QLineEdit(&window);
    QListWidget* list = new QListWidget(&window);
    bool activated = false;

    FieldAndList()
    {
        list->addItems({QStringLiteral("Alpha"), QStringLiteral("Beta")});
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(20, 20, 20, 20);
        column->addWidget(field);
        column->addWidget(list);
        window.resize(300, 300);
        window.show();
        window.activateWindow();
        activated = QTest::qWaitForWindowActive(&window);
        KeyboardBackAfterMenu::watch(list);
        field->setFocus();
    }

    QPoint inTheList() const { return list->viewport()->mapTo(&window, list->visualItemRect(list->item(1)).center()); }

    // The menu the list opened has closed, and the toolkit gives the list
    // the keyboard back.
    void menuClosed()
    {
        list->setFocus(Qt::PopupFocusReason);
        QFocusEvent back(QEvent::FocusIn, Qt::PopupFocusReason);
        QApplication::sendEvent(list, &back);
    }
};

struct Case {
    const char* name;
    // How the list came to have the keyboard.
    void (*reach)(FieldAndList&);
    // Whose the keyboard is once the menu has closed.
    bool backInTheField;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class KeyboardAfterAListsMenu : public ::testing::TestWithParam<Case> {};

TEST_P(KeyboardAfterAListsMenu, GoesBackOnlyWhereARightClickTookIt)
{
    FieldAndList shown;
    QWindow* window = shown.window.windowHandle();
    ASSERT_TRUE(window);
    ASSERT_TRUE(shown.activated);
    ASSERT_EQ(QApplication::focusWidget(), shown.field);

    GetParam().reach(shown);
    ASSERT_EQ(QApplication::focusWidget(), shown.list);
    shown.menuClosed();

    EXPECT_EQ(QApplication::focusWidget(), GetParam().backInTheField ? static_cast<QWidget*>(shown.field) : shown.list);
    // Whatever a case left pressed.
    QTest::mouseRelease(window, Qt::RightButton, {}, QPoint(5, 5));
}

INSTANTIATE_TEST_SUITE_P(Roads, KeyboardAfterAListsMenu,
    ::testing::Values(
        Case{"ARightClickOnARow",
            [](FieldAndList& shown) {
                QTest::mouseClick(shown.window.windowHandle(), Qt::RightButton, {}, shown.inTheList());
            },
            true},
        // A right button the toolkit still counts as held, its release gone
        // to a window that went: moving into the list with the keys is no
        // right click.
        Case{"TabIntoTheListWithARightButtonLeftHeld",
            [](FieldAndList& shown) {
                QTest::mousePress(shown.window.windowHandle(), Qt::RightButton, {}, QPoint(5, 5));
                shown.list->setFocus(Qt::TabFocusReason);
            },
            false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
