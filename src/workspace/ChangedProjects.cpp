/*
 * Gathers projects without duplicates and saves them in order: noting A, B, A saves A, then B.
 */
#include "ChangedProjects.h"

#include "ProjectDoc.h"
#include "ProjectStore.h"

void ChangedProjects::note(const ProjectPtr& project)
{
    if (!m_projects.contains(project))
        m_projects.append(project);
}

void ChangedProjects::saveAll() const
{
    for (const ProjectPtr& project : m_projects)
        ProjectStore::saveManifest(*project);
}
