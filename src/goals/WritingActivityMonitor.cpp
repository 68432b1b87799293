/*
 * Keeps a revision number that signals only real changes, and hands out one shared monitor: the
 * installed one, or else a default built on first use.
 */
#include "WritingActivityMonitor.h"

namespace {
WritingActivityMonitor* installedMonitor = nullptr;
}  // namespace

WritingActivityMonitor::WritingActivityMonitor(QObject* parent) : QObject(parent) {}

WritingActivityMonitor& WritingActivityMonitor::shared()
{
    if (installedMonitor)
        return *installedMonitor;
    static WritingActivityMonitor defaultMonitor;
    return defaultMonitor;
}

void WritingActivityMonitor::setShared(WritingActivityMonitor* monitor)
{
    installedMonitor = monitor;
}

void WritingActivityMonitor::setRevision(qint64 revision)
{
    if (revision == m_revision)
        return;
    // Stored before the signal, so slots already read the new value.
    m_revision = revision;
    emit revisionChanged(m_revision);
}
