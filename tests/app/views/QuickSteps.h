// Small steps the quick-succession tests share: the writer's pause, sheets
// kept under the titles the test gave them, the rows a list highlights and
// the sheet the editor shows.
#pragma once

#include "AutoNaming.h"
#include "DetailColumn.h"
#include "EditorView.h"
#include "EventLoopWait.h"
#include "MainWindow.h"
#include "UserDefaults.h"
#include "TarnwicketApp.h"
#include "Workspace.h"
#include "WritersWalk.h"
#include "XTestInput.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QScopeGuard>
#include <QStringList>

namespace QuickSteps {

// Lets the program run for a while without sleeping, as the writer's pause.
inline void pause(int ms)
{
    EventLoopWait::until([] { return false; }, ms);
}

// Automatic naming off for the rest of the scope: the test finds its sheets
// by the titles it gave them.
inline auto withoutAutomaticNaming()
{
    UserDefaults::standard().setValue(QString::fromLatin1(DocumentActions::autoNameSheetsKey), false);
    return qScopeGuard(
        [] { UserDefaults::standard().setValue(QString::fromLatin1(DocumentActions::autoNameSheetsKey), true); });
}

// The titles of the rows the list highlights, sorted.
inline QStringList highlightedTitles(Walk& walk)
{
    QStringList titles;
    for (const QModelIndex& row : walk.listView()->selectionModel()->selectedIndexes())
        titles.append(row.data(Qt::DisplayRole).toString());
    titles.sort();
    return titles;
}

// The title of the sheet the editor shows; empty when none does.
inline QString shownTitle(Walk& walk)
{
    EditorView* editor = walk.window().detail().editorView();
    return editor ? editor->pane().sheet()->title() : QString();
}

// The project of that title as the walk's program loaded it.
inline ProjectPtr projectIn(Walk& walk, const QString& title)
{
    for (const ProjectPtr& project : walk.app().workspace()->projects()) {
        if (project->title() == title)
            return project;
    }
    return nullptr;
}

// The writer opens that sheet of the project with clicks and puts the caret
// at its end; false when its page never became ready.
inline bool startAtTheEndOf(Walk& walk, const QString& project, const QString& sheet)
{
    walk.clickSidebarRow(project);
    walk.clickListRow(sheet);
    if (!walk.readyEditor())
        return false;
    walk.clickIntoEditor();
    XTestInput::press(Qt::Key_End, Qt::ControlModifier);
    return true;
}

}  // namespace QuickSteps
