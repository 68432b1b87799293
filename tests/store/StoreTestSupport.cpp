/*
 * Builds the sheets, projects and temporary folders shared by the store tests. Both fixtures point
 * XDG_DATA_HOME into their own temporary folder, so the home Trash lies there and not in the
 * user's. ProjectFolderTest starts with an unsaved project and an empty sheets folder, while
 * LibraryFolderTest::makeProject writes the sheet files and the manifest as well.
 */
#include "StoreTestSupport.h"

#include "ProjectStore.h"
#include "SheetFileStore.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace StoreTestSupport {

SheetPtr makeSheet(const QString& title, const QString& fileName, const QUuid& id)
{
    // A fixed time in UTC keeps the dates the same in each run and time zone.
    const QDateTime created(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC);
    return SheetRef::create({.id = id, .title = title, .fileName = fileName, .creationDate = created,
                             .lastModifiedDate = created});
}

QDateTime modified(const QString& path)
{
    return QFileInfo(path).fileTime(QFileDevice::FileModificationTime);
}

void backdate(const QString& path)
{
    QFile file(path);
    // Setting the time needs an open file, and ReadWrite, unlike WriteOnly alone, keeps its
    // content.
    if (!file.open(QIODevice::ReadWrite)
        || !file.setFileTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC), QFileDevice::FileModificationTime))
        qFatal("cannot backdate %s", qPrintable(path));
}

}  // namespace StoreTestSupport

ProjectFolderTest::ProjectFolderTest()
    : dataHome("XDG_DATA_HOME", temporary.filePath(QStringLiteral("data"))),
      project(ProjectDoc::create({.id = QUuid::createUuid(),
                                  .folderURL = temporary.filePath(QStringLiteral("Library/Project")),
                                  .title = QStringLiteral("Project")}))
{
    // Creates the missing parent folders too, Library/Project among them.
    QDir().mkpath(path(QStringLiteral("sheets")));
}

SheetPtr ProjectFolderTest::addSheet(const QString& title, const QString& fileName, const QByteArray& html)
{
    SheetPtr sheet = StoreTestSupport::makeSheet(title, fileName);
    project->appendItem(BinderItem(sheet));
    // A null array means no file, while an empty but non-null one creates an empty file.
    if (!html.isNull())
        TestFiles::write(path(QStringLiteral("sheets/") + fileName), html);
    return sheet;
}

QString ProjectFolderTest::path(const QString& relative) const
{
    return QDir(project->folderURL()).filePath(relative);
}

QString ProjectFolderTest::trashPath(const QString& relative) const
{
    return temporary.filePath(QStringLiteral("data/Trash/") + relative);
}

LibraryFolderTest::LibraryFolderTest()
    : dataHome("XDG_DATA_HOME", temporary.filePath(QStringLiteral("data"))),
      clock(QDateTime(QDate(2024, 6, 1), QTime(12, 30, 15), Qt::UTC)),
      useClock(clock)
{
}

ProjectPtr LibraryFolderTest::makeProject(const QString& folder, const QString& title, const QStringList& sheetTitles)
{
    const ProjectPtr project = ProjectDoc::create({.id = QUuid::createUuid(),
                                                   .folderURL = path(folder),
                                                   .title = title,
                                                   .statuses = defaultStatuses(),
                                                   .creationDate = clock.now(),
                                                   .lastModifiedDate = clock.now()});
    for (const QString& sheetTitle : sheetTitles) {
        const SheetPtr sheet = StoreTestSupport::makeSheet(sheetTitle, sheetTitle + QStringLiteral(".html"));
        project->appendItem(BinderItem(sheet));
        if (!writeSheetFiles(*sheet, *project, QStringLiteral("<p>Text of %1.</p>").arg(sheetTitle), {}))
            qFatal("cannot write a sheet");
    }
    // Saved after the loop, so that the manifest includes each sheet appended there.
    ProjectStore::saveManifest(*project);
    return project;
}

QString LibraryFolderTest::root() const
{
    return temporary.filePath(QStringLiteral("Library"));
}

QString LibraryFolderTest::path(const QString& relative) const
{
    return QDir(root()).filePath(relative);
}
