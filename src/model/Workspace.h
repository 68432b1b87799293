#pragma once

#include "ModelPtr.h"
#include "ModelQueries.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

// The library: the root folder, its projects and the tag colours. One lives
// for the whole run.
class Workspace final : public QObject {
    Q_OBJECT

public:
    // Starts with no projects and no tag colours.
    static WorkspacePtr create(const QString& rootURL);

    // Absolute path of the library root folder.
    QString rootURL() const { return m_rootURL; }
    QList<ProjectPtr> projects() const { return m_projects; }
    // Lower-case tag name to the key of a project colour.
    QMap<QString, QString> tagColors() const { return m_tagColors; }

    // Queries over every project; computed on every call, nothing is cached.
    ProjectPtr project(const QUuid& id) const;
    // Binder-tree sheets (not the trash) carrying the tag in any case, each
    // sheet once, in library order then binder order.
    QList<SheetInProject> sheetsWithTag(const QString& tag) const;
    // One entry per tag ignoring case, named as first met in library order,
    // counting every use in the binder trees; sorted by name.
    QList<TagUse> allTags() const;
    // The colour key stored under the lower-cased tag.
    std::optional<QString> tagColor(const QString& tag) const;
    // Binder-tree sheets whose id is in the set, in library then binder
    // order whatever order the ids were picked in.
    QList<SheetInProject> sheetsWithIDs(const QSet<QUuid>& ids) const;
    // The first project whose tree or trash holds the sheet.
    ProjectPtr projectContainingSheet(const QUuid& sheetID) const;
    // The first project whose tree holds the group.
    ProjectPtr projectContainingGroup(const QUuid& groupID) const;

    void setRootURL(const QString& rootURL);
    // Always announced.
    void setProjects(const QList<ProjectPtr>& projects);
    void setTagColors(const QMap<QString, QString>& tagColors);
    void appendProject(const ProjectPtr& project);

signals:
    void rootURLChanged();
    void projectsChanged();
    void tagColorsChanged();

private:
    explicit Workspace(QString rootURL);

    QString m_rootURL;
    QList<ProjectPtr> m_projects;
    QMap<QString, QString> m_tagColors;
};
