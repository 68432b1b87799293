#pragma once

#include "WorkspaceModels.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A project folder on disk whose sheets are written as the tests need them.
class ExportLibraryFixture {
public:
    ExportLibraryFixture();

    // A sheet whose file holds the meta block of its title, then `text`.
    SheetPtr sheet(const QString& title, const QString& text, bool isReference = false);
    // A sheet whose file holds exactly these bytes.
    SheetPtr sheetWithBytes(const QString& title, const QByteArray& bytes);
    // A sheet whose file is not there.
    SheetPtr missingSheet(const QString& title);
    GroupPtr group(const QString& title, const QList<BinderItem>& children = {});
    ProjectPtr project(const QString& title, const QList<BinderItem>& items);

    QString root() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    int m_projects = 0;
    QString m_projectFolder;
};
