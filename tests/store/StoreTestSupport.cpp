#include "StoreTestSupport.h"

#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

ScopedEnvironment::ScopedEnvironment(const char* name, const QString& value)
    : m_name(name), m_saved(qgetenv(name)), m_wasSet(qEnvironmentVariableIsSet(name))
{
    qputenv(name, QFile::encodeName(value));
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (m_wasSet)
        qputenv(m_name, m_saved);
    else
        qunsetenv(m_name);
}

namespace StoreTestSupport {

SheetPtr makeSheet(const QString& title, const QString& fileName, const QUuid& id)
{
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
    QDir().mkpath(path(QStringLiteral("sheets")));
}

SheetPtr ProjectFolderTest::addSheet(const QString& title, const QString& fileName, const QByteArray& html)
{
    SheetPtr sheet = StoreTestSupport::makeSheet(title, fileName);
    project->appendItem(BinderItem(sheet));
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
