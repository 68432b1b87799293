/*
 * Builds binder items in memory and writes their files to disk at once, so that a plan built from
 * them finds the texts. Each item takes the next id, ID-1, ID-2 and so on, and its files go to the
 * folder of that name in Files/Data. The caller still has to put the items into project.items.
 */
#include "ScrivenerPlanFixture.h"

#include <QDir>

ScrivenerPlanFixture::ScrivenerPlanFixture()
{
    project.name = QStringLiteral("Novel");
    project.folder = temporary.filePath(QStringLiteral("Novel.scriv"));
    project.layout = ScrivenerProject::Layout::scrivener3;
    QDir().mkpath(project.folder);
}

ScrivenerPlanFixture::Item ScrivenerPlanFixture::text(const QString& title, const QByteArray& body)
{
    Item item;
    item.id = QStringLiteral("ID-%1").arg(++nextID);
    item.title = title;
    // A null body writes no file, while an empty one that is not null still writes a content.rtf.
    if (!body.isNull())
        addFile(item, QStringLiteral("content.rtf"), ScrivenerFixture::rtf(body));
    return item;
}

ScrivenerPlanFixture::Item ScrivenerPlanFixture::folder(Kind kind, const QString& title, QList<Item> children,
                                                        const QByteArray& body)
{
    Item item = text(title, body);
    item.type.kind = kind;
    item.children = std::move(children);
    return item;
}

ScrivenerPlanFixture::Item ScrivenerPlanFixture::other(const QString& type)
{
    Item item = text(type, {});
    item.type = ScrivenerProject::ItemType::fromStored(type);
    return item;
}

void ScrivenerPlanFixture::addFile(const Item& item, const QString& name, const QByteArray& bytes)
{
    ScrivenerFixture::writeFiles(project.folder, {{QStringLiteral("Files/Data/") + item.id + u'/' + name, bytes}});
}
