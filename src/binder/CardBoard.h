#pragma once

#include "ShownCards.h"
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
