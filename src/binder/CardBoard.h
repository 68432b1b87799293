#pragma once

#include "WorkspaceModels.h"

#include <QList>
#include <QUuid>

#include <variant>

// One container of a project: a group's children, or the project's top level
// when there is no group.
struct CardContainer {
    ProjectPtr project;
    GroupPtr group;

    bool operator==(const CardContainer&) const = default;
};

// What an index-card board lists: one container, or a flat list of sheets
// gathered across projects, in the order given.
using CardBoard = std::variant<CardContainer, QList<SheetInProject>>;

// One card: a sheet or a group, with the project that holds it. Cards are
// identified by the id of what they carry.
struct CardItem {
    BinderItem item;
    ProjectPtr project;

    QUuid id() const { return item.id(); }
    bool operator==(const CardItem&) const = default;
};

// The container a board shows, for the sidebar and the binder list to mark:
// the project and the path of the shown group from the top level down, the
// group last (empty for the top level).
struct ShownCards {
    QUuid projectID;
    QList<QUuid> groupIDs;

    bool operator==(const ShownCards&) const = default;
};
