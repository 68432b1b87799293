/*
 * Builds a library on disk and the matching model objects for the workspace tests. The constructor
 * points the process at temporary data and defaults, and the destructor takes the defaults away
 * again. The add methods write real folders and sheet files and then hang the item into the
 * project or a group, so that a test can compare the tree with the files. Titles, bodies and the
 * list of saves are the means to read the outcome back.
 */
#include "BinderFixture.h"

#include "FileNames.h"
#include "SheetFileStore.h"
#include "SheetMeta.h"
#include "StrictUtf8.h"

#include <QDir>

// Members are built in the order of the header: the temporary folder comes first because the
// others take paths inside it, and XDG_DATA_HOME and the clock are in place before the workspace
// is created.
BinderFixture::BinderFixture()
    : dataHome("XDG_DATA_HOME", temporary.filePath(QStringLiteral("data"))),
      defaults(temporary.filePath(QStringLiteral("defaults.json"))),
      workspace(Workspace::create(temporary.filePath(QStringLiteral("Library"))))
{
    UserDefaults::setStandard(&defaults);
}

BinderFixture::~BinderFixture()
{
    // The destructor's body runs before the members are destroyed, so the global pointer is
    // cleared while `defaults` still exists.
    UserDefaults::setStandard(nullptr);
}

ProjectPtr BinderFixture::addProject(const QString& title)
{
    const QString folder = QDir(workspace->rootURL()).filePath(title);
    QDir().mkpath(QDir(folder).filePath(QStringLiteral("sheets")));
    ProjectPtr project = ProjectDoc::create({.id = QUuid::createUuid(),
                                             .folderURL = folder,
                                             .title = title,
                                             .statuses = defaultStatuses(),
                                             .creationDate = past,
                                             .lastModifiedDate = past});
    // A save is noticed by the new date it stamps. Two saves at the same clock time would leave
    // the date unchanged, so a test that counts them separately has to advance the clock between
    // them.
    QObject::connect(project.get(), &ProjectDoc::lastModifiedDateChanged,
                     [this, title] { saves.append(title); });
    workspace->appendProject(project);
    return project;
}

SheetPtr BinderFixture::addSheet(const ProjectPtr& project, const QString& title, const QString& html,
                                 const GroupPtr& parent)
{
    // The title need not be unique but the file name is: a second "Chapter" in a project gets
    // "Chapter 2.html".
    SheetPtr sheet = SheetRef::create({.id = QUuid::createUuid(),
                                       .title = title,
                                       .fileName = ProjectStore::uniqueSheetFileName(*project, title, "html"),
                                       .creationDate = past,
                                       .lastModifiedDate = past});
    EXPECT_TRUE(writeSheetFiles(*sheet, *project, html, QString()));
    if (parent)
        parent->appendChild(BinderItem(sheet));
    else
        project->appendItem(BinderItem(sheet));
    return sheet;
}

GroupPtr BinderFixture::addGroup(const ProjectPtr& project, const QString& title, const GroupPtr& parent)
{
    GroupPtr group = GroupRef::create(
        {.id = QUuid::createUuid(), .title = title, .creationDate = past, .lastModifiedDate = past});
    if (parent)
        parent->appendChild(BinderItem(group));
    else
        project->appendItem(BinderItem(group));
    return group;
}

QString BinderFixture::pathIn(const ProjectPtr& project, const QString& relative) const
{
    return QDir(project->folderURL()).filePath(relative);
}

QString BinderFixture::trashed(const QString& name) const
{
    return temporary.filePath(QStringLiteral("data/Trash/files/") + name);
}

QString BinderFixture::bodyOf(const SheetPtr& sheet, const ProjectPtr& project) const
{
    return stripMetaTags(StrictUtf8::readFile(sheetFileURL(*sheet, *project)).value_or(QString()));
}

qint64 BinderFixture::count(const QString& key) const
{
    // A key that was never set counts as 0.
    return defaults.integerValue(key).value_or(0);
}

QStringList titlesOf(const QList<BinderItem>& items)
{
    QStringList titles;
    for (const BinderItem& item : items)
        titles.append(item.isSheet() ? item.sheet()->title() : item.group()->title());
    return titles;
}

QStringList titlesOf(const QList<SheetPtr>& sheets)
{
    QStringList titles;
    for (const SheetPtr& sheet : sheets)
        titles.append(sheet->title());
    return titles;
}
