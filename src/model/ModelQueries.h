#pragma once

#include "BinderItem.h"
#include "ModelPtr.h"

#include <QList>
#include <QString>

#include <functional>

// A sheet together with the project that holds it.
struct SheetInProject {
    SheetPtr sheet;
    ProjectPtr project;

    bool operator==(const SheetInProject&) const = default;
};

// One tag of the library: the name as first written and how often it is used.
struct TagUse {
    QString name;
    qint64 count = 0;

    bool operator==(const TagUse&) const = default;
};

// Every sheet of a forest, depth first in binder order: a group's sheets
// take the group's place. The order a fully expanded binder shows them in.
QList<SheetPtr> collectSheets(const QList<BinderItem>& items);
// Every group of a forest, each followed by the groups inside it (pre-order).
QList<GroupPtr> collectGroups(const QList<BinderItem>& items);

// Walks the sheets of a forest where they lie, in the order collectSheets
// lists them, until `stop` holds for one; tells whether it did. Look-ups by id
// go this way, so that none copies a library's worth of sheets.
bool anySheetItem(const QList<BinderItem>& items, const std::function<bool(const BinderItem&)>& stop);
// The first sheet, or group, with that id in collectSheets', or
// collectGroups', order; null when there is none.
SheetPtr findSheet(const QList<BinderItem>& items, const QUuid& id);
GroupPtr findGroup(const QList<BinderItem>& items, const QUuid& id);

// The key tags are counted and coloured by: the name lower-cased, in its
// canonical form so that two spellings of one accented letter are one tag.
QString tagKey(const QString& tag);
