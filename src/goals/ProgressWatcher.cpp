/*
 * Turns bursts of model signals into a single changed(). Each watched signal goes through
 * announce, which starts a zero-interval single-shot timer; when that fires, the connections are
 * rebuilt if the tree has changed, and then changed() is emitted. Either watch overload replaces
 * what was watched before and does not itself emit changed().
 */
#include "ProgressWatcher.h"

#include "WorkspaceModels.h"

ProgressWatcher::ProgressWatcher(QObject* parent) : QObject(parent)
{
    m_coalesce.setSingleShot(true);
    m_coalesce.setInterval(0);
    connect(&m_coalesce, &QTimer::timeout, this, [this] {
        // Reading the flag also clears it. Rewatching comes before the signal, so receivers run
        // with new sheets and groups already connected.
        if (std::exchange(m_treeChanged, false))
            rewatch();
        emit changed();
    });
}

void ProgressWatcher::watch(const Workspace& workspace)
{
    // Only the address is kept, so the workspace must outlive this watch.
    m_workspace = &workspace;
    m_project.reset();
    rewatch();
}

void ProgressWatcher::watch(const ProjectPtr& project)
{
    m_workspace = nullptr;
    m_project = project;
    rewatch();
}

void ProgressWatcher::announce(bool treeChanged)
{
    // The flag stays set until the timer fires; otherwise a value change following a tree change
    // would cancel the rewatch. Starting a running timer restarts it, so a burst ends in one
    // timeout.
    m_treeChanged = m_treeChanged || treeChanged;
    m_coalesce.start();
}

void ProgressWatcher::rewatch()
{
    // Old connections go first, or objects still in the tree would be connected twice.
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    if (m_workspace) {
        m_connections.append(connect(m_workspace, &Workspace::projectsChanged, this, [this] { announce(true); }));
        for (const ProjectPtr& project : m_workspace->projects())
            watchProject(*project);
    } else if (m_project) {
        watchProject(*m_project);
    }
}

void ProgressWatcher::watchProject(const ProjectDoc& project)
{
    // Value changes leave the set of watched objects as it is; tree changes may add sheets or
    // groups and so ask for new connections.
    const auto value = [this] { announce(false); };
    const auto tree = [this] { announce(true); };
    for (const auto signal : {&ProjectDoc::titleChanged, &ProjectDoc::iconNameChanged, &ProjectDoc::colorNameChanged,
                              &ProjectDoc::isArchivedChanged, &ProjectDoc::wordCountGoalChanged,
                              &ProjectDoc::deadlineChanged, &ProjectDoc::statusesChanged,
                              &ProjectDoc::writingDaysChanged, &ProjectDoc::folderURLChanged})
        m_connections.append(connect(&project, signal, this, value));
    m_connections.append(connect(&project, &ProjectDoc::itemsChanged, this, tree));
    m_connections.append(connect(&project, &ProjectDoc::trashChanged, this, tree));
    for (const GroupPtr& group : project.allGroups())
        m_connections.append(connect(group.get(), &GroupRef::childrenChanged, this, tree));
    for (const SheetPtr& sheet : project.allSheets())
        for (const auto signal : {&SheetRef::wordCountChanged, &SheetRef::statusChanged, &SheetRef::isReferenceChanged})
            m_connections.append(connect(sheet.get(), signal, this, value));
}
