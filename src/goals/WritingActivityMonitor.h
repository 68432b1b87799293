#pragma once

#include <QObject>

// Tells views and the daily reminder that writing activity changed: every
// append to an activity log (and a project import) raises the revision by one.
// Used on the main thread only; the revision lives in memory and starts at 0.
class WritingActivityMonitor : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 revision READ revision WRITE setRevision NOTIFY revisionChanged)
public:
    explicit WritingActivityMonitor(QObject* parent = nullptr);

    // The process-wide monitor, made on first use, unless a test installed another.
    static WritingActivityMonitor& shared();
    // Installs a monitor as the process-wide one (nullptr restores the default).
    // The caller keeps ownership and must outlive its use.
    static void setShared(WritingActivityMonitor* monitor);

    qint64 revision() const { return m_revision; }
    // Notifies only when the value changes.
    void setRevision(qint64 revision);
    void increment() { setRevision(m_revision + 1); }

signals:
    void revisionChanged(qint64 revision);

private:
    qint64 m_revision = 0;
};
