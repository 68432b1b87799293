#pragma once

#include "ExportTarget.h"
#include "ModelPtr.h"
#include "PendingEdit.h"
#include "SelectionBinding.h"

#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>

class SheetDialogState;
class Workspace;

// The sheet commands a binder list or board hands to its rows, cards and
// menus. Each takes the ids it acts on; ids that name nothing are skipped.
struct SheetMenuActions {
    using Ids = QSet<QUuid>;

    // The selection as it was when the view built the actions.
    Ids selection;
    std::function<void(const Ids&)> duplicate;
    std::function<void(const Ids&)> merge;
    std::function<void(const Ids&)> exportSheets;
    std::function<void(const Ids&)> moveToTrash;
    std::function<void(const Ids&)> restore;
    std::function<void(const Ids&)> deletePermanently;
    std::function<void(const Ids&, const QString& tag)> toggleTag;
    std::function<void(const QUuid&)> editTags;
    std::function<void(const Ids&)> addTag;

    // The actions every binder view uses: model operations on the window's
    // library, requests to the view's sheet dialogs, and exports through
    // the window. A duplicate copies a file once the editor's last words
    // are in (`afterFlush`).
    static SheetMenuActions standard(Workspace& workspace, const SelectionBinding& selection,
                                     SheetDialogState& dialogs, std::function<void(const ExportTarget&)> requestExport,
                                     AfterEditorFlush afterFlush);
};

// The ids a sheet's menu acts on: the whole selection when it holds the
// sheet and at least one other, else the sheet alone.
QSet<QUuid> menuTargets(const QSet<QUuid>& selection, const QUuid& sheetID);
