/*
 * Builds projects, groups and sheets in memory, with the sheet files behind them in a temporary
 * folder. sheet() puts a meta block before the text and hands over to sheetWithBytes(), which
 * takes its object from missingSheet() and writes the file under that object's name. Make a
 * project's sheets first and call project() last, because it uses the current folder and then
 * moves on to the next.
 */
#include "ExportLibraryFixture.h"

#include "TestFiles.h"

#include <QDir>

namespace {
const QDateTime someDate(QDate(2024, 1, 1), QTime(9, 0), Qt::UTC);
}

ExportLibraryFixture::ExportLibraryFixture()
{
    m_projectFolder = m_folder.filePath(QStringLiteral("Project 1"));
}

SheetPtr ExportLibraryFixture::sheet(const QString& title, const QString& text, bool isReference)
{
    // The id in the file is the same "x" for each sheet made here, not the UUID of the object.
    const QString meta = QStringLiteral("<meta name=\"tarnwicket:id\" content=\"x\"><meta name=\"tarnwicket:title\" "
                                        "content=\"%1\">")
                             .arg(title);
    SheetPtr made = sheetWithBytes(title, (meta + text).toUtf8());
    made->setIsReference(isReference);
    return made;
}

SheetPtr ExportLibraryFixture::sheetWithBytes(const QString& title, const QByteArray& bytes)
{
    SheetPtr made = missingSheet(title);
    TestFiles::write(m_projectFolder + QStringLiteral("/sheets/") + made->fileName(), bytes);
    return made;
}

SheetPtr ExportLibraryFixture::missingSheet(const QString& title)
{
    // The file name is a second UUID, independent of id and title, so sheets with equal titles
    // still get separate files.
    return SheetRef::create({.id = QUuid::createUuid(),
                             .title = title,
                             .fileName = QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".html"),
                             .creationDate = someDate,
                             .lastModifiedDate = someDate});
}

GroupPtr ExportLibraryFixture::group(const QString& title, const QList<BinderItem>& children)
{
    return GroupRef::create(
        {.id = QUuid::createUuid(), .title = title, .children = children, .creationDate = someDate, .lastModifiedDate = someDate});
}

ProjectPtr ExportLibraryFixture::project(const QString& title, const QList<BinderItem>& items)
{
    // Sheets made after this call belong to the next project's folder.
    ProjectPtr made = ProjectDoc::create({.id = QUuid::createUuid(),
                                          .folderURL = m_projectFolder,
                                          .title = title,
                                          .creationDate = someDate,
                                          .lastModifiedDate = someDate,
                                          .items = items});
    // The constructor has named "Project 1"; the first call raises m_projects from 0 to 1 and so
    // names "Project 2".
    m_projectFolder = m_folder.filePath(QStringLiteral("Project %1").arg(++m_projects + 1));
    return made;
}
