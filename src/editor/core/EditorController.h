#pragma once

#include "TiptapBridge.h"

#include <QObject>
#include <QPointer>

// The application-wide handle on the editor that is on screen. Menus and
// other panes reach the editor page through activeBridge() and enable their
// editor commands from hasActiveEditor(). Main thread only.
class EditorController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasActiveEditor READ hasActiveEditor NOTIFY hasActiveEditorChanged)
    Q_PROPERTY(bool isReadingAloud READ isReadingAloud NOTIFY isReadingAloudChanged)
public:
    using QObject::QObject;

    // Held weakly: a bridge that goes away without a release reads as none,
    // while hasActiveEditor() keeps its value.
    TiptapBridge* activeBridge() const { return m_activeBridge; }
    bool hasActiveEditor() const { return m_hasActiveEditor; }
    bool isReadingAloud() const { return m_isReadingAloud; }

    // A new editor made its bridge (or none: no editor any more). Either way
    // any reading aloud has ended.
    void setActiveBridge(TiptapBridge* bridge);
    // An editor was taken down: clears the active bridge only when it is that
    // editor's bridge or already gone, so a newer editor keeps its place.
    void releaseBridge(TiptapBridge* bridge);
    // The writer's last words in the editor on screen reach its sheet's file
    // (TiptapBridge::flushFromPage), then `done` runs on a turn of its own;
    // without an editor it runs on the next turn, the outcome complete.
    void flushActiveEditor(std::chrono::milliseconds bound, TiptapBridge::FlushDone done,
                           TiptapBridge::LateKeys lateKeys = TiptapBridge::LateKeys::graceOnly);
    void flushActiveEditor(TiptapBridge::FlushDone done);
    // Delivers the change the editor on screen holds without asking its
    // page, for work that runs after a flush and must not wait again.
    void deliverHeldChange();
    // A "readAloudState" report: every state but "stopped" means reading.
    void updateReadAloudState(const QString& state);

signals:
    void hasActiveEditorChanged(bool hasActiveEditor);
    void isReadingAloudChanged(bool isReadingAloud);

private:
    void setReadingAloud(bool reading);

    QPointer<TiptapBridge> m_activeBridge;
    bool m_hasActiveEditor = false;
    bool m_isReadingAloud = false;
};
