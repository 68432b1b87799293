#pragma once

#include "Clock.h"
#include "ScopedEnvironment.h"
#include "UserDefaults.h"
#include "WorkspaceModels.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A library in a temporary folder with its own Trash, user defaults and a
// clock standing at `now`. Projects and sheets made here carry older dates,
// so a save (which stamps the project) and a touched item stand out.
class BinderFixture : public ::testing::Test {
protected:
    BinderFixture();
    ~BinderFixture() override;

    static inline const QDateTime past{QDate(2020, 1, 1), QTime(8, 0), Qt::UTC};
    static inline const QDateTime now{QDate(2024, 6, 1), QTime(12, 0), Qt::UTC};

    // A project folder in the library (with its "sheets" folder), appended to
    // the workspace. Its saves are recorded in `saves`.
    ProjectPtr addProject(const QString& title);
    // A sheet whose file holds the html, at the end of the group or the top level.
    SheetPtr addSheet(const ProjectPtr& project, const QString& title, const QString& html = QString(),
                      const GroupPtr& parent = nullptr);
    GroupPtr addGroup(const ProjectPtr& project, const QString& title, const GroupPtr& parent = nullptr);

    QString pathIn(const ProjectPtr& project, const QString& relative) const;
    // A path in the home Trash's "files" folder.
    QString trashed(const QString& name) const;
    // The sheet's file without its meta block; empty when unreadable.
    QString bodyOf(const SheetPtr& sheet, const ProjectPtr& project) const;
    qint64 count(const QString& key) const;

    QTemporaryDir temporary;
    ScopedEnvironment dataHome;
    UserDefaults defaults;
    ManualClock clock{now};
    ScopedClock scopedClock{clock};
    WorkspacePtr workspace;
    // Titles of the projects whose manifests were saved, in that order.
    QStringList saves;
};

// Titles of binder items, sheets or groups, in order.
QStringList titlesOf(const QList<BinderItem>& items);
QStringList titlesOf(const QList<SheetPtr>& sheets);
