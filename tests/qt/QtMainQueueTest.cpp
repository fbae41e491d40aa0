#include "platform/qt/QtMainQueue.h"
#include "platform/WorkerQueue.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>

namespace tovalin::qt {
namespace {

TEST(QtMainQueue, AHandOffRunsOnTheMainThreadAndTheWorkerWaitsForIt)
{
    QtMainQueue mainQueue;
    platform::WorkerQueue queue("test.handoff");
    std::atomic<bool> onMain = false;
    std::atomic<bool> after = false;
    queue.async([&] {
        mainQueue.sync([&] { onMain = mainQueue.isMainThread(); });
        after = onMain.load();
    });
    while (!after)
        QCoreApplication::processEvents();
    queue.waitUntilIdle();
    EXPECT_TRUE(onMain);
}

// The main thread takes down a queue whose task waits for it in a hand-off, as when the program
// quits during a read: the wait ends, the hand-off never runs, and the task's work goes on. The
// task may ask before or after the take-down begins; either way it must not wait for ever.
TEST(QtMainQueue, TakingDownAWorkerQueueEndsItsTasksWaitForTheMainThread)
{
    QtMainQueue mainQueue;
    auto handOffRan = std::make_shared<std::atomic<bool>>(false);
    std::atomic<bool> returned = false;
    std::promise<void> started;
    auto queue = std::make_unique<platform::WorkerQueue>("test.exit");
    queue->async([&, handOffRan] {
        started.set_value();
        mainQueue.sync([handOffRan] { *handOffRan = true; });
        returned = true;
    });
    started.get_future().wait();
    queue.reset();
    EXPECT_TRUE(returned);
    // A hand-off posted before the take-down finds its wait gone and runs nothing.
    QCoreApplication::processEvents();
    EXPECT_FALSE(*handOffRan);
}

} // namespace
} // namespace tovalin::qt
