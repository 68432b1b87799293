/*
 * Keeps model objects on the application's main thread, both when they are adopted and when their
 * last owner lets go.
 */
#include "ModelPtr.h"

#include <QCoreApplication>
#include <QThread>

namespace ModelPtr {

namespace {
QThread* mainThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app ? app->thread() : nullptr;
}
}  // namespace

void destroyOnMainThread(QObject* object)
{
    QThread* main = mainThread();
    if (!main || QThread::currentThread() == main) {
        delete object;
        return;
    }
    // Queued on the application object, which lives on the main thread, so the delete runs in that
    // thread's event loop.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [object] { delete object; }, Qt::QueuedConnection);
}

void moveToMainThread(QObject* object)
{
    // Qt lets an object be moved only from the thread it currently belongs to, so call this where
    // the object was made.
    QThread* main = mainThread();
    if (main && object->thread() != main)
        object->moveToThread(main);
}

}  // namespace ModelPtr
