#pragma once

#include "BinderItem.h"
#include "ModelPtr.h"

#include <QList>
#include <QUuid>

#include <optional>

class GroupRef;

// Tree edits shared by the binder operations. They change only the lists they
// are given (a group's children through its setter) and save nothing. Every
// search takes a whole level before entering any group of it, so the first
// match in that order wins when an id occurs twice.

// Inserts `item` right behind the sibling with that id, wherever it is.
// False, and nothing changed, when the sibling is nowhere in the tree.
bool insertItemAfter(const BinderItem& item, const QUuid& siblingID, QList<BinderItem>& items);

// Every sheet of the list and of its groups at any depth, in binder order.
QList<SheetPtr> sheetsInItems(const QList<BinderItem>& items);

// Removes the first item with that id; a group leaves with its subtree.
std::optional<BinderItem> removeBinderItem(const QUuid& id, QList<BinderItem>& items);
// The same, telling only whether something was removed.
bool removeItemWithID(const QUuid& id, QList<BinderItem>& items);

// How many groups deep the group lies in the list: 1 at its top level, 0
// when it is not in the tree.
int groupDepth(const GroupRef& group, const QList<BinderItem>& items);

// The levels of groups the group spans, itself included: 1 for a group
// without subgroups.
int groupHeight(const GroupRef& group);
