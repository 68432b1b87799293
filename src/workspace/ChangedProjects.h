#pragma once

#include "ModelPtr.h"

#include <QList>

// The projects an operation changed, each saved once when it ends, in the
// order they were first changed.
class ChangedProjects {
public:
    void note(const ProjectPtr& project);
    void saveAll() const;

private:
    QList<ProjectPtr> m_projects;
};
