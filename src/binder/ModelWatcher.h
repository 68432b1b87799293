#pragma once

#include "ModelPtr.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <QUuid>

// What changed in the watched objects since the last announcement. A change
// to a sheet's own fields (its title, count, dates, status…) is told apart
// from all others, so that a list can update the rows of those sheets alone.
struct ModelChanges {
    QSet<QUuid> sheetIDs;
    // The workspace, a project or a group changed.
    bool beyondSheets = false;

    bool sheetsOnly() const { return !beyondSheets; }
};

// Watches model objects and announces, once per turn of the event loop,
// what a list shows may have changed. A burst of edits costs one update.
// A project's own dates are not heard: no list shows them, and every save
// of a project's list dates the project.
class ModelWatcher final : public QObject {
    Q_OBJECT

public:
    explicit ModelWatcher(QObject* parent = nullptr);

    // Forgets everything watched so far.
    void clear();
    void watch(const Workspace& workspace);
    void watch(const ProjectDoc& project);
    void watch(const GroupRef& group);
    void watch(const SheetRef& sheet);

signals:
    void changed(const ModelChanges& changes);

private slots:
    void noteOther();

private:
    template <typename T>
    void watchAll(const T* object, const char* note, const QList<QByteArray>& unheard = {});
    void noteSheet(const QUuid& sheetID);
    void announce();

    QList<QMetaObject::Connection> m_connections;
    // Sheets are heard through the one voice of all sheets' changes.
    QSet<QUuid> m_sheetIDs;
    ModelChanges m_pending;
    QTimer m_coalesce;
};
