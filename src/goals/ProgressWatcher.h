#pragma once

#include "ModelPtr.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QTimer>

// Announces, at most once per turn of the event loop, that something a
// progress view reads may have changed: the library's list of projects, a
// project's own fields, its binder tree and trash, and its sheets' word
// counts, statuses and reference flags. Sheets and groups added later are
// watched from the next announcement on. Main thread only.
class ProgressWatcher final : public QObject {
    Q_OBJECT

public:
    explicit ProgressWatcher(QObject* parent = nullptr);

    // Watches every project of the library, or only the one project.
    void watch(const Workspace& workspace);
    void watch(const ProjectPtr& project);

    // Announces a change from elsewhere with the same coalescing.
    void poke() { announce(false); }

signals:
    void changed();

private:
    void rewatch();
    void watchProject(const ProjectDoc& project);
    void announce(bool treeChanged);

    const Workspace* m_workspace = nullptr;
    ProjectPtr m_project;
    QList<QMetaObject::Connection> m_connections;
    QTimer m_coalesce;
    bool m_treeChanged = false;
};
