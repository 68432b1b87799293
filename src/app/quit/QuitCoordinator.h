#pragma once

#include "BackupScheduler.h"
#include "Scheduler.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

class QGuiApplication;
class QSocketNotifier;

// The one road by which Tarnwicket ends. Every quit path (File ▸ Quit,
// closing the last main window; SIGTERM, SIGINT by requestQuitBySignal())
// comes here, which answers one quit request once:
//  1. the editor's page hands over the writer's last words, within what the
//     backup leaves of the 8 seconds below, nothing waiting meanwhile. A
//     page still at work then (taking in a long paste) is waited for as long
//     as it works, up to a much longer cap, with "Saving your last change…"
//     and Quit Now on screen; the 8 seconds then count from its answer. A
//     page that does not work (hung, stopped) is given up on at once;
//  2. every pending edit is delivered (the editor's delayed change written,
//     the main windows' editors closed so notes and synopsis save);
//  3. the backup on quit is asked for; when it starts nothing, the program
//     ends at once;
//  4. otherwise it ends when the backup reports back, or 8 seconds after the
//     request, whichever comes first. A backup still at work a second
//     before then is stopped, so that it takes away its partial archive
//     itself. Exit code 0 either way; the quit is never cancelled.
//     A modal dialog open at the time does not hold it up.
// Any backup still under way as the program ends is stopped likewise.
// When the desktop session asks to save, pending edits are delivered and
// nothing else changes: the editor stays and the input held stays held.
//
// Widget-free; main thread only. Time runs through Scheduler::mainQueue().
class QuitCoordinator final : public QObject {
    Q_OBJECT
public:
    // What a backup on quit calls back; both on the main thread. Once the
    // quit has stopped waiting, stillWaiting() is false.
    using BackupReply = BackupScheduler::QuitReply;

    struct Hooks {
        // Asks the editor's page for the writer's last words for at most
        // `bound` and calls `done` once they are in or the bound ran out,
        // from a turn of its own. By default `done` runs at once.
        std::function<void(std::chrono::milliseconds bound, std::function<void()> done)> flushEditor;
        // Writes every pending edit. Required.
        std::function<void()> deliverPendingEdits;
        // Starts the backup on quit; false when it starts nothing. By
        // default BackupScheduler::shared().backUpOnQuit.
        std::function<bool(BackupReply)> startBackup;
        // Ends the program. By default QCoreApplication::exit; when a backup
        // is still running the process ends at once (_exit), since its thread
        // must not outlive the objects it uses.
        std::function<void(int exitCode, bool backupStillRunning)> exit;
        // Stops every backup under way, which then cleans up after itself.
        // By default BackupScheduler::shared().stopBackups.
        std::function<void()> stopBackups;
        // From the request to the end of the program at the latest.
        std::chrono::milliseconds backupWait{8000};
        // The end of the wait left to a stopped backup to clean up.
        std::chrono::milliseconds cleanupWait{1000};
        // What the editor's flush leaves the backup on quit before its
        // cleanup at least: about what backing up a large project takes.
        std::chrono::milliseconds backupShare{2000};
        // Whether the editor's page has been at work since the last call
        // (its process used the processor). None: a page that has not
        // answered within the flush's share is given up on.
        std::function<bool()> pageIsWorking;
        // Shows that the quit waits for a page at work, with a way to stop
        // waiting (`quitNow`). The quit waits for such a page only while
        // this shows; without it, it does not wait.
        std::function<void(std::function<void()> quitNow)> showStillSaving;
        // The longest wait for a page at work, and how often it is asked.
        std::chrono::milliseconds workingPageCap{120000};
        std::chrono::milliseconds workingPageCheck{1000};
    };

    explicit QuitCoordinator(Hooks hooks, QObject* parent = nullptr);
    ~QuitCoordinator() override;

    // Routes the application's own quit paths here: Qt no longer quits on
    // its own when the last window closes (the main windows call
    // requestQuit()), SIGTERM and SIGINT become quit requests, and the end
    // of the desktop session delivers pending edits.
    void install(QGuiApplication& application);
    // SIGTERM and SIGINT only: a self-pipe read by a socket notifier.
    void installSignalHandlers();

    // Ends the program some other way than Hooks::exit from now on (a test
    // that must outlive the quit).
    void setExit(std::function<void(int exitCode, bool backupStillRunning)> exit) { m_hooks.exit = std::move(exit); }

    // The writer asks to quit (File ▸ Quit, closing the last window), who
    // sees the notice and may be kept waiting for a page at work; only the
    // first request counts.
    void requestQuit();
    // A signal asks (SIGTERM, SIGINT), which is never kept waiting for a
    // page at work: it quits, or cuts short a quit's wait for such a page.
    void requestQuitBySignal();
    // Writes pending edits without quitting (the session is ending), once
    // the editor's page handed over its last words.
    void deliverPendingEdits();
    // How long the editor's flush may take on the way out.
    std::chrono::milliseconds editorFlushBound() const;

    bool isQuitting() const { return m_state != State::Running; }

signals:
    // The program is about to end, with this exit code.
    void ending(int exitCode);

private:
    enum class State { Running, DeliveringEdits, WaitingForBackup, Ended };

    void startQuit();
    void startBackup();
    void end(bool backupStillRunning);
    // The flush's share is over without an answer: wait on for a page at work.
    void flushShareOver();
    void checkWorkingPage();
    // The quit waits for the page no more (it answered, stopped working, or
    // the writer chose Quit Now); the backup's share counts from now.
    void stopWaitingForPage();
    void scheduleEnd(std::chrono::milliseconds from);

    Hooks m_hooks;
    State m_state = State::Running;
    bool m_waitingForWorkingPage = false;
    // A signal asked: the page at work is not waited for.
    bool m_signalled = false;
    Scheduler::TaskId m_stopTask = 0;
    Scheduler::TaskId m_endTask = 0;
    std::shared_ptr<bool> m_waiting;  // shared with the backup's reply
    QSocketNotifier* m_signalNotifier = nullptr;
};
