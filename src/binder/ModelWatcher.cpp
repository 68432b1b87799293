#include "ModelWatcher.h"

#include "WorkspaceModels.h"

#include <QMetaMethod>

ModelWatcher::ModelWatcher(QObject* parent) : QObject(parent)
{
    m_coalesce.setSingleShot(true);
    m_coalesce.setInterval(0);
    connect(&m_coalesce, &QTimer::timeout, this, &ModelWatcher::changed);
}

void ModelWatcher::clear()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
}

template <typename T>
void ModelWatcher::watchAll(const T* object)
{
    // Every change signal of the model objects is a "…Changed()" without
    // arguments; each restarts the one-shot timer. A class with a "changed()"
    // that follows all the others is heard through that one alone.
    static const QMetaMethod restart = QTimer::staticMetaObject.method(QTimer::staticMetaObject.indexOfSlot("start()"));
    const QMetaObject& meta = T::staticMetaObject;
    if (const int any = meta.indexOfSignal("changed()"); any >= 0) {
        m_connections.append(connect(object, meta.method(any), &m_coalesce, restart));
        return;
    }
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        if (method.methodType() == QMetaMethod::Signal && method.parameterCount() == 0)
            m_connections.append(connect(object, method, &m_coalesce, restart));
    }
}

void ModelWatcher::watch(const Workspace& workspace)
{
    watchAll(&workspace);
}

void ModelWatcher::watch(const ProjectDoc& project)
{
    watchAll(&project);
}

void ModelWatcher::watch(const GroupRef& group)
{
    watchAll(&group);
}

void ModelWatcher::watch(const SheetRef& sheet)
{
    watchAll(&sheet);
}
