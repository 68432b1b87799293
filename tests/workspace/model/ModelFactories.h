/*
 * Declares builders for test sheets, groups and projects; a default id is evaluated per call, so
 * ids differ.
 */
#pragma once

#include "WorkspaceModels.h"

// Small model objects for tests.
namespace ModelFactories {

SheetPtr sheet(const QString& title = QStringLiteral("Sheet"), const QUuid& id = QUuid::createUuid());
GroupPtr group(const QString& title = QStringLiteral("Group"), const QUuid& id = QUuid::createUuid());
ProjectPtr project(const QList<BinderItem>& items = {});

}  // namespace ModelFactories
