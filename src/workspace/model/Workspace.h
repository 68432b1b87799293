#pragma once

#include "ModelPtr.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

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
