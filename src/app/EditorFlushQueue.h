#pragma once

#include "TiptapBridge.h"

#include <QObject>
#include <QPointer>
#include <QSet>

#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class EditorController;
class QEvent;

// "Flush the page, then do this": the one road by which a command that reads
// or replaces what the editor shows gets the writer's last words first. Each
// command asks the editor on screen for them (the page is asked, never
// waited for in a nested loop) and runs once they are in, on a turn of its
// own: never inside the page's message, nor inside the socket, model or
// dialog handler that asked for it. Commands run one at a time, in the order
// asked. While one waits, the writer's keys, clicks and shortcuts wait too;
// once every command asked for has run and the page has taken what they
// sent it, they follow in the order they came, the keys to wherever the
// keyboard is then. Main thread only.
class EditorFlushQueue final : public QObject {
    Q_OBJECT
public:
    using Outcome = TiptapBridge::FlushOutcome;
    using Command = std::function<void(Outcome)>;

    explicit EditorFlushQueue(EditorController& controller, QObject* parent = nullptr);
    ~EditorFlushQueue() override;

    void run(Command command);
    // For a command that goes on in a later answer of the page (a split):
    // the next commands and the writer's input wait until the hold is
    // dropped, for the patient flush wait at most.
    std::shared_ptr<void> hold();
    // A command waits, runs or holds the queue, or input waits to follow.
    bool isBusy() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        Command command;
        // Asked for the writer's waiting input only: it follows once the
        // page answered this flush, after what the commands sent it.
        bool settles = false;
    };
    using HeldEvent = std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>;

    bool holdsInput() const;
    void startNext();
    void flushed(Outcome outcome);
    void release(quint64 hold);
    void replayInput();
    void watchInput(bool watch);

    EditorController& m_controller;
    std::deque<Entry> m_entries;
    bool m_flushing = false;
    bool m_running = false;
    bool m_replaying = false;
    bool m_watching = false;
    QSet<quint64> m_holds;
    quint64 m_holdCounter = 0;
    std::vector<HeldEvent> m_heldInput;
};
