#pragma once

#include "EbookPreviewTarget.h"
#include "ExportTarget.h"
#include "MenuEntry.h"
#include "SheetMenuActions.h"

#include <functional>

class Workspace;

// The context menus of sheets, groups and trashed sheets, built afresh each
// time one opens. Actions look their items up again when chosen, so a menu
// outliving its sheet does nothing.
namespace BinderMenus {

// The window's actions the menus reach.
struct WindowActions {
    std::function<void(const SheetPtr&, const ProjectPtr&)> saveVersion;
    std::function<void(const SheetPtr&, const ProjectPtr&)> showVersionHistory;
    std::function<void(const ExportTarget&)> requestExport;
    std::function<void(const EbookPreviewTarget&)> openEbookPreview;
    std::function<void(const SheetPtr&, const ProjectPtr&)> reveal;
};

// A sheet's menu, for it alone or for the selection (menuTargets). `open`
// and `editSynopsis` are given only on the board.
QList<MenuEntry> sheetContextMenu(Workspace& workspace, const SheetPtr& sheet, const ProjectPtr& project,
                                  const SheetMenuActions& menu, const WindowActions& window,
                                  std::function<void()> open = {}, std::function<void()> editSynopsis = {});

// The "Tags" submenu entries for the targets.
QList<MenuEntry> tagsSubmenu(Workspace& workspace, const SheetMenuActions::Ids& targets,
                             const SheetMenuActions& menu);

// A group's menu. `showsCards` is given where the menu offers the toggle
// (its current value and the setter).
struct GroupMenuActions {
    std::function<void()> open;
    std::function<void()> editSynopsis;
    std::optional<bool> showsCards;
    std::function<void(bool)> setShowsCards;
    std::function<void()> newSheet;
    std::function<void()> newGroup;
    std::function<void()> rename;
    std::function<void()> remove;
};
QList<MenuEntry> groupContextMenu(const GroupPtr& group, const ProjectPtr& project, const GroupMenuActions& actions,
                                  const WindowActions& window);

// The menu of a trashed sheet, for it alone or for the selection.
QList<MenuEntry> trashRowMenu(const SheetPtr& sheet, const ProjectPtr& project, const SheetMenuActions& menu,
                              const WindowActions& window);

// "Delete the group “<title>”?", its button and its message.
QString deleteGroupTitle(const QString& groupTitle);
QString deleteGroupButton();
QString deleteGroupMessage();

}  // namespace BinderMenus
