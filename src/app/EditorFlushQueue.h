#pragma once

#include "FlushedCommand.h"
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
// asked.
//
// The writer's input is held only while a command that takes the writer to
// another sheet waits (takesTheWriterElsewhere() in FlushedCommand.h says
// which), and then follows the writer there: clicks to where they were
// made, keys to whatever has the keyboard once the other sheet shows.
//
// Held input follows as soon as the command ran and the page took what it
// sent it (a page the command brought, once it is ready), or at once when
// the page left a flush unanswered. The menus, and Quit by any road, are
// never held; a quit hands what is held to the page first
// (handOverHeldInput()). Main thread only.
class EditorFlushQueue final : public QObject {
    Q_OBJECT
public:
    using Outcome = TiptapBridge::FlushOutcome;
    using Command = std::function<void(Outcome)>;

    explicit EditorFlushQueue(EditorController& controller, QObject* parent = nullptr);
    ~EditorFlushQueue() override;

    // Whether an input event goes to a menu (the menu bar, an open menu).
    using MenuInput = std::function<bool(const QObject* receiver, const QEvent* event)>;

    void run(FlushedCommand what, Command command);
    // The window says which input reaches its menus: that is never held.
    void setMenuInput(MenuInput reachesMenus);
    // The window puts the keyboard where it is on its way to (the page of a
    // sheet that just came takes it a moment later, with the keys a list
    // holds for it): before the page is asked for the writer's words, and
    // before held keys follow the writer, so that they go where the writer
    // is and count among the words the page hands over.
    void setSettleKeyboard(std::function<void()> settle);
    // For a command that goes on in a later answer of the page (a split):
    // the next commands and the writer's input wait until the hold is
    // dropped, for the patient flush wait at most.
    std::shared_ptr<void> hold();
    // A command waits, runs or holds the queue, or input waits to follow.
    bool isBusy() const;
    // The program is ending: the keys held go to the page now, behind the
    // keys it has, and nothing is held from here on. Clicks held are
    // dropped; they would only move the writer about while the program ends.
    void handOverHeldInput();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        Command command;
        FlushedCommand what = FlushedCommand::sheetDetails;
        bool movesTheWriter = false;
        // Asked for the writer's waiting input only: it follows once the
        // page answered this flush, after what the commands sent it.
        bool settles = false;
    };
    using HeldEvent = std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>;

    bool holdsInput() const;
    void startNext();
    // Holds the queue while the editor's page is still on its way; whether it is.
    bool waitForComingPage();
    void flushed(Outcome outcome);
    void release(quint64 hold, bool answered);
    void replayInput(bool keysOnly = false);
    void watchInput(bool watch);

    EditorController& m_controller;
    std::deque<Entry> m_entries;
    bool m_flushing = false;
    bool m_running = false;
    bool m_replaying = false;
    bool m_watching = false;
    bool m_handedOver = false;
    // The page left the last flush or hold unanswered: what is held follows
    // without asking it again.
    bool m_pageSilent = false;
    // The last command left the page as it was: what is held follows
    // without another round trip.
    bool m_pageUnchanged = false;
    // The last command brought a page that takes the keyboard once ready (a
    // merged sheet): what the writer types until then waits for it.
    bool m_keysForComingPage = false;
    // Waited for that page with nothing held: it takes the keyboard as the
    // wait ends, rather than a moment later.
    bool m_settleWhenIdle = false;
    MenuInput m_reachesMenus;
    std::function<void()> m_settleKeyboard;
    QSet<quint64> m_holds;
    quint64 m_holdCounter = 0;
    std::vector<HeldEvent> m_heldInput;
};
