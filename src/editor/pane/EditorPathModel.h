#pragma once

#include "ModelPtr.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

class ProjectDoc;
class SheetRef;
class WindowContext;

// What the path bar over the editor shows: the project, the groups that hold
// the sheet (outermost first) and a menu of the sheets beside it, or only
// the sheet's plain title when it is not in the binder (in the trash). It
// is worked out afresh on every call from the live model.
class EditorPathModel {
public:
    // One clickable place: the project (no group) or a group. Either shows
    // as index cards.
    struct Place {
        QString title;
        QString symbol;  // the project's icon name, or "folder"
        GroupPtr group;  // null for the project

        bool isProject() const { return group == nullptr; }
    };
    // One entry of the menu of sheets beside the open one.
    struct SiblingEntry {
        QUuid id;
        QString title;
        bool isOn = false;  // the open sheet

        bool operator==(const SiblingEntry&) const = default;
    };

    // The window context outlives the model.
    EditorPathModel(SheetPtr sheet, ProjectPtr project, WindowContext& context);

    // The sheet's title, or "Untitled" when it is empty (blanks stay).
    static QString sheetTitle(const SheetRef& sheet);
    // The sheet as the binder list heads its row: the first paragraph of its
    // text as last saved, or its title (sheetTitle) while it has none. An
    // imported sheet's title is its file's name until it is renamed, and a
    // typed first line names the sheet only a moment after the writer stops.
    static QString shownName(const SheetRef& sheet, const ProjectDoc& project);
    // The help text of a place: its title, " — " and "Show as Index Cards".
    static QString helpText(const QString& title);

    // The groups that hold the sheet; nothing when it is not in the binder.
    std::optional<QList<GroupPtr>> ancestors() const;
    QList<Place> places() const;
    // The sheets at the open sheet's level, in binder order (groups skipped);
    // empty when it is not in the binder.
    QList<SiblingEntry> siblingMenu() const;

    // A click on a place shows it as index cards.
    void activate(const Place& place) const;
    // Opens the chosen sheet, unless it is the open one.
    void chooseSibling(const QUuid& id) const;

private:
    QList<SheetPtr> siblings() const;

    SheetPtr m_sheet;
    ProjectPtr m_project;
    WindowContext* m_context;
};
