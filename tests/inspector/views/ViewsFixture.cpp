/*
 * Builds a small library on disk for the view tests: two projects with saved manifests, and three
 * sheets that are added to the novel in memory only. Each fixture has its own temporary folder, so
 * tests share no state.
 */
#include "ViewsFixture.h"

#include "ModelFactories.h"
#include "ProjectStore.h"

#include <QDir>
#include <QWidget>

namespace {

ProjectPtr makeProject(const QString& root, const QString& title)
{
    // The folders must exist before saveManifest writes into the project.
    QDir().mkpath(QDir(root).filePath(title + QStringLiteral("/sheets")));
    const ProjectPtr project = ProjectDoc::create({.id = QUuid::createUuid(),
                                                   .folderURL = QDir(root).filePath(title),
                                                   .title = title,
                                                   .statuses = defaultStatuses()});
    ProjectStore::saveManifest(*project);
    return project;
}

}  // namespace

// Members are initialised in declaration order, so the temporary folder exists before the
// workspace and projects use its path, and it is destroyed after them.
ViewsFixture::ViewsFixture()
    : workspace(Workspace::create(temporary.path())),
      novel(makeProject(temporary.path(), QStringLiteral("Novel"))),
      notes(makeProject(temporary.path(), QStringLiteral("Notes")))
{
    workspace->appendProject(novel);
    workspace->appendProject(notes);
    a = addSheet(novel, QStringLiteral("A"));
    b = addSheet(novel, QStringLiteral("B"));
    c = addSheet(novel, QStringLiteral("C"));
}

SheetPtr ViewsFixture::addSheet(const ProjectPtr& project, const QString& title, const QStringList& tags)
{
    const SheetPtr sheet = ModelFactories::sheet(title);
    sheet->setTags(tags);
    project->appendItem(BinderItem(sheet));
    return sheet;
}

QImage ViewsFixture::grab(QWidget& widget, const QString& name)
{
    const QImage image = widget.grab().toImage();
    // A later grab with the same name overwrites the picture.
    image.save(QDir::temp().filePath(QStringLiteral("tarnwicket-%1.png").arg(name)));
    return image;
}
