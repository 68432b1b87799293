/*
 * Keeps track of the active bridge and emits a signal only when one of its two flags really
 * changes. Setting or releasing a bridge also resets the reading state, and flush requests go to
 * the bridge if there is one.
 */
#include "EditorController.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

void EditorController::setActiveBridge(TiptapBridge* bridge)
{
    // Stored before the signal, so a slot already sees the new bridge. Replacing one live bridge
    // by another emits no hasActiveEditorChanged, since the flag stays true.
    m_activeBridge = bridge;
    const bool hasBridge = bridge != nullptr;
    if (m_hasActiveEditor != hasBridge) {
        m_hasActiveEditor = hasBridge;
        emit hasActiveEditorChanged(hasBridge);
    }
    setReadingAloud(false);
}

void EditorController::releaseBridge(TiptapBridge* bridge)
{
    // A null pointer can mean the bridge was destroyed while the flag is still true; the call then
    // brings the flag down.
    if (!m_activeBridge || m_activeBridge == bridge)
        setActiveBridge(nullptr);
}

void EditorController::flushActiveEditor(std::chrono::milliseconds bound, TiptapBridge::FlushDone done,
                                         TiptapBridge::LateKeys lateKeys)
{
    if (TiptapBridge* bridge = m_activeBridge) {
        bridge->flushFromPage(bound, std::move(done), lateKeys);
        return;
    }
    // Queued, so done doesn't run before this call has returned. An empty done is allowed.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [done = std::move(done)] {
            if (done)
                done(TiptapBridge::FlushOutcome::complete);
        },
        Qt::QueuedConnection);
}

void EditorController::flushActiveEditor(TiptapBridge::FlushDone done)
{
    flushActiveEditor(TiptapBridge::patientFlushWait(), std::move(done));
}

void EditorController::deliverHeldChange()
{
    if (TiptapBridge* bridge = m_activeBridge)
        bridge->flushPendingChange();
}

void EditorController::updateReadAloudState(const QString& state)
{
    setReadingAloud(state != "stopped"_L1);
}

void EditorController::setReadingAloud(bool reading)
{
    if (m_isReadingAloud == reading)
        return;
    m_isReadingAloud = reading;
    emit isReadingAloudChanged(reading);
}
