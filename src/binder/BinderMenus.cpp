/*
 * Builds the entries of the context menus for sheets, groups and trashed sheets as plain lists of
 * MenuEntry values. Which entries appear is decided at build time from the number of targets, the
 * guide flag and the callbacks given. The work happens later in closures, which therefore capture
 * copies of ids and callbacks. Sheet flags are changed here directly and saved; most other entries
 * pass their targets on to SheetMenuActions, GroupMenuActions or WindowActions. The workspace is
 * captured by reference and must outlive the entries.
 */
#include "BinderMenus.h"

#include "ProjectStore.h"
#include "WorkspaceModels.h"

#include <QCoreApplication>

#include <algorithm>

namespace BinderMenus {

namespace {

// These are free functions without a QObject's own tr, so the translation context is named here.
// It must match the context used in the translation files.
QString tr(const char* text)
{
    return QCoreApplication::translate("BinderMenus", text);
}

// The sheet as the library holds it now; null once it has gone.
SheetPtr liveSheet(const Workspace& workspace, const QUuid& id, ProjectPtr* project = nullptr)
{
    // The project is looked up by sheet id each time, so a sheet that moved to another project is
    // found there. The out parameter is written even when the lookup fails and is then null.
    const ProjectPtr holder = workspace.projectContainingSheet(id);
    if (project)
        *project = holder;
    return holder ? holder->sheet(id) : SheetPtr();
}

MenuEntry flagItem(Workspace& workspace, const QUuid& id, const QString& title, bool favorite)
{
    // The closure keeps the id, not the sheet, and flips the flag as it stands when the entry is
    // chosen. The title was fixed earlier, when the menu was built.
    return MenuEntry::item(title, [&workspace, id, favorite] {
        ProjectPtr project;
        const SheetPtr sheet = liveSheet(workspace, id, &project);
        if (!sheet)
            return;
        if (favorite)
            sheet->setIsFavorite(!sheet->isFavorite());
        else
            sheet->setIsReference(!sheet->isReference());
        // Saves the project that holds the sheet now, which need not be the one the menu was
        // opened in.
        ProjectStore::saveManifest(*project);
    });
}

// This entry carries data instead of an action. Sheet menus fill in the sheets and leave the group
// null; the group menu passes an empty list and its group.
MenuEntry statusEntry(const ProjectPtr& owner, QList<SheetInProject> sheets, const GroupPtr& group)
{
    MenuEntry entry;
    entry.kind = MenuEntry::Kind::statusMenu;
    entry.title = tr("Status");
    entry.statusOwner = owner;
    entry.statusSheets = std::move(sheets);
    entry.statusGroup = group;
    return entry;
}

QList<SheetInProject> withoutGuide(QList<SheetInProject> pairs)
{
    pairs.removeIf([](const SheetInProject& pair) { return pair.project->isGuide(); });
    return pairs;
}

}  // namespace

QList<MenuEntry> tagsSubmenu(Workspace& workspace, const SheetMenuActions::Ids& targets, const SheetMenuActions& menu)
{
    const QList<SheetInProject> sheets = workspace.sheetsWithIDs(targets);
    QList<MenuEntry> entries;
    const QList<TagUse> tags = workspace.allTags();
    for (const TagUse& tag : tags) {
        // The tick means that all targets have the tag, ignoring case: sheets tagged "Draft" and
        // "draft" both count, and one sheet without it clears the tick. The empty check is needed
        // because all_of is true for an empty range, which would tick every tag.
        const bool everyHas = !sheets.isEmpty() && std::all_of(sheets.begin(), sheets.end(), [&](const SheetInProject& p) {
            return p.sheet->tags().contains(tag.name, Qt::CaseInsensitive);
        });
        // The menu, the ids and the tag name are captured by value, since the entry is chosen
        // after this function and its tag list are gone.
        entries.append(MenuEntry::toggle(tag.name, everyHas, [menu, targets, name = tag.name] {
            if (menu.toggleTag)
                menu.toggleTag(targets, name);
        }));
    }
    // With no tags there is nothing above to separate, and the submenu starts with the entry
    // below.
    if (!tags.isEmpty())
        entries.append(MenuEntry::separator());
    // The single-sheet editor needs exactly one id, which also makes reading the first target
    // valid. Any other count gets the entry that adds a tag to the whole set.
    if (targets.size() == 1)
        entries.append(MenuEntry::item(tr("Edit Tags…"), [menu, id = *targets.begin()] {
            if (menu.editTags)
                menu.editTags(id);
        }));
    else
        entries.append(MenuEntry::item(tr("Add Tag…"), [menu, targets] {
            if (menu.addTag)
                menu.addTag(targets);
        }));
    return entries;
}

QList<MenuEntry> sheetContextMenu(Workspace& workspace, const SheetPtr& sheet, const ProjectPtr& project,
                                  const SheetMenuActions& menu, const WindowActions& window, std::function<void()> open,
                                  std::function<void()> editSynopsis)
{
    // The targets are settled once, when the menu is built. A selection that changes while it is
    // open does not alter what the entries act on.
    const SheetMenuActions::Ids targets = menuTargets(menu.selection, sheet->id());
    const bool guide = project->isGuide();
    // Wraps an action so that a missing one does nothing when chosen; calling an empty
    // std::function would throw. The entry is still listed in that case.
    const auto call = [targets](const std::function<void(const SheetMenuActions::Ids&)>& action) {
        return [action, targets] {
            if (action)
                action(targets);
        };
    };
    // The guide flag above speaks only for the project passed in. The targets are looked up across
    // the workspace, so any that belong to a guide are removed here before the status entry can
    // reach them.
    const QList<SheetInProject> statusSheets = withoutGuide(workspace.sheetsWithIDs(targets));
    QList<MenuEntry> entries;

    // Several targets get a shorter menu that returns early, without favourite, reference, version
    // or file manager entries. The count goes into the titles: three targets give "Duplicate 3
    // Sheets". In the guide only tags and export remain.
    if (targets.size() > 1) {
        const qsizetype n = targets.size();
        if (!guide) {
            entries.append(MenuEntry::item(tr("Duplicate %1 Sheets").arg(n), call(menu.duplicate)));
            entries.append(MenuEntry::item(tr("Merge %1 Sheets…").arg(n), call(menu.merge)));
        }
        entries.append(MenuEntry::menu(tr("Tags"), tagsSubmenu(workspace, targets, menu)));
        if (!guide)
            entries.append(statusEntry(project, statusSheets, {}));
        entries.append(MenuEntry::item(tr("Export %1 Sheets…").arg(n), call(menu.exportSheets)));
        if (!guide) {
            entries.append(MenuEntry::separator());
            entries.append(MenuEntry::item(tr("Move %1 Sheets to Trash").arg(n), call(menu.moveToTrash),
                                           MenuEntry::Role::destructive));
        }
        return entries;
    }

    // Edit Synopsis depends on open as well: given without it, it is not shown. The separator
    // belongs to this block, so a menu without Open does not start with one.
    if (open) {
        entries.append(MenuEntry::item(tr("Open"), open));
        if (editSynopsis && !guide)
            entries.append(MenuEntry::item(tr("Edit Synopsis"), editSynopsis));
        entries.append(MenuEntry::separator());
    }
    const QUuid id = sheet->id();
    entries.append(flagItem(workspace, id, sheet->isFavorite() ? tr("Unfavorite") : tr("Favorite"), true));
    entries.append(
        flagItem(workspace, id, sheet->isReference() ? tr("Unmark as Reference") : tr("Mark as Reference"), false));
    entries.append(MenuEntry::menu(tr("Tags"), tagsSubmenu(workspace, targets, menu)));
    // For actions that take a sheet rather than ids. The sheet and its holder are fetched when the
    // entry is chosen, so the callback gets the current project, or is not called if the sheet has
    // gone.
    const auto withLiveSheet = [&workspace, id](const std::function<void(const SheetPtr&, const ProjectPtr&)>& act) {
        return [&workspace, id, act] {
            ProjectPtr holder;
            if (const SheetPtr live = liveSheet(workspace, id, &holder); live && act)
                act(live, holder);
        };
    };
    if (!guide) {
        entries.append(statusEntry(project, statusSheets, {}));
        entries.append(MenuEntry::item(tr("Duplicate"), call(menu.duplicate)));
        entries.append(MenuEntry::separator());
        entries.append(MenuEntry::item(tr("Save Version"), withLiveSheet(window.saveVersion)));
        entries.append(MenuEntry::item(tr("Version History…"), withLiveSheet(window.showVersionHistory)));
        entries.append(MenuEntry::separator());
    }
    entries.append(MenuEntry::item(tr("Show in File Manager"), withLiveSheet(window.reveal)));
    entries.append(MenuEntry::item(tr("Export…"), call(menu.exportSheets)));
    if (!guide) {
        entries.append(MenuEntry::separator());
        entries.append(MenuEntry::item(tr("Move to Trash"), call(menu.moveToTrash), MenuEntry::Role::destructive));
    }
    return entries;
}

QList<MenuEntry> groupContextMenu(const GroupPtr& group, const ProjectPtr& project, const GroupMenuActions& actions,
                                  const WindowActions& window)
{
    const bool guide = project->isGuide();
    QList<MenuEntry> entries;
    if (actions.open) {
        entries.append(MenuEntry::item(tr("Open"), actions.open));
        if (actions.editSynopsis)
            entries.append(MenuEntry::item(tr("Edit Synopsis"), actions.editSynopsis));
        entries.append(MenuEntry::separator());
    }
    // An unset value leaves the toggle out, while a set false shows it unticked. The setter
    // receives the opposite of the value at build time: a menu opened with true sends false.
    if (actions.showsCards) {
        const bool shown = *actions.showsCards;
        entries.append(MenuEntry::toggle(tr("Show as Index Cards"), shown, [set = actions.setShowsCards, shown] {
            if (set)
                set(!shown);
        }));
        entries.append(MenuEntry::separator());
    }
    MenuEntry newSheet = MenuEntry::item(tr("New Sheet"), actions.newSheet);
    MenuEntry newGroup = MenuEntry::item(tr("New Subgroup"), actions.newGroup);
    // In the guide both entries stay visible but disabled, unlike the status entry, which is left
    // out.
    newSheet.enabled = newGroup.enabled = !guide;
    entries.append(newSheet);
    entries.append(newGroup);
    entries.append(MenuEntry::separator());
    if (!guide) {
        entries.append(statusEntry(project, {}, group));
        entries.append(MenuEntry::separator());
    }
    // Export and preview get ids instead of pointers, so their closures do not hold on to the
    // group or project.
    const QUuid projectID = project->id();
    const QUuid groupID = group->id();
    entries.append(MenuEntry::item(tr("Export Group…"), [request = window.requestExport, projectID, groupID] {
        if (request)
            request(ExportTarget::group(projectID, groupID));
    }));
    entries.append(MenuEntry::item(tr("Preview as eBook"), [open = window.openEbookPreview, projectID, groupID] {
        if (open)
            open(EbookPreviewTarget{projectID, groupID, std::nullopt});
    }));
    entries.append(MenuEntry::separator());
    entries.append(MenuEntry::item(tr("Rename"), actions.rename));
    entries.append(MenuEntry::item(tr("Delete Group…"), actions.remove, MenuEntry::Role::destructive));
    return entries;
}

QList<MenuEntry> trashRowMenu(const SheetPtr& sheet, const ProjectPtr& project, const SheetMenuActions& menu,
                              const WindowActions& window)
{
    // As in the sheet menu, the targets are fixed now, and restoring and deleting both act on this
    // same set.
    const SheetMenuActions::Ids targets = menuTargets(menu.selection, sheet->id());
    const qsizetype n = targets.size();
    QList<MenuEntry> entries;
    entries.append(MenuEntry::item(n == 1 ? tr("Restore") : tr("Restore %1 Sheets").arg(n), [menu, targets] {
        if (menu.restore)
            menu.restore(targets);
    }));
    // Offered for one target only, since reveal takes a single sheet. Here the sheet and project
    // themselves are captured, with no lookup by id when the entry is chosen.
    if (n == 1)
        entries.append(MenuEntry::item(tr("Show in File Manager"), [reveal = window.reveal, sheet, project] {
            if (reveal)
                reveal(sheet, project);
        }));
    entries.append(MenuEntry::separator());
    // Title and action use the same targets, so the number shown is the number of ids passed on.
    // The destructive role marks the entry, and this function itself asks for no confirmation.
    entries.append(MenuEntry::item(n == 1 ? tr("Delete Permanently…") : tr("Delete %1 Sheets Permanently…").arg(n),
                                   [menu, targets] {
                                       if (menu.deletePermanently)
                                           menu.deletePermanently(targets);
                                   },
                                   MenuEntry::Role::destructive));
    return entries;
}

QString deleteGroupTitle(const QString& groupTitle)
{
    // The group title is filled in after translation, so a translated text can place it where its
    // grammar needs it.
    return tr("Delete the group “%1”?").arg(groupTitle);
}

QString deleteGroupButton()
{
    return tr("Delete Group");
}

QString deleteGroupMessage()
{
    return tr("Its sheets and subgroups move up one level. No writing is deleted.");
}

}  // namespace BinderMenus
