#pragma once

#include "Clock.h"
#include "ScopedEnvironment.h"
#include "WorkspaceModels.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace StoreTestSupport {

// A sheet that belongs to no binder yet.
SheetPtr makeSheet(const QString& title, const QString& fileName, const QUuid& id = QUuid::createUuid());

// The modification time of a file, to show that something left it alone.
QDateTime modified(const QString& path);
// Moves a file's modification time into the past.
void backdate(const QString& path);

}  // namespace StoreTestSupport

// A project in a temporary folder ("<tmp>/Library/Project"), with the home
// Trash ($XDG_DATA_HOME/Trash) in the same temporary folder.
class ProjectFolderTest : public ::testing::Test {
protected:
    ProjectFolderTest();

    // Appends a new sheet to the project's binder; html, when given, becomes
    // its file's bytes (written as they are).
    SheetPtr addSheet(const QString& title, const QString& fileName, const QByteArray& html = {});
    // A path inside the project folder.
    QString path(const QString& relative) const;
    // A path inside the home Trash.
    QString trashPath(const QString& relative) const;

    QTemporaryDir temporary;
    ScopedEnvironment dataHome;
    ProjectPtr project;
};

// A library root in a temporary folder, with the clock standing still.
class LibraryFolderTest : public ::testing::Test {
protected:
    LibraryFolderTest();

    // A project saved in root/folder, one sheet per title with its file
    // ("<title>.html" holding "<p>Text of <title>.</p>").
    ProjectPtr makeProject(const QString& folder, const QString& title, const QStringList& sheetTitles = {});
    QString root() const;
    QString path(const QString& relative) const;

    QTemporaryDir temporary;
    ScopedEnvironment dataHome;
    ManualClock clock;
    ScopedClock useClock;
};
