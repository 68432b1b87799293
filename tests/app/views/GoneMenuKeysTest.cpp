// The keys typed right behind the Escape that closes a menu, when the
// program reads them only once the menu's window has gone, as a busy machine
// does: they reach the field of the window the menu was shown over, once and
// in order, whether the menu is the window's own, kept for the next one or
// deleted as it closes. On the X desktop, through its real keyboard (XTest).
#include "EventLoopWait.h"
#include "KeyboardBackAfterMenu.h"
#include "KeysOfGoneWindows.h"
#include "TypedAsTheMenuReads.h"
#include "VirtualDisplay.h"
#include "XTestInput.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>


using namespace Qt::StringLiterals;

namespace {

QString displayProblem;

enum class Menu {
    ofTheWindow,
    kept,
    deletedAsItCloses,
};

}  // namespace

Q_DECLARE_METATYPE(Menu)

class GoneMenuKeysTest : public QObject {
    Q_OBJECT
public:
    static void initMain() { displayProblem = VirtualDisplay::start(); }

private slots:
    void initTestCase()
    {
        TW_REQUIRE_VIRTUAL_DISPLAY(displayProblem);
        const QString xtest = XTestInput::problem();
        TW_REQUIRE_VIRTUAL_DISPLAY(xtest);
        KeysOfGoneWindows::install();
    }

    void keysReadOnceTheMenuHasGoneReachTheWindowBehind_data()
    {
        QTest::addColumn<Menu>("kind");
        QTest::newRow("the window's own menu") << Menu::ofTheWindow;
        QTest::newRow("a context menu kept until the next") << Menu::kept;
        QTest::newRow("a menu deleted as it closes") << Menu::deletedAsItCloses;
    }

    void keysReadOnceTheMenuHasGoneReachTheWindowBehind()
    {
        QFETCH(Menu, kind);
        QWidget window;
        auto* field = new QLineEdit(&window);
        auto* board = new QWidget(&window);
        auto* column = new QVBoxLayout(&window);
        column->addWidget(field);
        column->addWidget(board);
        window.resize(400, 300);
        window.show();
        window.activateWindow();
        field->setFocus();
        QVERIFY2(EventLoopWait::until([&] { return window.isActiveWindow() && field->hasFocus(); }, 10000),
                 "the window never had the keyboard");

        QPointer<QMenu> menu;
        switch (kind) {
        case Menu::ofTheWindow:
            menu = new QMenu(&window);
            break;
        case Menu::kept:
            menu = KeyboardBackAfterMenu::keptMenu(board);
            break;
        case Menu::deletedAsItCloses:
            menu = new QMenu(&window);
            QObject::connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
            break;
        }
        menu->addAction(u"Copy"_s);
        menu->addAction(u"Paste"_s);
        menu->popup(board->mapToGlobal(QPoint(10, 10)));
        QVERIFY2(EventLoopWait::until(
                     [&] {
                         return menu && QApplication::activePopupWidget() == menu && menu->windowHandle()
                                && menu->windowHandle()->isExposed();
                     },
                     10000),
                 "the menu never showed");

        TypedAsTheMenuReads typing;
        typing.arm(Qt::Key_Escape, [] { XTestInput::type(u"ab cd"_s); });
        XTestInput::press(Qt::Key_Escape);
        QVERIFY2(EventLoopWait::until([&] { return typing.typed() && !QApplication::activePopupWidget(); }, 10000),
                 "the menu never read the Escape that closes it");
        QVERIFY2(EventLoopWait::until([&] { return field->text() == u"ab cd"_s; }, 10000),
                 qPrintable(u"the field reads \"%1\""_s.arg(field->text())));
        // Nothing more comes afterwards.
        QTest::qWait(200);
        QCOMPARE(field->text(), u"ab cd"_s);
        delete menu.data();
    }
};

QTEST_MAIN(GoneMenuKeysTest)
#include "GoneMenuKeysTest.moc"
