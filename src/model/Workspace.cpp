/*
 * Holds the library's root path, projects and tag colours and signals changes to them. The root
 * path is announced only when it differs, whereas setting or appending projects emits every time,
 * even for an equal list, once the new list is in place.
 */
#include "Workspace.h"

#include "ModelValues.h"

Workspace::Workspace(QString rootURL) : m_rootURL(std::move(rootURL)) {}

WorkspacePtr Workspace::create(const QString& rootURL)
{
    return ModelPtr::adopt(new Workspace(rootURL));
}

void Workspace::setRootURL(const QString& rootURL)
{
    // Compared exactly, like every folder path of the model.
    if (m_rootURL != rootURL) {
        m_rootURL = rootURL;
        emit rootURLChanged();
    }
}

void Workspace::setProjects(const QList<ProjectPtr>& projects)
{
    m_projects = projects;
    emit projectsChanged();
}

void Workspace::setTagColors(const QMap<QString, QString>& tagColors)
{
    ModelValues::update(this, m_tagColors, tagColors, &Workspace::tagColorsChanged);
}

void Workspace::appendProject(const ProjectPtr& project)
{
    m_projects.append(project);
    emit projectsChanged();
}
