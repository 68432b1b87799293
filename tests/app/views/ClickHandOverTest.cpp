// The keys typed right after a click that gives the editor page the keyboard
// land where the click meant them: after a heading of the outline or an
// annotation the page's caret moves to, after a sheet's row in the page of
// that sheet, whatever key follows the text. The clicks and keys come from
// the X server as a writer's hands make them (XTest on a private display),
// at once, so that the page's own road for keys races the application's
// scripts as it does on a desk. The binder's keys move the highlighted row
// and its menu acts on it; a row selected by a command shows in the list.
#include "AutoNaming.h"
#include "BinderItemModels.h"
#include "ContentListColumn.h"
#include "ContentView.h"
#include "DetailColumn.h"
#include "EditorPageProbe.h"
#include "EditorView.h"
#include "EventLoopWait.h"
#include "InspectorRowButton.h"
#include "MainWindow.h"
#include "SheetRef.h"
#include "TagEditorSheet.h"
#include "TiptapWebView.h"
#include "UserDefaults.h"
#include "VirtualDisplay.h"
#include "WritersWalk.h"
#include "XTestInput.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString displayProblem;

// Automatic naming off for the rest of the scope: the test finds its sheets
// by the titles it gave them.
auto withoutAutomaticNaming()
{
    UserDefaults::standard().setValue(QString::fromLatin1(DocumentActions::autoNameSheetsKey), false);
    return qScopeGuard(
        [] { UserDefaults::standard().setValue(QString::fromLatin1(DocumentActions::autoNameSheetsKey), true); });
}

// The inspector open on `tab` for the rest of the scope.
auto inspectorOn(const QString& tab)
{
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setValue(u"show_inspector"_s, true);
    defaults.setValue(u"inspector_tab"_s, tab);
    return qScopeGuard([] { UserDefaults::standard().setValue(u"show_inspector"_s, false); });
}

// Paragraphs enough to put what follows them out of the page's view.
QString filler(int paragraphs, const QString& name)
{
    QString html;
    for (int i = 0; i < paragraphs; ++i)
        html += u"<p>Paragraph %1 of the %2 part.</p>"_s.arg(i).arg(name);
    return html;
}

// The inspector's row on screen whose name `matches`; null while none shows.
InspectorRowButton* inspectorRow(MainWindow& window, const std::function<bool(const QString&)>& matches)
{
    for (InspectorRowButton* row : window.findChildren<InspectorRowButton*>()) {
        if (row->isVisible() && matches(row->accessibleName()))
            return row;
    }
    return nullptr;
}

QWebEnginePage* page(Walk& walk)
{
    EditorView* editor = walk.window().detail().editorView();
    return editor ? editor->webView()->page() : nullptr;
}

// The texts of the page's headings, top to bottom.
QStringList headings(Walk& walk)
{
    return evaluate(page(walk), u"[...document.querySelectorAll('.ProseMirror h2')].map((h) => h.textContent)"_s)
        .toStringList();
}

// The title on show in a tags sheet: its labels' texts.
QStringList tagSheetTexts(TagEditorSheet* sheet)
{
    QStringList texts;
    for (QLabel* label : sheet->findChildren<QLabel*>())
        texts.append(label->text());
    return texts;
}

// Whether `widget` is the editor's web view or within it (its page's widget).
bool inView(const QWidget* view, const QWidget* widget)
{
    return widget && (widget == view || view->isAncestorOf(widget));
}

// Every widget the keyboard goes to while this lives, in turn.
class KeyboardTrail {
public:
    KeyboardTrail()
    {
        QObject::connect(qApp, &QApplication::focusChanged, &m_context, [this](QWidget*, QWidget* now) {
            if (now)
                m_went.append(now);
        });
    }
    // Whether the keyboard, once out of `view`, went back into it.
    bool cameBackInto(const QWidget* view) const
    {
        const auto out = std::find_if(m_went.cbegin(), m_went.cend(),
                                      [view](const QPointer<QWidget>& widget) { return !inView(view, widget); });
        return std::any_of(out, m_went.cend(), [view](const QPointer<QWidget>& widget) { return inView(view, widget); });
    }

private:
    QObject m_context;
    QList<QPointer<QWidget>> m_went;
};

// Ctrl+N, and the new sheet highlighted in `column` shows in the editor: its
// page's delayed focus is on its way from then on.
bool newSheetShown(Walk& walk, ContentListColumn& column)
{
    const QSet<QUuid> before = column.selectedSheetIDs();
    Walk::press(QKeySequence(Qt::CTRL | Qt::Key_N));
    return EventLoopWait::until(
        [&] {
            const QSet<QUuid> now = column.selectedSheetIDs();
            EditorView* editor = walk.window().detail().editorView();
            return now.size() == 1 && now != before && editor && now.contains(editor->pane().sheet()->id());
        },
        10000);
}

// Runs the events until the delayed focus of a page that showed its sheet
// before this call is past: a timer of the same delay started now comes
// after it.
bool delayedFocusPassed()
{
    bool passed = false;
    QObject context;
    QTimer::singleShot(TiptapWebView::focusDelay, Qt::PreciseTimer, &context, [&] { passed = true; });
    return EventLoopWait::until([&] { return passed; }, 10000);
}

}  // namespace

class ClickHandOverTest : public QObject {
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
        const QString xtest = XTestInput::problem();
        TW_REQUIRE_VIRTUAL_DISPLAY(xtest);
    }

    // A click on a heading of the outline, and a letter typed at once: the
    // letter starts the heading clicked, never the one the caret was in.
    // Round after round, from one heading to the other.
    void aLetterTypedRightAfterAnOutlineClickStartsTheHeading()
    {
        const auto naming = withoutAutomaticNaming();
        {
            WalkLibrary library;
            library.addSheet(library.addProject(u"Novel"_s), u"Long"_s,
                             filler(60, u"first"_s) + u"<h2>North</h2>"_s + filler(60, u"middle"_s) + u"<h2>South</h2>"_s
                                 + filler(60, u"last"_s));
        }
        const auto inspector = inspectorOn(u"outline"_s);
        Walk walk;
        walk.clickSidebarRow(u"Novel"_s);
        walk.clickListRow(u"Long"_s);
        QVERIFY(walk.readyEditor());

        constexpr int rounds = 30;
        QString expectedNorth = u"North"_s;
        QString expectedSouth = u"South"_s;
        for (int round = 0; round < rounds; ++round) {
            const bool north = round % 2 == 0;
            QString& expected = north ? expectedNorth : expectedSouth;
            const QString current = expected;
            // The outline shows the headings as they are now.
            InspectorRowButton* row = nullptr;
            QVERIFY2(EventLoopWait::until(
                         [&] {
                             row = inspectorRow(walk.window(), [&](const QString& name) { return name == current; });
                             return row != nullptr;
                         },
                         10000),
                     qPrintable(u"no outline row shows %1"_s.arg(current)));
            XTestInput::click(row);
            XTestInput::type(u"q"_s);
            expected.prepend(u'q');
            const bool arrived = EventLoopWait::until(
                [&] { return walk.editorText().count(u'q') == round + 1; }, 10000);
            QVERIFY2(arrived, qPrintable(u"round %1: the letter never reached the page"_s.arg(round)));
            const QStringList now = headings(walk);
            QVERIFY2(now == QStringList({expectedNorth, expectedSouth}),
                     qPrintable(u"round %1, a click on %2: the headings read %3"_s.arg(round)
                                    .arg(north ? u"North"_s : u"South"_s, now.join(u" / "))));
            // The heading the letter went into shows.
            const SelectionOnScreen shown = selectionOnScreenOf(page(walk));
            QVERIFY2(shown.inView(), qPrintable(u"round %1: the caret is out of view: %2"_s.arg(round).arg(shown.described())));
        }
    }

    // In an outline longer than its column, scrolled down, a click on a
    // heading and a letter typed into it: the outline shows the heading as
    // it now reads, and the row under the pointer, the one lit, is still the
    // heading jumped to.
    void theOutlineLightsTheHeadingJumpedToAfterTyping()
    {
        const auto naming = withoutAutomaticNaming();
        constexpr int count = 40;
        {
            WalkLibrary library;
            QString html;
            for (int heading = 1; heading <= count; ++heading)
                html += u"<h2>Part %1</h2>"_s.arg(heading) + filler(3, u"part %1"_s.arg(heading));
            library.addSheet(library.addProject(u"Novel"_s), u"Parts"_s, html);
        }
        const auto inspector = inspectorOn(u"outline"_s);
        Walk walk;
        walk.clickSidebarRow(u"Novel"_s);
        walk.clickListRow(u"Parts"_s);
        QVERIFY(walk.readyEditor());

        const QString last = u"Part %1"_s.arg(count);
        InspectorRowButton* row = nullptr;
        QVERIFY2(EventLoopWait::until(
                     [&] { return (row = inspectorRow(walk.window(), [&](const QString& name) { return name == last; })); },
                     10000),
                 "the outline never showed its last heading");
        QAbstractScrollArea* scroll = nullptr;
        for (QWidget* up = row->parentWidget(); up && !scroll; up = up->parentWidget())
            scroll = qobject_cast<QAbstractScrollArea*>(up);
        QVERIFY(scroll);
        QVERIFY2(scroll->verticalScrollBar()->maximum() > 0, "the outline fits its column");
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QVERIFY(EventLoopWait::until([&] { return row->visibleRegion().boundingRect().height() == row->height(); }, 5000));
        XTestInput::click(row);
        XTestInput::type(u"q"_s);
        const QString typed = u"q"_s + last;
        InspectorRowButton* now = nullptr;
        QVERIFY2(EventLoopWait::until(
                     [&] { return (now = inspectorRow(walk.window(), [&](const QString& name) { return name == typed; })); },
                     10000),
                 "the outline never showed the heading as typed");
        const auto lit = [&] {
            QStringList names;
            for (InspectorRowButton* candidate : walk.window().findChildren<InspectorRowButton*>())
                if (candidate->isVisible() && candidate->underMouse())
                    names.append(candidate->accessibleName());
            return names;
        };
        QVERIFY2(EventLoopWait::until([&] { return lit() == QStringList{typed}; }, 5000),
                 qPrintable(u"the outline lights %1"_s.arg(lit().join(u", "_s))));
    }

    // A click on an annotation selects its passage, and a word typed at once
    // replaces it, for each annotation of a long sheet in turn.
    void aWordTypedRightAfterAnAnnotationClickReplacesThePassage()
    {
        const auto naming = withoutAutomaticNaming();
        const QStringList names{u"alder"_s, u"birch"_s, u"cedar"_s, u"larch"_s, u"maple"_s, u"rowan"_s, u"holly"_s, u"hazel"_s};
        {
            WalkLibrary library;
            QString html;
            for (const QString& name : names) {
                html += filler(30, name);
                html += u"<p>Before <span data-annotation=\"Note on %1\">the %1 passage</span> after.</p>"_s.arg(name);
            }
            library.addSheet(library.addProject(u"Novel"_s), u"Long"_s, html);
        }
        const auto inspector = inspectorOn(u"annotations"_s);
        Walk walk;
        walk.clickSidebarRow(u"Novel"_s);
        walk.clickListRow(u"Long"_s);
        QVERIFY(walk.readyEditor());

        // From the last to the first, so that each word has a long way to go.
        for (qsizetype index = names.size() - 1; index >= 0; --index) {
            const QString passage = u"the %1 passage"_s.arg(names.at(index));
            InspectorRowButton* row = nullptr;
            QVERIFY2(EventLoopWait::until(
                         [&] {
                             row = inspectorRow(walk.window(), [&](const QString& name) { return name == passage; });
                             return row != nullptr;
                         },
                         10000),
                     qPrintable(u"no annotation row shows %1"_s.arg(passage)));
            XTestInput::click(row);
            const QString word = u"new %1"_s.arg(names.at(index));
            XTestInput::type(word);
            const QString wanted = u"Before %1 after."_s.arg(word);
            QVERIFY2(EventLoopWait::until([&] { return walk.editorText().count(word) == 1; }, 10000),
                     qPrintable(u"%1 never reached the page: %2"_s.arg(word, walk.editorText().right(300))));
            QVERIFY2(walk.editorText().contains(wanted),
                     qPrintable(u"%1 went elsewhere: the page begins %2"_s.arg(word, walk.editorText().left(80))));
            // The passage the word went into shows.
            const SelectionOnScreen shown = selectionOnScreenOf(page(walk));
            QVERIFY2(shown.inView(), qPrintable(u"%1: the caret is out of view: %2"_s.arg(word, shown.described())));
        }
    }

    // A click on a sheet's row, a word, and at once a key that writes
    // nothing: the word and the key reach the page of that sheet in the
    // order typed, and so do the keys after them.
    void aWordAndAMoveTypedRightAfterARowClickReachThePage_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::newRow("left arrow") << int(Qt::Key_Left) << int(Qt::NoModifier) << u"HyQ1Delta"_s;
        QTest::newRow("ctrl+end") << int(Qt::Key_End) << int(Qt::ControlModifier) << u"Hy1DeltaQ"_s;
        QTest::newRow("backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << u"HyQDelta"_s;
    }

    void aWordAndAMoveTypedRightAfterARowClickReachThePage()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        const auto naming = withoutAutomaticNaming();
        {
            WalkLibrary library;
            const ProjectPtr novel = library.addProject(u"Novel"_s);
            library.addSheet(novel, u"One"_s, u"<p>Alpha</p>"_s);
            library.addSheet(novel, u"Two"_s, u"<p>Delta</p>"_s);
        }
        Walk walk;
        walk.clickSidebarRow(u"Novel"_s);
        walk.clickListRow(u"One"_s);
        QVERIFY(walk.readyEditor());

        QAbstractItemView* list = walk.listView();
        const QRect row = list->visualRect(walk.listRow(u"Two"_s));
        XTestInput::click(list->viewport(), row.center());
        // Typed as soon as the sheet shows, before its page takes the keys.
        QVERIFY(EventLoopWait::until(
            [&] {
                EditorView* editor = walk.window().detail().editorView();
                return editor && editor->pane().sheet()->title() == u"Two"_s;
            },
            10000));
        XTestInput::type(u" Hy1"_s);
        XTestInput::press(key, Qt::KeyboardModifiers(modifiers));
        XTestInput::type(u"Q"_s);
        QVERIFY2(EventLoopWait::until([&] { return walk.editorText().trimmed() == text; }, 10000),
                 qPrintable(u"the page holds \"%1\""_s.arg(walk.editorText().trimmed())));
        // The page has the keyboard, not the list: the next word goes there too.
        XTestInput::type(u"z"_s);
        QVERIFY2(EventLoopWait::until([&] { return walk.editorText().count(u'z') == 1; }, 5000),
                 qPrintable(u"the page holds \"%1\""_s.arg(walk.editorText().trimmed())));
    }

    // A key that takes the keyboard out of the page, pressed at once after
    // Ctrl+N made a sheet: through the page (Shift+Tab, which the page hands
    // back on its own time) or past it (Ctrl+Shift+Tab). The keyboard stays
    // where the key took it when the new sheet's page would take it.
    void aKeyOutOfANewSheetsPageLeavesTheKeyboardOut_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::newRow("shift+tab") << int(Qt::ShiftModifier);
        QTest::newRow("ctrl+shift+tab") << int(Qt::ControlModifier | Qt::ShiftModifier);
    }

    void aKeyOutOfANewSheetsPageLeavesTheKeyboardOut()
    {
        QFETCH(int, modifiers);
        const auto naming = withoutAutomaticNaming();
        {
            WalkLibrary library;
            library.addSheet(library.addProject(u"Novel"_s), u"Alpha"_s, u"<p>First.</p>"_s);
        }
        Walk walk;
        walk.clickSidebarRow(u"Novel"_s);
        walk.clickListRow(u"Alpha"_s);
        QVERIFY(walk.readyEditor());
        ContentListColumn& column = *walk.window().findChild<ContentListColumn*>();
        QVERIFY(newSheetShown(walk, column));
        TiptapWebView* view = walk.window().detail().editorView()->webView();
        QVERIFY(inView(view, QApplication::focusWidget()));
        const KeyboardTrail trail;

        XTestInput::press(Qt::Key_Tab, Qt::KeyboardModifiers(modifiers));
        QVERIFY2(EventLoopWait::until([&] { return !inView(view, QApplication::focusWidget()); }, 10000),
                 "the key left the keyboard in the page");
        QWidget* const out = QApplication::focusWidget();
        QVERIFY(delayedFocusPassed());
        QVERIFY2(!trail.cameBackInto(view), "the keyboard went back into the page");
        QCOMPARE(QApplication::focusWidget(), out);
    }

    // With the keys in the list, ↑ moves the highlight (and the editor with
    // it) from the row a command highlighted to the row above, and the Edit
    // Tags of the menu its key opens (the Menu key, or Shift+F10) names that
    // row.
    void upThenTheMenuKeyActOnTheHighlightedRow_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::newRow("shift+f10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }

    void upThenTheMenuKeyActOnTheHighlightedRow()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        const auto naming = withoutAutomaticNaming();
        {
            WalkLibrary library;
            const ProjectPtr novel = library.addProject(u"Novel"_s);
            library.addSheet(novel, u"Alpha"_s, u"<p>First.</p>"_s);
            library.addSheet(novel, u"Beta"_s, u"<p>Second.</p>"_s);
            library.addSheet(novel, u"Gamma"_s, u"<p>Third.</p>"_s);
        }
        Walk walk;
        walk.clickSidebarRow(u"Novel"_s);
        walk.clickListRow(u"Gamma"_s);
        QVERIFY(walk.readyEditor());
        // A new sheet, highlighted by the command that made it, not by a click.
        ContentListColumn& column = *walk.window().findChild<ContentListColumn*>();
        const QSet<QUuid> gamma = column.selectedSheetIDs();
        QVERIFY(newSheetShown(walk, column));
        TiptapWebView* view = walk.window().detail().editorView()->webView();
        QVERIFY(inView(view, QApplication::focusWidget()));
        const KeyboardTrail trail;

        // Back to the list with Shift+Tab at once, as a writer who made the
        // sheet and means to file it. The page hands a Shift+Tab it does not
        // take back to the window on its own time; each press goes once the
        // one before has moved the keyboard, which, once out of the page,
        // stays where the writer's keys take it.
        QAbstractItemView* list = walk.listView();
        XTestInput::press(Qt::Key_Tab, Qt::ShiftModifier);
        QVERIFY2(EventLoopWait::until([&] { return !inView(view, QApplication::focusWidget()); }, 10000),
                 "Shift+Tab left the keyboard in the page");
        QVERIFY(delayedFocusPassed());
        QVERIFY2(!trail.cameBackInto(view), "the keyboard went back into the page after Shift+Tab took it out");
        for (int pressed = 0; QApplication::focusWidget() != list; ++pressed) {
            QVERIFY2(pressed < 40, "Shift+Tab never reached the list");
            QWidget* const before = QApplication::focusWidget();
            XTestInput::press(Qt::Key_Tab, Qt::ShiftModifier);
            QVERIFY2(EventLoopWait::until([&] { return QApplication::focusWidget() != before; }, 10000),
                     qPrintable(u"Shift+Tab left the keyboard in %1"_s.arg(
                         before ? QString::fromLatin1(before->metaObject()->className()) : u"nothing"_s)));
        }
        XTestInput::press(Qt::Key_Up);
        QTRY_COMPARE(column.selectedSheetIDs(), gamma);
        QTRY_VERIFY(walk.window().detail().editorView()
                    && gamma.contains(walk.window().detail().editorView()->pane().sheet()->id()));

        // The menu opened by its key: Tags, then Edit Tags…; the tags sheet
        // it opens runs its own event loop, and is read and closed from it.
        bool tagsClicked = false;
        bool chosen = false;
        QStringList texts;
        QTimer pick;
        connect(&pick, &QTimer::timeout, &pick, [&] {
            if (auto* sheet = WritersWalk::shown<TagEditorSheet>(0)) {
                texts = tagSheetTexts(sheet);
                pick.stop();
                sheet->reject();
                return;
            }
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* action : menu->actions()) {
                // Clicked once: on a busy machine the submenu shows some turns
                // after the click, and a second click then closed it again.
                if (action->text() == u"Tags"_s && action->menu() && !tagsClicked) {
                    tagsClicked = true;
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                    return;
                }
                if (action->text() == u"Edit Tags…"_s && !chosen) {
                    chosen = true;
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                    return;
                }
            }
        });
        pick.start(50);
        XTestInput::press(key, Qt::KeyboardModifiers(modifiers));
        QVERIFY2(EventLoopWait::until([&] { return !texts.isEmpty(); }, 10000), "no tags sheet opened");
        QVERIFY(chosen);
        QVERIFY2(texts.contains(u"Gamma"_s), qPrintable(texts.join(u" | ")));
    }
};

QTEST_MAIN(ClickHandOverTest)
#include "ClickHandOverTest.moc"
