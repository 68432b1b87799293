// The writer's walk at the keyboard: menu keys pressed while the editor page
// has the keys, on an X display, where the desktop's keyboard scheme binds
// keys such as Ctrl+K (delete to the line's end) to the page's own editing.
// Escape in the sidebar's search field ends the search. The keyboard leaves
// the editor page and goes round the window's lists.
#include "ContentListColumn.h"
#include "ContentView.h"
#include "DetailColumn.h"
#include "DocumentInspector.h"
#include "EditorPageProbe.h"
#include "EditorToolbar.h"
#include "EditorView.h"
#include "LinkSheet.h"
#include "MainWindow.h"
#include "SidebarColumn.h"
#include "TiptapWebView.h"
#include "UserDefaults.h"
#include "VirtualDisplay.h"
#include "WritersWalk.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QToolButton>
#include <QTest>
#include <QTreeView>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString displayProblem;

// Counts the shortcut events an action receives and keeps them from it, so
// that a key proves it reached the menu item without the item's effect.
class ShortcutCatcher final : public QObject {
public:
    explicit ShortcutCatcher(QAction* action) : m_action(action) { action->installEventFilter(this); }
    ~ShortcutCatcher() override { m_action->removeEventFilter(this); }
    int caught = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_action && event->type() == QEvent::Shortcut) {
            ++caught;
            return true;
        }
        return false;
    }

private:
    QAction* m_action;
};

// Every item of the menu bar's menus, submenus included.
QList<QAction*> menuItems(QMenuBar* bar)
{
    QList<QAction*> items;
    QList<QMenu*> menus;
    for (QAction* action : bar->actions()) {
        if (action->menu())
            menus.append(action->menu());
    }
    while (!menus.isEmpty()) {
        for (QAction* action : menus.takeFirst()->actions()) {
            if (action->menu())
                menus.append(action->menu());
            else if (!action->isSeparator())
                items.append(action);
        }
    }
    return items;
}

// Presses `key` until `target` has the keyboard, going at most once round the
// window's widgets; whether it got there.
bool pressUntilFocused(QWidget* target, const QKeySequence& key)
{
    const QList<QWidget*> widgets = target->window()->findChildren<QWidget*>();
    const qsizetype round = std::count_if(widgets.cbegin(), widgets.cend(),
                                          [](const QWidget* widget) { return widget->focusPolicy() & Qt::TabFocus; });
    for (qsizetype pressed = 0; QApplication::focusWidget() != target; ++pressed) {
        if (pressed > round)
            return false;
        Walk::press(key);
    }
    return true;
}

// The part of the main window that holds the keyboard, as a writer names it;
// the widget's class for anything else.
QString partWithTheKeys()
{
    QWidget* focused = QApplication::focusWidget();
    for (QWidget* widget = focused; widget; widget = widget->parentWidget()) {
        if (qobject_cast<SidebarColumn*>(widget))
            return QStringLiteral("sidebar");
        if (qobject_cast<ContentListColumn*>(widget))
            return QStringLiteral("list");
        if (qobject_cast<EditorToolbar*>(widget))
            return QStringLiteral("toolbar");
        if (qobject_cast<TiptapWebView*>(widget))
            return QStringLiteral("page");
        if (qobject_cast<DocumentInspector*>(widget))
            return QStringLiteral("inspector");
    }
    return focused ? QString::fromLatin1(focused->metaObject()->className()) : QStringLiteral("nothing");
}

}  // namespace

class WritersKeysTest : public QObject {
    Q_OBJECT
public:
    static void initMain()
    {
        displayProblem = VirtualDisplay::start();
        WritersWalk::prepareProcess();
    }

private slots:
    void initTestCase()
    {
        TW_REQUIRE_VIRTUAL_DISPLAY(displayProblem);
        // The desktop's scheme, under which the page claims Ctrl+K for itself.
        QVERIFY(QKeySequence::keyBindings(QKeySequence::DeleteEndOfLine).contains(QKeySequence(Qt::CTRL | Qt::Key_K)));
    }

    void ctrlKOpensTheLinkSheetAndTheSelectedWordStays()
    {
        WordSelected sheet;
        Walk walk;
        QVERIFY(sheet.open(walk));
        Walk::press(QKeySequence(Qt::CTRL | Qt::Key_K));
        LinkSheet* link = WritersWalk::shown<LinkSheet>();
        QVERIFY(link);
        QCOMPARE(walk.editorText().trimmed(), QStringLiteral("Alpha beta gamma"));
        link->reject();
        QTRY_VERIFY(!link->isVisible());
        QCOMPARE(walk.editorText().trimmed(), QStringLiteral("Alpha beta gamma"));
    }

    void everyMenuShortcutReachesItsItemWhileTheEditorHasTheKeys()
    {
        WordSelected sheet;
        Walk walk;
        QVERIFY(sheet.open(walk));
        QWidget* page = QApplication::focusWidget();
        QVERIFY(page && walk.window().detail().editorView()->isAncestorOf(page));
        QStringList pressed;
        for (QAction* item : menuItems(walk.window().menuBar())) {
            if (item->shortcut().isEmpty() || !item->isEnabled())
                continue;
            ShortcutCatcher catcher(item);
            Walk::press(item->shortcut());
            QVERIFY2(catcher.caught == 1, qPrintable(item->text() + u' ' + item->shortcut().toString()));
            QCOMPARE(QApplication::focusWidget(), page);
            pressed.append(item->shortcut().toString());
        }
        // The editing keys are among them, and the page ran none of its own bindings.
        for (const QString& key : {QStringLiteral("Ctrl+K"), QStringLiteral("Ctrl+B"), QStringLiteral("Ctrl+Z"),
                                   QStringLiteral("Ctrl+X"), QStringLiteral("Ctrl+V"), QStringLiteral("Ctrl+A")})
            QVERIFY2(pressed.contains(key), qPrintable(key));
        QCOMPARE(walk.editorText().trimmed(), QStringLiteral("Alpha beta gamma"));
    }

    void escapeInTheSidebarSearchFieldEndsTheSearch()
    {
        WordSelected sheet;
        Walk walk;
        QVERIFY(sheet.open(walk));
        SidebarColumn* sidebar = walk.window().sidebarColumn();
        Walk::click(sidebar->searchButton());
        QLineEdit* field = sidebar->searchField();
        QTRY_COMPARE(QApplication::focusWidget(), field);
        Walk::type(QStringLiteral("gamma"));
        QTRY_COMPARE(walk.window().content().searchText(), QStringLiteral("gamma"));
        Walk::press(QKeySequence(Qt::Key_Escape));
        QCOMPARE(field->text(), QString());
        QTRY_COMPARE(walk.window().content().searchText(), QString());
        QCOMPARE(QApplication::focusWidget(), field);
    }

    void theKeysLeaveTheEditorForBothListsAndReturnOpensTheChosenSheet_data()
    {
        QTest::addColumn<QKeySequence>("leave");
        QTest::addColumn<QKeySequence>("step");
        QTest::addColumn<bool>("sidebarFirst");
        QTest::newRow("forward") << QKeySequence(Qt::CTRL | Qt::Key_Tab) << QKeySequence(Qt::Key_Tab) << true;
        QTest::newRow("backward") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)
                                  << QKeySequence(Qt::SHIFT | Qt::Key_Backtab) << false;
    }

    void theKeysLeaveTheEditorForBothListsAndReturnOpensTheChosenSheet()
    {
        QFETCH(QKeySequence, leave);
        QFETCH(QKeySequence, step);
        QFETCH(bool, sidebarFirst);
        {
            WalkLibrary library;
            const ProjectPtr novel = library.addProject(QStringLiteral("Novel"));
            library.addSheet(novel, QStringLiteral("One"), QStringLiteral("<ul><li><p>Alpha</p></li><li><p>Beta</p></li></ul>"));
            library.addSheet(novel, QStringLiteral("Two"), QStringLiteral("<p>Delta</p>"));
        }
        Walk walk;
        walk.clickSidebarRow(QStringLiteral("Novel"));
        walk.clickListRow(QStringLiteral("One"));
        EditorView* editor = walk.readyEditor();
        QVERIFY(editor);
        walk.clickIntoEditor();
        Walk::press(QKeySequence(Qt::CTRL | Qt::Key_End));
        TiptapWebView* page = editor->webView();

        // In a list Tab is the page's: the item goes in a level, the keys stay.
        Walk::press(QKeySequence(Qt::Key_Tab));
        QTRY_COMPARE(evaluate(page->page(), QStringLiteral("document.querySelectorAll('li li').length")).toInt(), 1);
        QVERIFY(page->isAncestorOf(QApplication::focusWidget()));
        // Ctrl+Tab (with Shift, backwards) leaves it wherever the caret is.
        Walk::press(leave);
        QVERIFY(QApplication::focusWidget());
        QVERIFY(!page->isAncestorOf(QApplication::focusWidget()));

        QWidget* sidebarList = walk.window().sidebarColumn()->list();
        QWidget* binderList = walk.listView();
        QVERIFY(pressUntilFocused(sidebarFirst ? sidebarList : binderList, step));
        QVERIFY(pressUntilFocused(sidebarFirst ? binderList : sidebarList, step));
        QVERIFY(pressUntilFocused(binderList, QKeySequence(Qt::Key_Tab)));

        // An arrow opens the next sheet and leaves the keys in the list;
        // Return hands them to the sheet.
        Walk::press(QKeySequence(Qt::Key_Down));
        QTRY_COMPARE(walk.editorText().trimmed(), QStringLiteral("Delta"));
        Walk::press(QKeySequence(Qt::Key_Return));
        QVERIFY(page->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(waitForEditorFocus(page->page(), 20000));
        Walk::type(QStringLiteral("X"));
        // The sheet's blocks: no paragraph made by a Return the page heard.
        const QString blocks = QStringLiteral(
            "Array.from(document.querySelectorAll('.ProseMirror > *'), (block) => block.textContent).join('|')");
        QTRY_COMPARE(evaluate(page->page(), blocks).toString(), QStringLiteral("XDelta"));
    }

    void tabGoesRoundTheWindowInTheOrderOnScreen_data()
    {
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("Tab") << true
                             << QStringList{u"page"_s, u"inspector"_s, u"sidebar"_s, u"list"_s, u"toolbar"_s, u"page"_s};
        QTest::newRow("Shift+Tab") << false
                                   << QStringList{u"page"_s, u"toolbar"_s, u"list"_s, u"sidebar"_s, u"inspector"_s, u"page"_s};
    }

    // With a second sheet opened in the editor already on screen.
    void tabGoesRoundTheWindowInTheOrderOnScreen()
    {
        QFETCH(bool, forward);
        QFETCH(QStringList, parts);
        UserDefaults::standard().setValue(QStringLiteral("show_inspector"), true);
        const auto inspector = qScopeGuard([] { UserDefaults::standard().setValue(QStringLiteral("show_inspector"), false); });
        WordSelected sheets;
        Walk walk;
        QVERIFY(sheets.open(walk));
        walk.clickListRow(QStringLiteral("Two"));
        QTRY_COMPARE(walk.editorText().trimmed(), QStringLiteral("Delta"));
        QVERIFY(walk.readyEditor());
        // The click hands the keys to the page once the sheet is shown; on a
        // loaded machine that comes after the text does.
        QTRY_COMPARE_WITH_TIMEOUT(partWithTheKeys(), u"page"_s, 20000);

        // Tab, or Ctrl+Tab where Tab is kept for writing (the page, a text box).
        QStringList visited{partWithTheKeys()};
        const qsizetype widgets = walk.window().findChildren<QWidget*>().size();
        for (qsizetype pressed = 0; pressed < widgets && (visited.size() == 1 || visited.last() != u"page"); ++pressed) {
            QWidget* focused = QApplication::focusWidget();
            const bool keepsTab = qobject_cast<QPlainTextEdit*>(focused) || partWithTheKeys() == u"page";
            const QKeyCombination tab = forward ? QKeyCombination(Qt::Key_Tab) : QKeyCombination(Qt::SHIFT | Qt::Key_Backtab);
            Walk::press(QKeySequence(keepsTab ? QKeyCombination(tab.keyboardModifiers() | Qt::ControlModifier, tab.key()) : tab));
            if (partWithTheKeys() != visited.last())
                visited.append(partWithTheKeys());
        }
        QCOMPARE(visited.join(u" > "), parts.join(u" > "));
    }
};

QTEST_MAIN(WritersKeysTest)
#include "WritersKeysTest.moc"
