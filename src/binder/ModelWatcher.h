#pragma once

#include "ModelPtr.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QTimer>

// Watches model objects and announces, once per turn of the event loop,
// that something a list shows may have changed. Lists rebuild from the
// model on that signal, so a burst of edits costs one rebuild.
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
    void changed();

private:
    template <typename T>
    void watchAll(const T* object);

    QList<QMetaObject::Connection> m_connections;
    QTimer m_coalesce;
};
