/*
 * Ends the program in steps driven by a state that only moves forward: the editor's text is
 * collected, pending edits are written, a backup is started, then the exit follows. Page answers,
 * timers, signals and the backup's reply may arrive in almost any order, so each step checks the
 * state first and a late arrival does nothing. Two scheduled tasks bound the whole: one stops a
 * slow backup, the other ends the program. Callbacks that may outlive the coordinator hold it by a
 * guarded pointer.
 */
#include "QuitCoordinator.h"

#include "Log.h"
#include "Scheduler.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QSessionManager>
#include <QSocketNotifier>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Written by the signal handler, read by the main thread's event loop: a
// handler may do nothing but write to a pipe.
int signalPipe[2] = {-1, -1};

void onQuitSignal(int)
{
    const char byte = 1;
    // The result can be ignored: the pipe does not block, and when it is full the unread bytes
    // already wake the event loop.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

void endProcess(int exitCode, bool backupStillRunning)
{
    // _exit() runs no destructors and flushes no streams, hence the explicit flush before it.
    if (backupStillRunning) {
        // The backup thread is cut off here: its archive never takes its
        // final name, and nothing of the run is recorded.
        std::fflush(nullptr);
        ::_exit(exitCode);
    }
    QCoreApplication::exit(exitCode);
}

}  // namespace

QuitCoordinator::QuitCoordinator(Hooks hooks, QObject* parent) : QObject(parent), m_hooks(std::move(hooks))
{
    // This default calls done before returning, so callers must have set their state and timers
    // before they flush.
    if (!m_hooks.flushEditor)
        m_hooks.flushEditor = [](std::chrono::milliseconds, std::function<void()> done) { done(); };
    if (!m_hooks.deliverPendingEdits)
        m_hooks.deliverPendingEdits = [] {};
    if (!m_hooks.startBackup)
        m_hooks.startBackup = [](BackupReply reply) { return BackupScheduler::shared().backUpOnQuit(std::move(reply)); };
    if (!m_hooks.exit)
        m_hooks.exit = endProcess;
    if (!m_hooks.stopBackups)
        m_hooks.stopBackups = [] { BackupScheduler::shared().stopBackups(); };
}

QuitCoordinator::~QuitCoordinator()
{
    // Only a coordinator that installed the handlers puts the default ones back; from then on the
    // signals end the process directly.
    if (m_signalNotifier) {
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
    }
    // The flag is shared with the backup's reply, which may outlive the coordinator and then reads
    // that nobody waits.
    if (m_waiting)
        *m_waiting = false;
}

void QuitCoordinator::install(QGuiApplication& application)
{
    application.setQuitOnLastWindowClosed(false);
    installSignalHandlers();
    connect(&application, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager&) { deliverPendingEdits(); });
}

void QuitCoordinator::installSignalHandlers()
{
    if (m_signalNotifier)
        return;
    // The pipe belongs to the process, not to the coordinator: a later coordinator finds it open
    // and reuses it. Non-blocking matters at both ends, since the handler must not hang and the
    // draining loop below must end once the pipe is empty.
    if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("cannot watch for quit signals: no pipe");
        return;
    }
    m_signalNotifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_signalNotifier, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        // Emptied completely, so several signals in a row become one request and the notifier does
        // not fire again for old bytes.
        while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        requestQuitBySignal();
    });
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

void QuitCoordinator::deliverPendingEdits()
{
    // If a quit begins while the page is still answering, the state is no longer Running and
    // nothing is written here: startBackup() delivers the edits on that path.
    m_hooks.flushEditor(editorFlushBound(), [self = QPointer<QuitCoordinator>(this)] {
        if (self && self->m_state == State::Running)
            self->m_hooks.deliverPendingEdits();
    });
}

std::chrono::milliseconds QuitCoordinator::editorFlushBound() const
{
    // With the defaults 8000 - 1000 - 2000 leaves the page 5000 ms; hooks with a shorter total
    // wait give 0, never a negative time.
    return std::max(m_hooks.backupWait - m_hooks.cleanupWait - m_hooks.backupShare, std::chrono::milliseconds(0));
}

void QuitCoordinator::requestQuit()
{
    if (m_state == State::Running)
        startQuit();
}

void QuitCoordinator::requestQuitBySignal()
{
    // Stays set, so a signal during the flush's first share is also honoured later, when
    // flushShareOver() would otherwise wait on.
    m_signalled = true;
    if (m_state == State::Running) {
        startQuit();
        return;
    }
    // The session is ending, or someone ends the program: the page at work
    // is waited for no longer, its last report is saved.
    if (m_waitingForWorkingPage)
        stopWaitingForPage();
}

void QuitCoordinator::startQuit()
{
    m_state = State::DeliveringEdits;
    const QPointer<QuitCoordinator> self(this);
    // Scheduled before the flush, which may answer at once. By default a running backup is stopped
    // after 7000 ms and the program ends after 8000 ms.
    scheduleEnd(m_hooks.backupWait);
    // Edits first, whatever happens to the backup: nothing typed is lost.
    if (!m_hooks.pageIsWorking || !m_hooks.showStillSaving || m_signalled) {
        m_hooks.flushEditor(editorFlushBound(), [self] {
            if (self)
                self->startBackup();
        });
        return;
    }
    // The page's work from here on tells a busy page from a hung one.
    m_hooks.pageIsWorking();
    Scheduler::mainQueue().schedule(editorFlushBound(), [self] {
        if (self)
            self->flushShareOver();
    });
    // The flush gets the long cap, 120 s by default, while the task above looks in after 5 s to
    // decide whether waiting on is worthwhile.
    m_hooks.flushEditor(std::max(m_hooks.workingPageCap, editorFlushBound()), [self] {
        if (self)
            self->stopWaitingForPage();
    });
}

void QuitCoordinator::scheduleEnd(std::chrono::milliseconds from)
{
    Scheduler& queue = Scheduler::mainQueue();
    // Earlier tasks go first, so a new deadline replaces the old one instead of running beside it.
    queue.cancel(m_stopTask);
    queue.cancel(m_endTask);
    const QPointer<QuitCoordinator> self(this);
    m_stopTask = queue.schedule(std::max(from - m_hooks.cleanupWait, std::chrono::milliseconds(0)), [self] {
        if (self && self->m_state == State::WaitingForBackup)
            self->m_hooks.stopBackups();
    });
    m_endTask = queue.schedule(from, [self] {
        // Reaching the deadline in WaitingForBackup means the backup has not reported, so the exit
        // must not wait for its thread.
        if (self)
            self->end(self->m_state == State::WaitingForBackup);
    });
}

void QuitCoordinator::flushShareOver()
{
    if (m_state != State::DeliveringEdits)
        return;
    if (m_signalled) {
        Log::warning(Log::Tiptap, u"the editor page did not answer within %1 ms; ending on a signal with the text "
                                  u"the application holds"_s.arg(editorFlushBound().count()));
        stopWaitingForPage();
        return;
    }
    if (!m_hooks.pageIsWorking()) {
        Log::warning(Log::Tiptap, u"the editor page did not answer within %1 ms and is not at work; quitting with "
                                  u"the text the application holds"_s.arg(editorFlushBound().count()));
        stopWaitingForPage();
        return;
    }
    // The page is taking in what the writer did last: the quit waits for
    // it, however long the backup then takes, and says so.
    m_waitingForWorkingPage = true;
    // With both tasks cancelled no deadline runs. The wait now ends by the page's answer or cap,
    // an idle check, Quit Now or a signal, all through stopWaitingForPage(), which sets a new
    // deadline.
    Scheduler::mainQueue().cancel(m_stopTask);
    Scheduler::mainQueue().cancel(m_endTask);
    if (m_hooks.showStillSaving)
        m_hooks.showStillSaving([self = QPointer<QuitCoordinator>(this)] {
            if (self)
                self->stopWaitingForPage();
        });
    Scheduler::mainQueue().schedule(m_hooks.workingPageCheck, [self = QPointer<QuitCoordinator>(this)] {
        if (self)
            self->checkWorkingPage();
    });
}

void QuitCoordinator::checkWorkingPage()
{
    if (m_state != State::DeliveringEdits)
        return;
    if (!m_hooks.pageIsWorking()) {
        Log::warning(Log::Tiptap, u"the editor page stopped working without answering; quitting with the text the "
                                  u"application holds"_s);
        stopWaitingForPage();
        return;
    }
    // Each check covers the time since the one before, so by default one idle second is enough to
    // give up.
    Scheduler::mainQueue().schedule(m_hooks.workingPageCheck, [self = QPointer<QuitCoordinator>(this)] {
        if (self)
            self->checkWorkingPage();
    });
}

void QuitCoordinator::stopWaitingForPage()
{
    if (m_state != State::DeliveringEdits)
        return;
    // The flag is true only if the deadline was cancelled. The backup then gets 2000 ms plus 1000
    // ms for cleanup from now; otherwise the deadline set at the request still holds.
    if (std::exchange(m_waitingForWorkingPage, false))
        scheduleEnd(m_hooks.backupShare + m_hooks.cleanupWait);
    startBackup();
}

void QuitCoordinator::startBackup()
{
    if (m_state != State::DeliveringEdits)
        return;
    // The state changes before any hook runs, so a second answer from the page cannot start
    // another backup. Edits are written before the backup is asked for, so that it can include
    // them.
    m_state = State::WaitingForBackup;
    m_hooks.deliverPendingEdits();

    m_waiting = std::make_shared<bool>(true);
    const QPointer<QuitCoordinator> self(this);
    BackupReply reply{[waiting = m_waiting] { return *waiting; },
                      [self] {
                          if (self)
                              self->end(false);
                      }};
    // On true, the end comes from the reply or from the scheduled deadline, whichever is first;
    // end() ignores the other.
    if (!m_hooks.startBackup(std::move(reply)))
        end(false);
}

void QuitCoordinator::end(bool backupStillRunning)
{
    if (m_state == State::Ended)
        return;
    m_state = State::Ended;
    if (m_waiting)
        *m_waiting = false;
    // Nothing goes on backing up once the program ends: a timer run or Back
    // Up Now under way stops and cleans up rather than hold the exit back.
    m_hooks.stopBackups();
    // Announced before the exit hook, which may not return when a backup is still running.
    emit ending(0);
    m_hooks.exit(0, backupStillRunning);
}
