/*
 * Drives the whole application in a test as a writer would, with clicks, keys, menus and drags. A
 * process-wide temporary home holds the library, which is filled through the project store before
 * a walk starts the program on it. Input is mostly run from a short event loop, so the program
 * meets it in its usual order, while menus and dialogs that block in loops of their own are
 * answered by timers started beforehand. Rows are found by their shown text, and the editor is
 * reached through scripts in its web page. A failed step mostly warns and goes on, leaving the
 * verdict to the test.
 */
#include "WritersWalk.h"

#include "BinderItemModels.h"
#include "BinderTrash.h"
#include "BinderTreeView.h"
#include "ContentListColumn.h"
#include "ContentView.h"
#include "DetailColumn.h"
#include "EditorPageProbe.h"
#include "EditorView.h"
#include "EditorWebRuntime.h"
#include "EventLoopWait.h"
#include "MainWindow.h"
#include "ProjectCreation.h"
#include "ProjectStore.h"
#include "SheetCreation.h"
#include "SidebarColumn.h"
#include "TarnwicketApp.h"
#include "TiptapWebView.h"
#include "UserDefaults.h"
#include "Workspace.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace {

// Made on first use and kept until the process ends, so the environment set below and each later
// call of home() mean the same folder.
QTemporaryDir& homeFolder()
{
    static QTemporaryDir folder;
    return folder;
}

// Input reaches the program from its event loop, as a desktop's does, so
// what the program leaves for later (a deleteLater, a zero timer) runs in the
// order it would for a writer.
void fromEventLoop(const std::function<void()>& input)
{
    // Returns only after the input has run, which is why the lambda may capture by reference.
    // Input that opens a menu or a drag with a loop of its own holds this call until that loop
    // ends.
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        input();
        loop.quit();
    });
    loop.exec();
}

void sendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

}  // namespace

namespace WritersWalk {

// Environment variables affect only what is read after they are set, so this has to run before
// anything looks up the home or settings folders.
void prepareProcess()
{
    const QByteArray path = QFile::encodeName(homeFolder().path());
    qputenv("HOME", path);
    qputenv("XDG_CONFIG_HOME", path + "/.config");
    qputenv("XDG_DATA_HOME", path + "/.local/share");
    qputenv("XDG_DOCUMENTS_DIR", path + "/Documents");
    EditorWebRuntime::prepareProcess();
}

QString home()
{
    return homeFolder().path();
}

// Searches depth first: a row is compared before its children and those before the next row, so
// the uppermost of several rows with the same text is found. An invalid index means no match.
QModelIndex findRow(const QAbstractItemModel& model, const QString& text, const QModelIndex& parent)
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        if (index.data(Qt::DisplayRole).toString() == text)
            return index;
        if (const QModelIndex inside = findRow(model, text, index); inside.isValid())
            return inside;
    }
    return {};
}

QString libraryFolder()
{
    return QDir(home()).filePath(QStringLiteral("Documents/Tarnwicket"));
}

// Saves nothing unless TW_GRAB_FOLDER is set, so calls can stay in a test at little cost.
void grab(QWidget* widget, const QString& name)
{
    const QString folder = QFile::decodeName(qgetenv("TW_GRAB_FOLDER"));
    if (!folder.isEmpty())
        widget->grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

}  // namespace WritersWalk

WalkLibrary::WalkLibrary()
{
    // The home folder is shared by all tests of the process, so projects left by an earlier
    // library are cleared before the workspace is loaded.
    QDir(WritersWalk::libraryFolder()).removeRecursively();
    QDir().mkpath(WritersWalk::libraryFolder());
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setValue(QStringLiteral("onboarding_completed"), true);
    defaults.setValue(QStringLiteral("whats_new_version"), QStringLiteral("1.0.4"));
    m_workspace = ProjectStore::loadWorkspace(WritersWalk::libraryFolder());
}

WalkLibrary::~WalkLibrary()
{
    ProjectStore::finishBackgroundWrites();
}

ProjectPtr WalkLibrary::addProject(const QString& title)
{
    return ProjectStore::createProject(*m_workspace, title).project;
}

GroupPtr WalkLibrary::addGroup(const ProjectPtr& project, const QString& title, const GroupPtr& parent)
{
    return ::newGroup(project, parent, title).made;
}

SheetPtr WalkLibrary::addSheet(const ProjectPtr& project, const QString& title, const QString& html,
                               const GroupPtr& parent)
{
    return ::newSheet(project, parent, title, html).made;
}

void WalkLibrary::moveToTrash(const ProjectPtr& project, const SheetPtr& sheet)
{
    ::moveSheetToTrash(sheet, *project);
}

// Answers at once with a path in the test's home and records both request and answer for the test
// to look at. The extension is added only where it is missing: with "pdf", "Novel" becomes
// "Novel.pdf" and "Novel.pdf" stays. An old file of that name is removed, so one found there later
// was written after this answer.
std::optional<QString> AnsweringSavePanel::chooseFile(const Request& request)
{
    requests.append(request);
    QString name = request.proposedName;
    if (!name.endsWith(u'.' + request.extension))
        name += u'.' + request.extension;
    const QString path = QDir(WritersWalk::home()).filePath(name);
    QFile::remove(path);
    answers.append(path);
    return path;
}

// Without a main window no later step could work, so that ends the process. A window that is not
// exposed or not active only brings a warning, though keys may then find no focused widget.
Walk::Walk() : m_app(std::make_unique<TarnwicketApp>())
{
    m_app->start();
    MainWindow* shown = m_app->mainWindow();
    if (!shown)
        qFatal("the walk's program opened no main window");
    if (!QTest::qWaitForWindowExposed(shown))
        qWarning("the walk's main window is not on screen");
    // A display without a window manager may drop the first request, made
    // while the server still maps the window: ask again.
    bool active = false;
    // Up to five requests, each given a second to take effect.
    for (int attempt = 0; attempt < 5 && !active; ++attempt) {
        shown->activateWindow();
        active = QTest::qWaitForWindowActive(shown, 1000);
    }
    if (!active)
        qWarning("the walk's main window is not active");
}

// Defined here, where TarnwicketApp is a complete type and can be deleted.
Walk::~Walk() = default;

MainWindow& Walk::window() const
{
    return *m_app->mainWindow();
}

void Walk::click(QWidget* widget, QPoint at, Qt::KeyboardModifiers modifiers)
{
    // A null point stands for the centre, so the exact corner (0, 0) cannot be clicked through
    // this method.
    const QPoint where = at.isNull() ? widget->rect().center() : at;
    fromEventLoop([&] { QTest::mouseClick(widget, Qt::LeftButton, modifiers, where); });
}

// Returns at once and leaves the click to a timer, so call it before the step that opens the modal
// dialog: the dialog's loop blocks that step, but still runs the timer. The timer belongs to the
// application and goes on looking every 20 ms until a visible button with that text turns up. The
// text is compared without its ampersands.
void Walk::clickButtonOnceShown(const QString& text)
{
    auto* watch = new QTimer(qApp);
    QObject::connect(watch, &QTimer::timeout, watch, [watch, text] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        for (QAbstractButton* button : modal->findChildren<QAbstractButton*>()) {
            if (button->isVisible() && button->text().remove(u'&') == text) {
                // Retired before the click, as the click may open another event loop in which a
                // further tick would press a button again.
                watch->deleteLater();
                watch->stop();
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
    });
    watch->start(20);
}

void Walk::press(const QKeySequence& keys)
{
    QWidget* focused = QApplication::focusWidget();
    if (!focused || keys.isEmpty())
        return;
    // Only the first combination of the sequence is sent; a chord of several is cut short.
    const QKeyCombination key = keys[0];
    fromEventLoop([&] { QTest::keyClick(focused, key.key(), key.keyboardModifiers()); });
}

void Walk::type(const QString& text)
{
    if (QWidget* focused = QApplication::focusWidget())
        fromEventLoop([&] { QTest::keyClicks(focused, text); });
}

void Walk::clickSidebarRow(const QString& text)
{
    QTreeView* list = window().sidebarColumn()->list();
    const QModelIndex index = WritersWalk::findRow(*list->model(), text);
    if (!index.isValid()) {
        qWarning("no sidebar row shows %s", qPrintable(text));
        return;
    }
    // Scrolled first, because the rectangle depends on the scroll position. It is in viewport
    // coordinates, hence the click on the viewport and not on the tree itself.
    list->scrollTo(index);
    click(list->viewport(), list->visualRect(index).center());
}

// The column holds a tree and a flat list; whichever is shown is used. The choice is made anew on
// each call, since a click may switch between them.
QAbstractItemView* Walk::listView() const
{
    ContentListColumn* column = window().listColumn();
    if (column->treeView()->isVisible())
        return column->treeView();
    return column->flatView();
}

// Lists the top-level rows alone, without placeholders, whereas listRow() also finds nested ones.
QStringList Walk::listTitles() const
{
    const QAbstractItemModel& model = *listView()->model();
    QStringList titles;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        if (!index.data(BinderRoles::isPlaceholder).toBool())
            titles.append(index.data(Qt::DisplayRole).toString());
    }
    return titles;
}

QModelIndex Walk::listRow(const QString& title) const
{
    return WritersWalk::findRow(*listView()->model(), title);
}

std::optional<QPoint> Walk::listRowCentre(const QString& title) const
{
    QAbstractItemView* view = listView();
    const QModelIndex index = listRow(title);
    if (!index.isValid()) {
        qWarning("no list row shows %s", qPrintable(title));
        return std::nullopt;
    }
    view->scrollTo(index);
    return view->visualRect(index).center();
}

void Walk::clickListRow(const QString& title, Qt::KeyboardModifiers modifiers)
{
    if (const std::optional<QPoint> at = listRowCentre(title))
        click(listView()->viewport(), *at, modifiers);
}

void Walk::chooseListRowMenuItem(const QString& title, const QString& item)
{
    // A missing row has already been reported by listRowCentre(), so this warning is for a row
    // that was found but whose menu lacks the item.
    if (const std::optional<QPoint> row = listRowCentre(title); row && !chooseContextMenuItem(listView()->viewport(), *row, item))
        qWarning("the menu of the row %s has no item %s", qPrintable(title), qPrintable(item));
}

namespace {

// Runs the input that opens a menu and clicks the menu's item; whether the
// menu had it. The menu runs its own event loop: its item is clicked from
// inside it.
bool chooseFromMenuOpenedBy(const std::function<void()>& input, const QString& item)
{
    bool chosen = false;
    QTimer pick;
    // Ticks inside the menu's loop, while the input that opened it has not yet returned. Ticks
    // before the menu appears do nothing; the first one that sees it stops the timer, so the items
    // are searched once. A menu without the item is closed, because otherwise the input would
    // never return.
    QObject::connect(&pick, &QTimer::timeout, &pick, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        pick.stop();
        for (QAction* action : menu->actions()) {
            if (action->text() == item) {
                chosen = true;
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
                return;
            }
        }
        menu->close();
    });
    pick.start(20);
    fromEventLoop(input);
    return chosen;
}

}  // namespace

bool Walk::chooseContextMenuItem(QWidget* widget, QPoint at, const QString& item)
{
    // The context menu event is sent by hand after the right click, at the same point, so the menu
    // does not depend on the platform deriving that event from the click.
    return chooseFromMenuOpenedBy(
        [&] {
            QTest::mouseClick(widget, Qt::RightButton, Qt::NoModifier, at);
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
            QApplication::sendEvent(widget, &event);
        },
        item);
}

bool Walk::chooseButtonMenuItem(QWidget* button, const QString& item)
{
    return chooseFromMenuOpenedBy(
        [&] { QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center()); }, item);
}

// Works in two stages. Mouse events first make the view start its own drag, from which the data
// and the allowed actions are copied; then hand-made enter, move and drop events deliver that copy
// to the target row. True means that the view accepted the drop, not that the model ended in a
// certain order.
bool Walk::dragListRow(const QString& from, const QString& to, Drop where)
{
    QAbstractItemView* view = listView();
    QWidget* viewport = view->viewport();
    const QRect source = view->visualRect(listRow(from));
    const QRect target = view->visualRect(listRow(to));
    // A row that is not found has an empty rectangle. Nothing is scrolled here, so both places are
    // those of the view as it stands.
    if (!source.isValid() || !target.isValid())
        return false;

    // The row's own drag: pressed and pulled past the start distance. The
    // payload is taken from the drag it starts; the desktop's drag loop (if
    // any) is left at once, so the drop below comes from this walk.
    std::unique_ptr<QMimeData> payload;
    Qt::DropActions actions;
    // Called from the timer and once directly; the first call that finds a drag does the work and
    // later ones return. The data is copied format by format because the QDrag owns the original
    // and takes it along when it is deleted. Escape then cancels the drag.
    const auto takePayload = [&] {
        if (payload)
            return;
        if (auto* drag = view->findChild<QDrag*>()) {
            actions = drag->supportedActions();
            payload = std::make_unique<QMimeData>();
            for (const QString& format : drag->mimeData()->formats())
                payload->setData(format, drag->mimeData()->data(format));
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(view, &escape);
        }
    };
    QTimer leaveDragLoop;
    QObject::connect(&leaveDragLoop, &QTimer::timeout, takePayload);
    // Started before the mouse events: a drag blocks inside the mouse move, and only a timer
    // already running can reach into its loop.
    leaveDragLoop.start(0);
    const QPoint start = source.center();
    fromEventLoop([&] {
        sendMouse(viewport, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        sendMouse(viewport, QEvent::MouseMove, start + QPoint(0, 1), Qt::NoButton, Qt::LeftButton);
        // With a start distance of 10 pixels this move ends 14 below the press, clearly past the
        // threshold.
        sendMouse(viewport, QEvent::MouseMove, start + QPoint(0, QApplication::startDragDistance() + 4),
                  Qt::NoButton, Qt::LeftButton);
        // For a drag that returned before the timer had a turn, if its object is still a child of
        // the view.
        takePayload();
        leaveDragLoop.stop();
        sendMouse(viewport, QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
    });
    if (!payload) {
        qWarning("the row %s started no drag", qPrintable(from));
        return false;
    }

    // One pixel inside the edge still lies on the row but counts as its border. For a row covering
    // 40 to 59, above gives 41, below 58 and the centre 49.
    QPoint at = target.center();
    if (where == Drop::above)
        at.setY(target.top() + 1);
    else if (where == Drop::below)
        at.setY(target.bottom() - 1);
    bool taken = false;
    fromEventLoop([&] {
        // Enter and move must come before the drop, since an item view works out the place of the
        // drop while the drag moves over it. All three use the same point and data.
        QDragEnterEvent enter(at, actions, payload.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, actions, payload.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QDropEvent drop(at, actions, payload.get(), Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        taken = drop.isAccepted();
    });
    return taken;
}

// Waits first for the page's bridge to report the editor ready, then for the focus in the page.
// Each wait has the full time limit, so the call can take twice timeoutMs. Null when either fails.
EditorView* Walk::readyEditor(int timeoutMs) const
{
    EditorView* editor = nullptr;
    const bool ready = EventLoopWait::until(
        "the shown sheet's editor page to be ready",
        [&] {
            // Fetched on each check, because the view may not exist yet when the wait begins.
            editor = window().detail().editorView();
            return editor && editor->webView()->bridge() && editor->webView()->bridge()->isEditorReady();
        },
        timeoutMs);
    if (!ready || !waitForEditorFocus(editor->webView()->page(), timeoutMs))
        return nullptr;
    return editor;
}

void Walk::clickIntoEditor()
{
    EditorView* editor = window().detail().editorView();
    if (!editor)
        return;
    // A web view passes its input to an inner widget, its focus proxy, so clicks and the focus
    // check go there when there is one.
    QWidget* page = editor->webView()->focusProxy() ? editor->webView()->focusProxy() : editor->webView();
    // On the first line of text, as the page lays it out.
    const QVariantList place = evaluate(editor->webView()->page(),
                                        QStringLiteral("(() => { const box = document.querySelector('.ProseMirror')"
                                                       ".firstElementChild.getBoundingClientRect();"
                                                       " return [box.left + 4, box.top + box.height / 2]; })()"))
                                   .toList();
    // A script that fails, for instance because the page has no editor element yet, gives no list
    // of two numbers.
    if (place.size() != 2) {
        qWarning("the editor page shows no text to click");
        return;
    }
    click(page, QPoint(qRound(place[0].toDouble()), qRound(place[1].toDouble())));
    if (!EventLoopWait::until("the keyboard in the editor after a click into it",
                              [&] { return QApplication::focusWidget() == page; }, 2000))
        qWarning("a click into the editor left the keyboard elsewhere");
}

QString Walk::editorSelection() const
{
    EditorView* editor = window().detail().editorView();
    if (!editor)
        return QString();
    // Empty both when nothing is selected and when there is no editor.
    return evaluate(editor->webView()->page(), QStringLiteral("window.getSelection().toString()")).toString();
}

QString Walk::editorText() const
{
    EditorView* editor = window().detail().editorView();
    if (!editor)
        return QString();
    return editorTextOf(editor->webView()->page());
}

bool Walk::flushEditor() const
{
    bool done = false;
    // The outcome is ignored: true says that the queue answered within a minute, not how the flush
    // went.
    window().content().afterEditorFlush(FlushedCommand::sheetDetails, [&done](EditorFlushQueue::Outcome) { done = true; });
    return EventLoopWait::until([&] { return done; }, 60000);
}

namespace {

// The menu bar's menu of that title, opened with a click; null when there is
// none or it did not open.
QMenu* openMenu(QMenuBar* bar, const QString& menu)
{
    QAction* menuAction = nullptr;
    for (QAction* candidate : bar->actions()) {
        // Titles carry an ampersand before their shortcut letter, so "&File" has to match "File".
        if (candidate->text().remove(u'&') == menu)
            menuAction = candidate;
    }
    if (!menuAction) {
        qWarning("no menu %s", qPrintable(menu));
        return nullptr;
    }
    Walk::click(bar, bar->actionGeometry(menuAction).center());
    QMenu* opened = menuAction->menu();
    if (!EventLoopWait::until([&] { return opened->isVisible(); }, 2000)) {
        qWarning("the menu %s did not open", qPrintable(menu));
        return nullptr;
    }
    return opened;
}

}  // namespace

// Opens the menu on screen instead of only reading its actions, so changes the program makes as a
// menu is about to show are included. The texts come back unaltered, ampersands too, in the form
// chooseMenuItem() compares with.
QStringList Walk::enabledMenuItems(const QString& menu)
{
    QMenu* opened = openMenu(window().menuBar(), menu);
    if (!opened)
        return {};
    QStringList enabled;
    for (QAction* candidate : opened->actions()) {
        if (!candidate->isSeparator() && candidate->isEnabled())
            enabled.append(candidate->text());
    }
    // Closed as it opened, by a click on its title: the keyboard stays where it was.
    QMenuBar* bar = window().menuBar();
    click(bar, bar->actionGeometry(opened->menuAction()).center());
    if (!EventLoopWait::until([&] { return !opened->isVisible(); }, 2000))
        qWarning("the menu %s did not close", qPrintable(menu));
    return enabled;
}

// The item's text must match exactly, while the menu's title is compared without ampersands. A
// disabled item is clicked as well and brings no warning.
void Walk::chooseMenuItem(const QString& menu, const QString& item)
{
    QMenu* opened = openMenu(window().menuBar(), menu);
    if (!opened)
        return;
    for (QAction* candidate : opened->actions()) {
        if (candidate->text() == item) {
            click(opened, opened->actionGeometry(candidate).center());
            return;
        }
    }
    qWarning("the menu %s has no item %s", qPrintable(menu), qPrintable(item));
    opened->close();
}

WordSelected::WordSelected()
{
    // A local object, so its destructor finishes the background writes before this constructor
    // returns and before a walk can open the sheets.
    WalkLibrary library;
    const ProjectPtr novel = library.addProject(QStringLiteral("Novel"));
    library.addSheet(novel, QStringLiteral("One"), QStringLiteral("<p>Alpha beta gamma</p>"));
    library.addSheet(novel, QStringLiteral("Two"), QStringLiteral("<p>Delta</p>"));
}

// Ctrl+End puts the cursor behind "Alpha beta gamma", and Ctrl+Shift+Left extends the selection
// back over one word, "gamma". The page handles keys in its own process, so the selection is
// awaited for up to 3 seconds instead of being read once.
bool WordSelected::open(Walk& walk)
{
    walk.clickSidebarRow(QStringLiteral("Novel"));
    walk.clickListRow(QStringLiteral("One"));
    if (!walk.readyEditor())
        return false;
    walk.clickIntoEditor();
    Walk::press(QKeySequence(Qt::CTRL | Qt::Key_End));
    Walk::press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Left));
    return EventLoopWait::until([&] { return walk.editorSelection() == QStringLiteral("gamma"); }, 3000);
}
