#pragma once

#include "ModelPtr.h"
#include "Navigation.h"

#include <functional>
#include <utility>

// What the main window and the version-history host let the editor pane ask
// of them. Whoever makes a pane fills in what it offers; an action nobody
// supplied does nothing (call it through run()).
struct EditorActions {
    // The columns the window shows now.
    ColumnLayout columnLayout = ColumnLayout::all;
    std::function<void(ColumnLayout)> setColumnLayout;
    std::function<void(DetailMode)> setDetailMode;
    // Delivers the active editor's waiting report, then splits its sheet at the caret.
    std::function<void()> splitAtCursor;
    // Shows a project's top level (no group) or a group as index cards.
    std::function<void(const ProjectPtr&, const GroupPtr&)> showIndexCards;
    std::function<void(const SheetPtr&)> openSheetInEditor;
    std::function<void(const SheetPtr&, const ProjectPtr&)> saveVersion;
    std::function<void(const SheetPtr&, const ProjectPtr&)> showVersionHistory;

    template <typename Action, typename... Args>
    static void run(const Action& action, Args&&... args)
    {
        if (action)
            action(std::forward<Args>(args)...);
    }
};
