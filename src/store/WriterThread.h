#pragma once

#include <QObject>
#include <QThreadPool>

#include <functional>

// The one thread on which the store writes files away from the main thread
// (project manifests, sheets' automatic snapshots). What is handed to it runs
// one piece after the other in the order handed over, so the last write of a
// file handed over is the one the disk keeps. Made and used on the main
// thread; the application waits for it before it ends.
class WriterThread final : public QObject {
    Q_OBJECT
public:
    // Runs on the writer's thread; what it returns, unless empty, then runs
    // on the main thread.
    using Work = std::function<std::function<void()>()>;

    static WriterThread& shared();
    // Waits for the thread, if there is one; the main-thread parts still
    // wait for the event loop.
    static void waitForWrites();
    // finish() on the thread, if there is one.
    static void finishIfMade();

    void run(Work work);
    // Waits until everything handed over is done, then runs the main-thread
    // parts that are waiting.
    void finish();
    // Whether work handed over is underway or its main-thread part still waits.
    bool isWriting() const;

private:
    WriterThread();
    ~WriterThread() override;

    QThreadPool m_thread;
    int m_underway = 0;
};
