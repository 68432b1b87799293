/*
 * Checks that model objects live and die on the main thread, whichever thread makes them or drops
 * the last reference. A DestructionWatch notes the thread on which the destroyed signal arrives,
 * and the worker tests then process events until that has happened.
 */
#include "ModelFactories.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace ModelFactories;

namespace {

// Records the thread an object is destroyed on.
struct DestructionWatch {
    // Atomic because it is set on the destroying thread, which need not be the one reading it.
    // Null means not destroyed yet.
    std::atomic<QThread*> thread{nullptr};

    void watch(QObject* object)
    {
        // Without a receiver object the lambda runs directly on the thread that destroys the
        // object. It keeps this, so the watch must outlive the object.
        QObject::connect(object, &QObject::destroyed, [this] { thread = QThread::currentThread(); });
    }

    bool waitForDestruction()
    {
        // Waits about a second at most, 200 rounds of 5 ms, and handles events because the
        // destruction is handed to the main thread.
        for (int i = 0; i < 200 && !thread; ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
        return thread != nullptr;
    }
};

TEST(ModelLifetime, LastReferenceDroppedOnMainThreadDestroysAtOnce)
{
    DestructionWatch watch;
    ProjectPtr p = project();
    watch.watch(p.get());
    p.reset();
    EXPECT_EQ(watch.thread, QThread::currentThread());
}

TEST(ModelLifetime, LastReferenceDroppedOnWorkerDestroysOnMainThread)
{
    DestructionWatch watch;
    ProjectPtr p = project({BinderItem(sheet())});
    watch.watch(p.get());
    // The pointer is moved, not copied, so the worker holds the last reference.
    std::thread worker([held = std::move(p)]() mutable { held.reset(); });
    worker.join();
    EXPECT_FALSE(watch.thread);  // not on the worker
    ASSERT_TRUE(watch.waitForDestruction());
    EXPECT_EQ(watch.thread, QCoreApplication::instance()->thread());
}

TEST(ModelLifetime, ObjectMadeOnWorkerBelongsToMainThreadAndDiesThere)
{
    DestructionWatch watch;
    QThread* affinity = nullptr;
    std::thread worker([&] {
        SheetPtr s = sheet();
        affinity = s->thread();
        watch.watch(s.get());
    });
    worker.join();
    EXPECT_EQ(affinity, QCoreApplication::instance()->thread());
    ASSERT_TRUE(watch.waitForDestruction());
    EXPECT_EQ(watch.thread, QCoreApplication::instance()->thread());
}

}  // namespace
