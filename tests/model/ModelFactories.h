#pragma once

#include "WorkspaceModels.h"

// Small model objects for tests.
namespace ModelFactories {

SheetPtr sheet(const QString& title = QStringLiteral("Sheet"), const QUuid& id = QUuid::createUuid());
GroupPtr group(const QString& title = QStringLiteral("Group"), const QUuid& id = QUuid::createUuid());
ProjectPtr project(const QList<BinderItem>& items = {});

QString titleOf(const SheetPtr& sheet);
QString titleOf(const GroupPtr& group);
QString titleOf(const BinderItem& item);
QString titleOf(const SheetInProject& pair);

// Titles, in order, for comparing lists at a glance.
template <typename List>
QStringList titles(const List& list)
{
    QStringList out;
    for (const auto& element : list)
        out << titleOf(element);
    return out;
}

}  // namespace ModelFactories
