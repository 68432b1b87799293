#pragma once

#include "EventLoopWait.h"
#include "ModelPtr.h"
#include "SavePanel.h"

#include <QKeySequence>
#include <QModelIndex>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <QApplication>
#include <QWidget>

#include <memory>

class EditorView;
class MainWindow;
class QAbstractItemModel;
class QAbstractItemView;
class QWidget;
class TarnwicketApp;

// The writer's walk: the real program's main window on a library the test
// made, driven only through input events on its widgets (clicks and keys at
// widget positions, drags delivered to a list's viewport), never by calling
// the model behind a button. Tests read the outcome where a writer would
// find it: on screen, in the page, in the files.
namespace WritersWalk {

// Points HOME and the XDG folders at a folder of the test process and
// prepares the web engine; call from the test class's initMain().
void prepareProcess();
QString home();
// Documents/Tarnwicket under the walk's home.
QString libraryFolder();
// The index of the first row below `parent` showing `text`, depth first.
QModelIndex findRow(const QAbstractItemModel& model, const QString& text, const QModelIndex& parent = {});

// Saves a picture of the widget as "<name>.png" in the folder TW_GRAB_FOLDER
// names; nothing without one.
void grab(QWidget* widget, const QString& name);

// The widget of that type on screen (a window or inside one), once there is
// one; null when none shows in time.
template <typename Widget>
Widget* shown(int timeoutMs = 5000)
{
    Widget* found = nullptr;
    EventLoopWait::until(
        [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                for (Widget* candidate : top->findChildren<Widget*>()) {
                    if (candidate->isVisible())
                        found = candidate;
                }
                if (auto* itself = qobject_cast<Widget*>(top); itself && itself->isVisible())
                    found = itself;
            }
            return found != nullptr;
        },
        timeoutMs);
    return found;
}

}  // namespace WritersWalk

// The library the next walk opens: empty, with the first run done and the
// what's-new list seen, so the main window comes up alone. Built through the
// store before the program starts; the program loads it afresh.
class WalkLibrary {
public:
    WalkLibrary();
    ~WalkLibrary();

    ProjectPtr addProject(const QString& title);
    GroupPtr addGroup(const ProjectPtr& project, const QString& title, const GroupPtr& parent = {});
    // A sheet whose file holds `html`.
    SheetPtr addSheet(const ProjectPtr& project, const QString& title, const QString& html,
                      const GroupPtr& parent = {});
    void moveToTrash(const ProjectPtr& project, const SheetPtr& sheet);
    Workspace& workspace() const { return *m_workspace; }

private:
    WorkspacePtr m_workspace;
};

// Answers every save panel with a path in the walk's home, named after the
// proposed name; remembers what it was asked and which exports were written.
class AnsweringSavePanel final : public SavePanel {
public:
    std::optional<QString> chooseFile(const Request& request) override;
    void exported(const QString& path) override { written.append(path); }

    QList<Request> requests;
    QStringList answers;
    QStringList written;
};

// The program started on the walk's library, its main window on screen.
class Walk {
public:
    Walk();
    ~Walk();

    TarnwicketApp& app() const { return *m_app; }
    MainWindow& window() const;

    // A left click at `at` (the widget's centre when null).
    static void click(QWidget* widget, QPoint at = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The next modal dialog showing a button of that text gets a click on it,
    // however long the dialog's own event loop runs.
    static void clickButtonOnceShown(const QString& text);
    // Keys to the widget that has the keyboard now.
    static void press(const QKeySequence& keys);
    static void type(const QString& text);

    // The sidebar row showing `text`, clicked.
    void clickSidebarRow(const QString& text);
    // The binder list's row of that title (in the list on screen), and a
    // click on it.
    QModelIndex listRow(const QString& title) const;
    QAbstractItemView* listView() const;
    // The titles of the list's top rows, top to bottom.
    QStringList listTitles() const;
    void clickListRow(const QString& title, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Opens the row's context menu with the right button and clicks its item.
    void chooseListRowMenuItem(const QString& title, const QString& item);
    // Opens the context menu of the widget at `at` with the right button and
    // clicks its item; whether the menu had it.
    static bool chooseContextMenuItem(QWidget* widget, QPoint at, const QString& item);
    // Opens the menu of a button with the left button and clicks its item;
    // whether the menu had it.
    static bool chooseButtonMenuItem(QWidget* button, const QString& item);
    enum class Drop { above, onto, below };
    // Drags the row `from` in the binder list as a writer does and drops it
    // above, onto or below the row `to`; true when the list took the drop.
    bool dragListRow(const QString& from, const QString& to, Drop where);

    // The editor on screen once its page is ready and holds the keyboard.
    EditorView* readyEditor(int timeoutMs = 20000) const;
    // A click into the editor's text, which takes the keyboard as for a writer.
    void clickIntoEditor();
    // The text selected in the editor page.
    QString editorSelection() const;
    // The text of the editor page, as the page holds it.
    QString editorText() const;
    // The window's flush of the editor, as its commands run it, and the wait
    // for its end; whether it ended.
    bool flushEditor() const;

    // Opens the menu bar's menu `menu` and clicks its item `item`, as a
    // writer does with the mouse.
    void chooseMenuItem(const QString& menu, const QString& item);
    // The items of the menu bar's menu `menu` that show enabled once it has
    // opened with a click, as a writer sees them; the menu is closed again.
    QStringList enabledMenuItems(const QString& menu);

private:
    // The centre of the list row showing `title`, scrolled into view.
    std::optional<QPoint> listRowCentre(const QString& title) const;

    std::unique_ptr<TarnwicketApp> m_app;
};

// A project "Novel" of two sheets, "One" reading "Alpha beta gamma" and
// "Two" reading "Delta"; made before the walk starts.
class WordSelected {
public:
    WordSelected();
    // Opens "One" in the editor and selects its last word with the keys, as a
    // writer does; whether "gamma" is selected.
    bool open(Walk& walk);
};
