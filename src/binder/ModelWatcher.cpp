/*
 * Merges bursts of model changes into one signal. Workspaces, projects and groups are connected
 * signal by signal and raise a flag, while sheets are kept as ids and matched against the signal
 * shared by all sheets. Both paths fill m_pending and start the zero timer, whose timeout hands
 * the collected changes on.
 */
#include "ModelWatcher.h"

#include "SheetChanges.h"
#include "WorkspaceModels.h"

#include <QMetaMethod>

ModelWatcher::ModelWatcher(QObject* parent) : QObject(parent)
{
    m_coalesce.setSingleShot(true);
    m_coalesce.setInterval(0);
    connect(&m_coalesce, &QTimer::timeout, this, &ModelWatcher::announce);
    connect(&SheetChanges::instance(), &SheetChanges::sheetChanged, this, [this](const QUuid& sheetID) {
        if (m_sheetIDs.contains(sheetID))
            noteSheet(sheetID);
    });
}

void ModelWatcher::clear()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    // Changes already noted stay in m_pending, so a timer that is running still announces them.
    m_connections.clear();
    m_sheetIDs.clear();
}

template <typename T>
void ModelWatcher::watchAll(const T* object, const char* note, const QList<QByteArray>& unheard)
{
    // Every change signal of the model objects is a "…Changed()" without
    // arguments. A class with a "changed()" that follows all the others is
    // heard through that one alone.
    const QMetaMethod slot = staticMetaObject.method(staticMetaObject.indexOfSlot(note));
    const QMetaObject& meta = T::staticMetaObject;
    if (const int any = meta.indexOfSignal("changed()"); any >= 0) {
        m_connections.append(connect(object, meta.method(any), this, slot));
        return;
    }
    // Starting at the class's own methods leaves out inherited signals, such as QObject's
    // destroyed, which can also be matched without arguments.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        if (method.methodType() == QMetaMethod::Signal && method.parameterCount() == 0
            && !unheard.contains(method.name()))
            m_connections.append(connect(object, method, this, slot));
    }
}

void ModelWatcher::noteSheet(const QUuid& sheetID)
{
    m_pending.sheetIDs.insert(sheetID);
    m_coalesce.start();
}

void ModelWatcher::noteOther()
{
    m_pending.beyondSheets = true;
    m_coalesce.start();
}

void ModelWatcher::announce()
{
    // Emptied before the signal goes out, so that a change noted by a listener meanwhile goes into
    // the next announcement.
    const ModelChanges changes = std::exchange(m_pending, {});
    emit changed(changes);
}

void ModelWatcher::watch(const Workspace& workspace)
{
    watchAll(&workspace, "noteOther()");
}

void ModelWatcher::watch(const ProjectDoc& project)
{
    watchAll(&project, "noteOther()", {"creationDateChanged", "lastModifiedDateChanged"});
}

void ModelWatcher::watch(const GroupRef& group)
{
    watchAll(&group, "noteOther()");
}

void ModelWatcher::watch(const SheetRef& sheet)
{
    m_sheetIDs.insert(sheet.id());
}
