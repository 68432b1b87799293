#pragma once

#include "Navigation.h"

#include <functional>

// What the menu bar reads of the main window: the state its items show and
// whether each has a target, with the action behind each. The window builds
// a new one on every change of its state, so every action acts on what was
// selected when it was built, which is what is selected now.
struct WorkspaceCommandActions {
    using Action = std::function<void()>;

    ColumnLayout layout = ColumnLayout::all;
    std::function<void(ColumnLayout)> setLayout;
    DetailMode detailMode = DetailMode::editor;
    std::function<void(DetailMode)> setDetailMode;
    bool canShowIndexCards = false;
    bool canAddItems = false;
    bool canDuplicate = false;
    Action duplicate;
    bool canSplit = false;
    Action split;
    Action importFiles;
    Action importScrivener;
    Action importAudio;
    bool canExport = false;
    Action exportSelection;
    Action newSheet;
    Action newGroup;
    Action newProject;
    bool canPreviewEbook = false;
    Action previewEbook;
    Action showWhatsNew;
    bool canVersion = false;
    Action saveVersion;
    Action showVersionHistory;
    Action backUpNow;
    // A backup runs now: Back Up Now waits for it.
    bool isBackingUp = false;
    bool canPrint = false;
    Action printDocument;
};
