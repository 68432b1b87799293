#include "EditorController.h"

using namespace Qt::StringLiterals;

void EditorController::setActiveBridge(TiptapBridge* bridge)
{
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
    if (!m_activeBridge || m_activeBridge == bridge)
        setActiveBridge(nullptr);
}

bool EditorController::flushActiveEditor(TiptapBridge::FlushWait wait)
{
    if (TiptapBridge* bridge = m_activeBridge)
        return bridge->flushFromPage(wait);
    return true;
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
