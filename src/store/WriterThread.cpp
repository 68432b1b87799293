/*
 * Queues work on a pool of one thread and brings what each piece returns back to the main thread
 * through a queued call. The count of pieces underway changes on the main thread, never inside the
 * pool's thread, so it needs no lock.
 */
#include "WriterThread.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

namespace {

QPointer<WriterThread> sharedThread;

// Run as the application object goes, before the objects it owns: the writes
// still underway are what the writer last saw of its projects.
void finishAtExit()
{
    WriterThread::finishIfMade();
}

}  // namespace

WriterThread::WriterThread() : QObject(QCoreApplication::instance())
{
    m_thread.setMaxThreadCount(1);
    // A negative expiry keeps the idle thread alive between writes.
    m_thread.setExpiryTimeout(-1);
    qAddPostRoutine(finishAtExit);
}

WriterThread::~WriterThread()
{
    m_thread.waitForDone();
}

WriterThread& WriterThread::shared()
{
    Q_ASSERT(QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread());
    if (!sharedThread)
        sharedThread = new WriterThread;
    return *sharedThread;
}

void WriterThread::waitForWrites()
{
    if (sharedThread)
        sharedThread->m_thread.waitForDone();
}

void WriterThread::finishIfMade()
{
    if (sharedThread)
        sharedThread->finish();
}

void WriterThread::run(Work work)
{
    // Raised before the start, so isWriting() is already true when run() returns.
    ++m_underway;
    m_thread.start([this, work = std::move(work)] {
        const std::function<void()> then = work();
        QMetaObject::invokeMethod(
            this,
            [this, then] {
                --m_underway;
                if (then)
                    then();
            },
            Qt::QueuedConnection);
    });
}

void WriterThread::finish()
{
    m_thread.waitForDone();
    // Waiting alone runs no main-thread part: those are posted events of this object, and sending
    // them here runs them without the event loop.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

bool WriterThread::isWriting() const
{
    return m_underway > 0;
}
