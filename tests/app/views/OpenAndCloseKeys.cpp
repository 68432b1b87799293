/*
 * Drives the real main window with synthetic X input to find out where keys land when they are
 * typed before a sheet, menu or box has finished opening or closing. Each walk first stores a
 * small project, then opens the window on it, brings it to a known state and queues its gestures
 * in Steps, whose timer keeps giving them while menus and dialogs run their own event loops.
 * typeBehind() types numbered marker words and compares the saved sheets with the words expected
 * in each; arrowBehindEscape() presses one arrow and compares the highlighted sheet.
 * startDisplay() has to run before the application object exists, and prepareDefaults() before a
 * window is made.
 */
#include "OpenAndCloseKeys.h"

#include "AnnotationSheet.h"
#include "CardGridView.h"
#include "ContentView.h"
#include "DetailColumn.h"
#include "EditorView.h"
#include "EventLoopWait.h"
#include "ExportFormat.h"
#include "ExportSheet.h"
#include "IndexCardsView.h"
#include "LinkSheet.h"
#include "MainWindow.h"
#include "ProjectDoc.h"
#include "QuickSteps.h"
#include "SheetRef.h"
#include "TagEditorSheet.h"
#include "TipCentre.h"
#include "TiptapWebView.h"
#include "Tips.h"
#include "TypedAsTheMenuReads.h"
#include "TypedMarkers.h"
#include "UserDefaults.h"
#include "VirtualDisplay.h"
#include "WritersWalk.h"
#include "XTestInput.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QWebEnginePage>

#include <functional>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace OpenAndCloseKeys {

namespace {

using QuickSteps::pause;
using QuickSteps::shownTitle;
using TypedMarkers::bodyOf;
using Files = TypedMarkers::FilesByTitle;

// Input the test gives step by step from a timer, each step once its
// condition holds: the menus and boxes on the way run event loops of their
// own, inside which the test's own code would not go on.
class Steps final {
public:
    using Condition = std::function<bool()>;
    using Action = std::function<void()>;

    // The connection captures this, so the object must stay where it was made; the timer is a
    // member and takes the connection with it when it goes.
    Steps()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { next(); });
    }
    // Steps are given in the order they were added. Condition and action run later, from the
    // timer, so what they capture by reference must outlive this object.
    void add(QString what, Condition condition, Action action)
    {
        m_steps.push_back({std::move(what), std::move(condition), std::move(action)});
    }
    // Run right before the last step, the gesture the keys are typed behind.
    void beforeLast(Action action) { m_beforeLast = std::move(action); }
    // Looks every 20 ms, and gives at most one step per look, so the input of one step can take
    // effect before the next condition is asked.
    void start() { m_timer.start(20); }
    // True from the moment the last action begins, as the index moves on before the action runs.
    bool done() const { return m_next == m_steps.size(); }
    // The step that has not come about yet.
    QString waitingFor() const { return done() ? u"nothing"_s : m_steps[m_next].what; }

private:
    struct Step {
        QString what;
        Condition condition;
        Action action;
    };
    void next()
    {
        if (done()) {
            m_timer.stop();
            return;
        }
        Step& step = m_steps[m_next];
        // Not yet: the index stays, and the same step is asked again at the next tick.
        if (!step.condition())
            return;
        // The index moves on before the action, so a tick arriving during the action could not
        // give the step twice. With three steps it goes 1, 2, 3, and at 3 the beforeLast action
        // runs, once, ahead of the third gesture.
        if (++m_next == m_steps.size() && m_beforeLast)
            m_beforeLast();
        step.action();
    }

    std::vector<Step> m_steps;
    Action m_beforeLast;
    // Index of the first step not given yet; equal to the number of steps when all are done.
    size_t m_next = 0;
    QTimer m_timer;
};

// The visible widget of that type, if one shows.
template <typename Widget>
Widget* showing()
{
    // Each window is tried itself before its children, as the type looked for may be a dialog of
    // its own or a widget inside one. Hidden ones are passed over, since a closed dialog can still
    // exist.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* itself = qobject_cast<Widget*>(top); itself && itself->isVisible())
            return itself;
        for (Widget* inside : top->findChildren<Widget*>())
            if (inside->isVisible())
                return inside;
    }
    return nullptr;
}

// Whether the window of `widget` has the keyboard; asks for it the first
// time, as a desktop's window manager gives it to a window that comes up
// (the private display has none).
bool activeOnceAsked(QWidget* widget)
{
    // Made to be polled: the first call usually asks and answers false, and a later one answers
    // true once the window system has followed. The property on the widget remembers the asking,
    // so polls do not keep pulling the keyboard back. A null widget, as showing() gives when
    // nothing is up, counts as not active.
    if (!widget || !widget->isVisible())
        return false;
    if (!widget->isActiveWindow() && !widget->property("askedToActivate").toBool()) {
        widget->setProperty("askedToActivate", true);
        widget->activateWindow();
    }
    return widget->isActiveWindow();
}

// The topmost popup: with a submenu open this is the submenu, not the menu it came from.
QMenu* openMenu()
{
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu && menu->isVisible() ? menu : nullptr;
}

// Clicks the item of that text in the open menu, as a hand would; whether it
// was there.
bool clickMenuItem(QMenu* menu, const QString& text)
{
    // The text must match exactly, so an ampersand marking a mnemonic would count as part of it.
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            XTestInput::click(menu, menu->actionGeometry(action).center());
            return true;
        }
    }
    return false;
}

// Whether the board is laid out where it shows: a click at the middle of
// its second card reaches that card.
bool laidOut(IndexCardsView& board)
{
    // Reads the card at index 1, so callers must first know that the board has at least two.
    // childAt() gives the deepest visible child at a point in the window, so a widget lying over
    // the card, or a card still outside the window, makes this false.
    QWidget* viewport = board.grid()->viewport();
    const QPoint centre = board.grid()->cardRectInViewport(1).center().toPoint();
    return viewport->window()->childAt(viewport->mapTo(viewport->window(), centre)) == viewport;
}

// The item of the window's Edit menu of that text, as it stands now.
QAction* editMenuItem(Walk& walk, const QString& text)
{
    // text() returns a copy, so taking out the mnemonic's ampersand leaves the real menu alone:
    // "&Edit" is compared as "Edit".
    for (QAction* menu : walk.window().menuBar()->actions()) {
        if (menu->text().remove(u'&') != u"Edit"_s || !menu->menu())
            continue;
        for (QAction* item : menu->menu()->actions())
            if (item->text().remove(u'&') == text)
                return item;
    }
    return nullptr;
}

// The windows on screen, for a failure's message.
QString windowsShown()
{
    QStringList shown;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            shown.append(QString::fromLatin1(top->metaObject()->className()) + u" \""_s + top->windowTitle() + u'"');
    return shown.join(u", "_s);
}

// The renderer of the sheet's page (the one on screen, or the one set aside
// for the board) kept at work for `ms`, in tasks of 40 ms with the page's
// own work (keys, frames, scripts) between them, as a page at work on a long
// sheet is; 0 ends it.
void keepPageBusy(Walk& walk, int ms)
{
    // With neither editor there is no page to slow down, as on the road that starts on the project
    // alone, and the call does nothing.
    EditorView* editor = walk.window().detail().editorView();
    if (!editor)
        editor = walk.window().detail().setAsideEditor();
    if (!editor)
        return;
    // runJavaScript() returns at once and the work goes on in the renderer. Each spin blocks 40
    // ms, then queues the next while busyUntil lies ahead, so 3000 gives at most about 75 of them.
    // A call with 0 moves busyUntil to now: a chain already running stops after its current spin,
    // and the one started here spins once.
    editor->webView()->page()->runJavaScript(
        u"window.busyUntil = performance.now() + %1;"
        " const spin = () => { const end = performance.now() + 40; while (performance.now() < end) {}"
        "   if (performance.now() < window.busyUntil) setTimeout(spin, 0); };"
        " setTimeout(spin, 0);"_s.arg(ms));
}

// The menu closed with `closingKey` and `typeOn` typed right behind it, read
// as `read` says.
void closeMenuAndType(TypedAsTheMenuReads& reader, KeysRead read, int closingKey, const std::function<void()>& typeOn)
{
    // The reader is armed before the key is pressed, so it cannot miss the key. It is given the
    // typing to do, and nothing more is typed here.
    if (read == KeysRead::afterTheMenuHasGone) {
        reader.arm(closingKey, typeOn);
        XTestInput::press(closingKey);
        return;
    }
    // No wait between the two: what is typed may well be queued before the menu has handled its
    // closing key.
    XTestInput::press(closingKey);
    typeOn();
}

// Line breaks and runs of blanks become single spaces, so the result can be compared with a plain
// line of words.
QString plainText(const QString& html)
{
    return QTextDocumentFragment::fromHtml(html).toPlainText().simplified();
}


}  // namespace

// Returns the problem instead of checking it, as this runs before any test function;
// prepareProcess() is called in either case.
QString startDisplay()
{
    const QString problem = VirtualDisplay::start();
    WritersWalk::prepareProcess();
    return problem;
}

void prepareDefaults()
{
    // The export road accepts the dialog with Return and picks no format, then looks for a *.md
    // file, so Markdown has to be the format stored.
    UserDefaults::standard().setValue(u"export_last_format"_s, ExportFormats::rawValue(ExportFormat::markdown));
    // The tips the window shows once a project was opened would lie over
    // the list where the test clicks its rows: they are all read already.
    QVariantList retired;
    for (const Tip tip : Tips::all())
        retired.append(Tips::content(tip).id);
    UserDefaults::standard().setValue(TipCentre::retiredKey, retired);
}

// Brings the window to the road's starting point, gives the gesture with two words straight behind
// it, adds a third word a second later, then checks the saved text, the sheet shown and the Edit
// menu. A failed QVERIFY leaves this function only, not its caller.
void typeBehind(Road road, KeysRead read)
{
    // Held to the end of the function: the expected words are keyed by sheet title, so the titles
    // must stay as given.
    const auto naming = QuickSteps::withoutAutomaticNaming();
    {
        // The library object is gone before the Walk opens its window; the project is then looked
        // up again through the walk.
        WalkLibrary library;
        const ProjectPtr novel = library.addProject(u"Novel"_s);
        library.addSheet(novel, u"Alpha"_s, u"<p>First words here.</p>"_s);
        library.addSheet(novel, u"Beta"_s, u"<p>Second words here.</p>"_s);
        library.addSheet(novel, u"Gamma"_s, u"<p>Third words here.</p>"_s);
    }
    Walk walk;
    const ProjectPtr novel = QuickSteps::projectIn(walk, u"Novel"_s);
    ContentView& content = walk.window().content();
    // Relies on the order of Road: the roads that start on the board come first, up to this one. A
    // new road has to be placed on the right side of it.
    const bool onTheBoard = road <= Road::cardOpenedFromItsMenuWithReturn;

    // Where the writer starts: typing at the end of Alpha, or (for the
    // board before any editor) on the project alone.
    QMap<QString, QStringList> expected;
    // The first word must have reached the page before the gesture, so that only the words typed
    // behind the gesture are in question.
    if (road != Road::cardDoubleClickedBeforeAnyEditor) {
        QVERIFY(QuickSteps::startAtTheEndOf(walk, u"Novel"_s, u"Alpha"_s));
        XTestInput::type(u" al0q"_s);
        QVERIFY(EventLoopWait::until([&] { return walk.editorText().contains(u"al0q"_s); }, 10000));
        expected[u"Alpha"_s].append(u"al0q"_s);
    } else {
        walk.clickSidebarRow(u"Novel"_s);
    }

    // The board, Beta's card highlighted for the keys that open it.
    IndexCardsView* board = nullptr;
    // Uses board, which is null until the wait below has found it; only the roads on the board may
    // call this.
    const auto cardCentre = [&](int position) {
        return board->grid()->cardRectInViewport(position).center().toPoint();
    };
    if (onTheBoard) {
        XTestInput::press(Qt::Key_2, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY2(EventLoopWait::until(
                     [&] {
                         // The order matters: the card count is checked before laidOut() reads the
                         // second card. The queue must be idle as well, so that saving Alpha is
                         // over before the gesture.
                         board = qobject_cast<IndexCardsView*>(walk.window().detail().currentView());
                         return board && board->grid()->cards().size() == 3 && !content.flushQueue().isBusy()
                                && board->isAncestorOf(QApplication::focusWidget()) && laidOut(*board);
                     },
                     20000),
                 "the board never showed with the keyboard");
        // Ctrl+Down and Ctrl+O act on the highlighted card, so Beta must be the only one selected
        // before they are pressed.
        if (road == Road::cardOpenedWithCtrlDown || road == Road::cardOpenedWithCtrlO) {
            Walk::click(board->grid()->viewport(), cardCentre(1));
            QVERIFY(EventLoopWait::until(
                [&] { return content.selectedSheetIDs() == QSet<QUuid>{board->grid()->cards().at(1).id()}; },
                10000));
        }
    }

    // The gesture, and the words typed straight behind it.
    const QString sheet = onTheBoard ? u"Beta"_s : u"Alpha"_s;
    const QString prefix = onTheBoard ? u"bt"_s : u"al"_s;
    // On the page al0q is already typed, so the words behind the gesture start at al1q; on the
    // board they start at bt0q.
    const int first = onTheBoard ? 0 : 1;
    // To annotate it, al0q was selected; Right collapses a selection to its end, so the words
    // typed next do not replace it.
    const auto typeOn = [&] {
        if (road == Road::annotationBoxAnswered)
            XTestInput::press(Qt::Key_Right);
        // Where a sheet opens at its top, the words go before its text.
        XTestInput::type(onTheBoard ? u"bt0q bt1q "_s : u" al1q al2q"_s);
    };
    // Declared after everything their functions refer to, so both are destroyed before it.
    TypedAsTheMenuReads menuReader;
    Steps steps;
    switch (road) {
    case Road::cardDoubleClicked:
    case Road::cardDoubleClickedBeforeAnyEditor:
        // The wait above has already seen the board ready, so this condition holds at once. Being
        // the only step, it is also the last, and the page is made busy just before it.
        steps.add(u"the board"_s, [] { return true; }, [&] {
            XTestInput::doubleClick(board->grid()->viewport(), cardCentre(1));
            typeOn();
        });
        break;
    case Road::cardOpenedWithCtrlDown:
    case Road::cardOpenedWithCtrlO:
        steps.add(u"the board"_s, [] { return true; }, [&] {
            XTestInput::press(road == Road::cardOpenedWithCtrlO ? Qt::Key_O : Qt::Key_Down, Qt::ControlModifier);
            typeOn();
        });
        break;
    case Road::cardOpenedFromItsMenuWithReturn:
        steps.add(u"the board"_s, [] { return true; },
                  [&] { XTestInput::rightClick(board->grid()->viewport(), cardCentre(1)); });
        steps.add(u"the card's menu"_s, [] { return openMenu() != nullptr; }, [&] {
            // Down highlights the first item of a menu opened with the mouse, and Return then
            // triggers it.
            XTestInput::press(Qt::Key_Down);
            closeMenuAndType(menuReader, read, Qt::Key_Return, typeOn);
        });
        break;
    case Road::rowMenuDismissed:
        // The menu is Beta's while the writer is in Alpha: the right click must not move the page,
        // and the words are expected in Alpha.
        steps.add(u"the list"_s, [] { return true; }, [&] {
            QAbstractItemView* list = walk.listView();
            XTestInput::rightClick(list->viewport(), list->visualRect(walk.listRow(u"Beta"_s)).center());
        });
        steps.add(u"the row's menu"_s, [] { return openMenu() != nullptr; },
                  [&] { closeMenuAndType(menuReader, read, Qt::Key_Escape, typeOn); });
        break;
    case Road::linkBoxAnswered:
    case Road::linkBoxDismissed:
        steps.add(u"the page"_s, [] { return true; },
                  [] { XTestInput::press(Qt::Key_K, Qt::ControlModifier); });
        // For the dismissed box this is the last step, so the words follow Escape here. The
        // answered box has one more step after it.
        steps.add(u"the link box with the keyboard"_s, [] { return activeOnceAsked(showing<LinkSheet>()); }, [&] {
            if (road == Road::linkBoxDismissed) {
                XTestInput::press(Qt::Key_Escape);
                typeOn();
                return;
            }
            XTestInput::type(u"home"_s);
            XTestInput::press(Qt::Key_Tab);
            XTestInput::type(u"example.org"_s);
        });
        // The keys arrive through the X server after the action has returned, so Return waits
        // until the whole address stands in its field.
        if (road == Road::linkBoxAnswered)
            steps.add(u"the address in the link box"_s,
                      [] {
                          auto* url = showing<LinkSheet>() ? showing<LinkSheet>()->findChild<QLineEdit*>(u"url"_s)
                                                           : nullptr;
                          return url && url->text() == u"example.org"_s;
                      },
                      [&] {
                          XTestInput::press(Qt::Key_Return);
                          typeOn();
                      });
        break;
    case Road::annotationBoxAnswered:
        // Ctrl+Shift+Left extends the selection back from the caret by one word, which is al0q.
        steps.add(u"the page"_s, [] { return true; },
                  [] { XTestInput::press(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier); });
        steps.add(u"the last word selected"_s, [&] { return walk.editorSelection() == u"al0q"_s; },
                  [] { XTestInput::press(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier); });
        steps.add(u"the annotation box with the keyboard"_s,
                  [] { return activeOnceAsked(showing<AnnotationSheet>()); },
                  [] { XTestInput::type(u"a note"_s); });
        // A click on a disabled button does nothing, so the note must have arrived and enabled the
        // button first.
        steps.add(u"the note in the annotation box"_s,
                  [] {
                      auto* box = showing<AnnotationSheet>();
                      auto* add = box ? box->findChild<QPushButton*>() : nullptr;
                      for (QPushButton* button : box ? box->findChildren<QPushButton*>() : QList<QPushButton*>())
                          if (button->text() == u"Add"_s)
                              add = button;
                      return add && add->isEnabled();
                  },
                  [&] {
                      for (QPushButton* button : showing<AnnotationSheet>()->findChildren<QPushButton*>())
                          if (button->text() == u"Add"_s)
                              XTestInput::click(button);
                      typeOn();
                  });
        break;
    case Road::tagEditorClosed:
        steps.add(u"the list"_s, [] { return true; }, [&] {
            QAbstractItemView* list = walk.listView();
            XTestInput::rightClick(list->viewport(), list->visualRect(walk.listRow(u"Alpha"_s)).center());
        });
        // QVERIFY inside a lambda returns from the lambda only: the failure is recorded, and the
        // wait below still runs on.
        steps.add(u"the row's menu"_s, [] { return openMenu() != nullptr; },
                  [] { QVERIFY(clickMenuItem(openMenu(), u"Tags"_s)); });
        // Opening the submenu makes it the topmost popup, and its last item tells it from the
        // row's menu.
        steps.add(u"the Tags submenu"_s,
                  [] {
                      QMenu* menu = openMenu();
                      return menu && !menu->actions().isEmpty()
                             && menu->actions().constLast()->text() == u"Edit Tags…"_s;
                  },
                  [] { QVERIFY(clickMenuItem(openMenu(), u"Edit Tags…"_s)); });
        steps.add(u"the Tags editor with the keyboard"_s,
                  [] { return activeOnceAsked(showing<TagEditorSheet>()); }, [] {
                      XTestInput::type(u"draft"_s);
                      XTestInput::press(Qt::Key_Return);
                  });
        // Return must have added the tag before Escape closes the editor. Alpha was added to the
        // project first, so it is the first sheet.
        steps.add(u"the tag added"_s, [&] {
            const SheetPtr alpha = QuickSteps::projectIn(walk, u"Novel"_s)->allSheets().constFirst();
            return alpha->tags().contains(u"draft"_s);
        }, [&] {
            XTestInput::press(Qt::Key_Escape);
            typeOn();
        });
        break;
    case Road::savePanelAnswered:
        steps.add(u"the page"_s, [] { return true; },
                  [] { XTestInput::press(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier); });
        steps.add(u"the export dialog with the keyboard"_s, [] { return activeOnceAsked(showing<ExportSheet>()); },
                  [] { XTestInput::press(Qt::Key_Return); });
        // Return accepts the name and folder the panel offers; the end of the walk looks for the
        // file in Documents.
        steps.add(u"the save panel with the keyboard"_s, [] { return activeOnceAsked(showing<QFileDialog>()); },
                  [&] {
                      XTestInput::press(Qt::Key_Return);
                      typeOn();
                  });
        break;
    }
    // The page is at work as the keyboard comes back to it.
    const auto idle = qScopeGuard([&] { keepPageBusy(walk, 0); });
    // Three seconds of work, begun just before the last gesture, so the closing and the typing
    // fall within it. The guard above ends the work on each way out, a failed check included.
    steps.beforeLast([&] { keepPageBusy(walk, 3000); });
    steps.start();
    QVERIFY2(EventLoopWait::until([&] { return steps.done(); }, 20000),
             qPrintable(u"the walk waited in vain for %1; on screen: %2; the page reads: %3"_s.arg(
                 steps.waitingFor(), windowsShown(), walk.editorText().simplified().right(100))));
    // Two words from first on: al1q and al2q for Alpha, bt0q and bt1q for Beta.
    for (int word = first; word < first + 2; ++word)
        expected[sheet].append(prefix + QString::number(word) + u'q');

    // A word a moment later goes the same way.
    pause(1000);
    XTestInput::type(onTheBoard ? u"bt2q "_s : u" al3q"_s);
    expected[sheet].append(prefix + QString::number(first + 2) + u'q');

    QVERIFY(EventLoopWait::until([&] { return !content.flushQueue().isBusy() && !QApplication::activeModalWidget(); },
                                 20000));
    // Brings what the page holds into the project, whose sheets are read next.
    QVERIFY(walk.flushEditor());
    Files files;
    // The whole map must match, so a word that is lost, doubled or in another sheet fails, and so
    // does anything in the trash. Alpha's list ends as al0q, al1q, al2q, al3q; Beta's as bt0q,
    // bt1q, bt2q.
    const bool landed = EventLoopWait::until(
        [&] {
            files = TypedMarkers::filesByTitleOf(*novel);
            return files.tree == expected && files.trash.isEmpty();
        },
        10000);
    QWidget* const keyboard = QApplication::focusWidget();
    QVERIFY2(landed, qPrintable(u"wanted %1; found %2; shown: %3, reading %4; the keyboard in: %5"_s.arg(
                                    Files{expected, {}, {}}.describe(), files.describe(), shownTitle(walk),
                                    walk.editorText().simplified().left(100),
                                    keyboard ? QString::fromLatin1(keyboard->metaObject()->className())
                                             : u"nothing"_s)));
    // At the caret: before the text of a sheet opened at its top, after
    // the words typed before at the end of the other.
    QCOMPARE(shownTitle(walk), sheet);
    SheetPtr shown;
    for (const SheetPtr& candidate : novel->allSheets())
        if (candidate->title() == sheet)
            shown = candidate;
    QVERIFY(shown);
    const QString text = plainText(bodyOf(*shown, *novel));
    // Beta opens at its top, so its words, each ending in a space, stand before the sheet's own
    // text. The link's text goes in right at the caret after al0q, which gives al0qhome, and the
    // next word brings its own leading space.
    const QString wanted = onTheBoard ? u"bt0q bt1q bt2q Second words here."_s
                           : road == Road::linkBoxAnswered ? u"al0qhome al1q al2q al3q"_s
                                                          : u"al0q al1q al2q al3q"_s;
    QVERIFY2(text.contains(wanted), qPrintable(u"the sheet reads: "_s + text));
    // The page has the keys, and the Edit menu acts on it: its items
    // (and their keys, Ctrl+Z, Ctrl+V...) are not greyed.
    if (road >= Road::linkBoxAnswered) {
        // These are the roads from linkBoxAnswered on in the order of Road, which a new road has
        // to respect here too.
        QAction* selectAll = editMenuItem(walk, u"Select All"_s);
        QVERIFY(selectAll);
        QVERIFY2(selectAll->isEnabled(), "the Edit menu is greyed");
    }
    if (road == Road::savePanelAnswered)
        QVERIFY(!QDir(QDir(WritersWalk::home()).filePath(u"Documents"_s)).entryList({u"*.md"_s}).isEmpty());
}

// Opens the menu of Alpha, the first of three sheets, closes it with Escape and presses one arrow
// behind it. The highlight must move to Beta, and the keyboard must stay with the widget that had
// it.
void arrowBehindEscape(bool onTheBoard, KeysRead read)
{
    const auto naming = QuickSteps::withoutAutomaticNaming();
    {
        WalkLibrary library;
        const ProjectPtr novel = library.addProject(u"Novel"_s);
        library.addSheet(novel, u"Alpha"_s, u"<p>First words here.</p>"_s);
        library.addSheet(novel, u"Beta"_s, u"<p>Second words here.</p>"_s);
        library.addSheet(novel, u"Gamma"_s, u"<p>Third words here.</p>"_s);
    }
    Walk walk;
    ContentView& content = walk.window().content();
    walk.clickSidebarRow(u"Novel"_s);
    QWidget* menuOwner = nullptr;
    QPoint menuAt;
    if (onTheBoard) {
        XTestInput::press(Qt::Key_2, Qt::ControlModifier | Qt::AltModifier);
        IndexCardsView* board = nullptr;
        QVERIFY(EventLoopWait::until(
            [&] {
                board = qobject_cast<IndexCardsView*>(walk.window().detail().currentView());
                return board && board->grid()->cards().size() == 3 && laidOut(*board)
                       && board->isAncestorOf(QApplication::focusWidget());
            },
            20000));
        Walk::click(board->grid()->viewport(), board->grid()->cardRectInViewport(0).center().toPoint());
        // Where to right-click is kept apart from board and list, so the same two steps serve
        // both.
        menuOwner = board->grid()->viewport();
        menuAt = board->grid()->cardRectInViewport(0).center().toPoint();
    } else {
        walk.clickListRow(u"Alpha"_s);
        QVERIFY(walk.readyEditor());
        // Back in the list with the keys, which keep the keyboard there.
        QAbstractItemView* list = walk.listView();
        // Opening the sheet may have given the page the keyboard, so the list takes it back. Down
        // goes to Beta and Up returns to Alpha.
        list->setFocus(Qt::TabFocusReason);
        XTestInput::press(Qt::Key_Down);
        XTestInput::press(Qt::Key_Up);
        QVERIFY(EventLoopWait::until(
            [&] { return QApplication::focusWidget() == list && QuickSteps::shownTitle(walk) == u"Alpha"_s; },
            10000));
        menuOwner = list->viewport();
        menuAt = list->visualRect(walk.listRow(u"Alpha"_s)).center();
    }
    // Looks the sheet up afresh at each call; a title that is not found gives an empty set.
    const auto idOf = [&](const QString& title) {
        for (const SheetPtr& sheet : QuickSteps::projectIn(walk, u"Novel"_s)->allSheets())
            if (sheet->title() == title)
                return QSet<QUuid>{sheet->id()};
        return QSet<QUuid>();
    };
    // Alpha must be highlighted before the menu opens, or finding Beta at the end would prove
    // nothing.
    QVERIFY(EventLoopWait::until([&] { return content.selectedSheetIDs() == idOf(u"Alpha"_s); }, 10000));
    QWidget* const keyboard = QApplication::focusWidget();

    TypedAsTheMenuReads menuReader;
    Steps steps;
    steps.add(u"the walk"_s, [] { return true; }, [&] { XTestInput::rightClick(menuOwner, menuAt); });
    // Right leads to the next card and Down to the next row. The lambda takes onTheBoard by value,
    // as the reader may run it later.
    steps.add(u"the menu"_s, [] { return openMenu() != nullptr; }, [&] {
        closeMenuAndType(menuReader, read, Qt::Key_Escape,
                         [onTheBoard] { XTestInput::press(onTheBoard ? Qt::Key_Right : Qt::Key_Down); });
    });
    steps.start();
    QVERIFY2(EventLoopWait::until([&] { return steps.done(); }, 20000),
             qPrintable(u"the walk waited in vain for "_s + steps.waitingFor()));
    // An arrow lost with the menu would leave Alpha highlighted, and one read twice would go on to
    // Gamma.
    QVERIFY2(EventLoopWait::until([&] { return content.selectedSheetIDs() == idOf(u"Beta"_s); }, 10000),
             qPrintable(u"highlighted: %1"_s.arg(QuickSteps::highlightedTitles(walk).join(u", "_s))));
    QCOMPARE(QApplication::focusWidget(), keyboard);
}

}  // namespace OpenAndCloseKeys
