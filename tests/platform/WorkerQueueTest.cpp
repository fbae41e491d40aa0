/*
 * Runs real worker threads against a virtual clock and checks that their work falls in a
 * repeatable order. Tasks go to a serial or concurrent queue, sleep on the simulated loop, and
 * hand results to the main thread through async or sync. The test body acts as the main thread: it
 * moves time with advance or a blocking sleep, then compares what the tasks recorded. Values
 * written by a worker and read by the test are atomics or go through a locked recorder. Cancelling
 * is cooperative, so a running task has to look at its own handle.
 */
#include "platform/WorkerQueue.h"
#include "platform/sim/VirtualRunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <string>
#include <vector>

using namespace tovalin;

namespace {

// An event log shared by the workers and the main thread. Both methods take the mutex, and get
// returns a copy, so a comparison works on a snapshot rather than on a list that may still grow.
struct Recorder {
    std::mutex mutex;
    std::vector<std::string> events;
    void add(std::string e)
    {
        std::lock_guard lock(mutex);
        events.push_back(std::move(e));
    }
    std::vector<std::string> get()
    {
        std::lock_guard lock(mutex);
        return events;
    }
};

} // namespace

TEST(WorkerQueue, RunsTasksInSubmissionOrderAndSkipsCancelledOnes)
{
    sim::VirtualRunLoop loop;
    platform::WorkerQueue queue("test.serial", &loop);
    Recorder recorder;
    // The first task holds the worker until the second is cancelled: otherwise the worker may
    // start the second before the cancel lands.
    std::promise<void> gate;
    // share() turns the future into a copyable one, so the closure that holds it stays copyable
    // too.
    queue.async([&, opened = gate.get_future().share()] {
        opened.wait();
        recorder.add("one");
    });
    auto skipped = queue.async([&] { recorder.add("skipped"); });
    skipped.cancel();
    queue.async([&] { recorder.add("three"); });
    gate.set_value();
    loop.runUntilIdle();
    EXPECT_EQ(recorder.get(), (std::vector<std::string>{"one", "three"}));
}

TEST(WorkerQueue, SleepingWorkerWakesExactlyWhenVirtualTimePassesIt)
{
    sim::VirtualRunLoop loop;
    platform::WorkerQueue queue("test.sleeper", &loop);
    // Atomic because the worker writes it while the main thread reads it; -1 stands for not yet
    // woken.
    std::atomic<double> wokeAt{-1};
    queue.async([&] {
        loop.sleep(0.08);
        wokeAt = loop.uptime();
        loop.async([&] {}); // results come back through the main queue
    });
    // Lets the worker reach its sleep at time 0 without moving the clock. From there 0.079 falls
    // just short of the wake time and another 0.001 meets it.
    loop.runUntilIdle();
    EXPECT_EQ(wokeAt.load(), -1);
    loop.advance(0.079);
    EXPECT_EQ(wokeAt.load(), -1);
    loop.advance(0.001);
    EXPECT_DOUBLE_EQ(wokeAt.load(), 0.08);
}

TEST(WorkerQueue, MainAndWorkerEventsInterleaveInVirtualTimeOrder)
{
    sim::VirtualRunLoop loop;
    platform::WorkerQueue queue("test.interleave", &loop);
    Recorder recorder;
    loop.asyncAfter(0.05, [&] { recorder.add("main@0.05"); });
    queue.async([&] {
        for (int i = 0; i < 3; ++i) {
            // The sleeps end at 0.04, 0.08 and 0.12, so the main items at 0.05 and 0.1 fall
            // between them.
            loop.sleep(0.04);
            recorder.add("worker@" + std::to_string(i));
        }
        loop.async([&] { recorder.add("result"); });
    });
    loop.asyncAfter(0.1, [&] { recorder.add("main@0.1"); });
    loop.advance(1);
    EXPECT_EQ(recorder.get(),
        (std::vector<std::string>{"worker@0", "main@0.05", "worker@1", "main@0.1", "worker@2", "result"}));
}

TEST(WorkerQueue, RunningTaskSeesCancellationThroughItsHandle)
{
    sim::VirtualRunLoop loop;
    platform::WorkerQueue queue("test.cancel", &loop);
    std::atomic<int> steps{0};
    queue.async([&](const platform::WorkItem& self) {
        while (!self.isCancelled()) {
            loop.sleep(0.1);
            ++steps;
        }
    });
    loop.advance(0.35);
    // Sleeps have ended at 0.1, 0.2 and 0.3; at 0.35 the task is inside its fourth.
    EXPECT_EQ(steps.load(), 3);
    queue.cancelAll();
    loop.advance(0.1);
    // The step behind the sleep in progress still counts. Only then does the loop condition see
    // the flag, so the count stays at 4 from here on.
    EXPECT_EQ(steps.load(), 4);
    loop.advance(1);
    EXPECT_EQ(steps.load(), 4);
}

TEST(WorkerQueue, ConcurrentQueueRunsItsTasksSideBySideOnTheVirtualClock)
{
    sim::VirtualRunLoop loop;
    auto queue = platform::WorkerQueue::concurrent("test.concurrent", &loop, 3);
    Recorder recorder;
    for (int i = 0; i < 3; ++i) {
        // i is captured by copy, since the loop variable changes and goes away before the task
        // reads it after its sleep.
        queue->async([&, i] {
            loop.sleep(1.0 + 0.1 * i);
            // to_string gives six decimals, as in 1.100000; the first three characters keep 1.1.
            recorder.add("done " + std::to_string(i) + " at " + std::to_string(loop.uptime()).substr(0, 3));
        });
    }
    loop.advance(2);
    // Side by side: each ends after its own sleep, not after the sum of them.
    EXPECT_EQ(recorder.get(), (std::vector<std::string>{"done 0 at 1.0", "done 1 at 1.1", "done 2 at 1.2"}));
    EXPECT_FALSE(queue->isSerial());
}

TEST(WorkerQueue, CancelAllFlagsEveryRunningTaskAndSkipsTheQueuedOnes)
{
    sim::VirtualRunLoop loop;
    // With two workers, both held by the looping tasks, the third task can only wait in the queue.
    auto queue = platform::WorkerQueue::concurrent("test.cancel-all", &loop, 2);
    std::atomic<int> stopped{0};
    std::atomic<bool> thirdRan{false};
    for (int i = 0; i < 2; ++i) {
        queue->async([&](const platform::WorkItem& self) {
            while (!self.isCancelled())
                loop.sleep(0.1);
            ++stopped;
        });
    }
    queue->async([&] { thirdRan = true; });
    loop.advance(0.25);
    queue->cancelAll();
    // The sleepers wake at 0.3, inside this step from 0.25 to 0.35, and find the flag set.
    loop.advance(0.1);
    EXPECT_EQ(stopped.load(), 2);
    EXPECT_FALSE(thirdRan.load());
}

TEST(WorkerQueue, SynchronousHandOffRunsOnTheMainThreadWithoutMovingTime)
{
    sim::VirtualRunLoop loop;
    platform::WorkerQueue queue("test.sync", &loop);
    Recorder recorder;
    loop.asyncAfter(0.5, [&] { recorder.add("main timer"); });
    queue.async([&] {
        loop.sleep(0.2);
        bool onMain = false;
        // sync returns only after the closure has run, so the plain bool written on the main
        // thread is ready for the next line.
        loop.sync([&] { onMain = loop.isMainThread(); });
        recorder.add(std::string(onMain ? "handed to main" : "wrong thread") + " at "
            + std::to_string(loop.uptime()).substr(0, 3));
    });
    loop.advance(1);
    // The hand-off happens at 0.2 and does not pull the timer at 0.5 forward.
    EXPECT_EQ(recorder.get(), (std::vector<std::string>{"handed to main at 0.2", "main timer"}));
}

TEST(VirtualRunLoop, BlockedMainThreadMovesTimeAndWakesTheWorkersOnTheWay)
{
    sim::VirtualRunLoop loop;
    platform::WorkerQueue queue("test.blocked-main", &loop);
    std::atomic<double> wokeAt{-1};
    bool timerRan = false;
    loop.asyncAfter(0.05, [&] { timerRan = true; });
    queue.async([&] {
        loop.sleep(0.1);
        wokeAt = loop.uptime();
    });
    // Gets the worker into its sleep at time 0, before the main thread blocks, so that its wake
    // time is 0.1.
    loop.runUntilIdle();
    // The main thread waits 1 s for an answer (a hung application): time passes, the worker
    // wakes on the way, and main-queue work waits for the main thread to be free.
    loop.sleep(1.0);
    // The worker is a real thread and may still be between waking and storing its time; waiting
    // for it makes the reads below dependable.
    queue.waitUntilIdle();
    EXPECT_DOUBLE_EQ(loop.uptime(), 1.0);
    EXPECT_DOUBLE_EQ(wokeAt.load(), 0.1);
    // Due at 0.05 and long overdue, but a sleeping main thread does not serve its queue. The next
    // runUntilIdle does.
    EXPECT_FALSE(timerRan);
    loop.runUntilIdle();
    EXPECT_TRUE(timerRan);
}

TEST(WorkerQueue, TaskQueuedBehindASleeperDoesNotHoldTheClock)
{
    sim::VirtualRunLoop loop;
    platform::WorkerQueue queue("test.behind", &loop);
    Recorder recorder;
    queue.async([&] {
        loop.sleep(0.1);
        recorder.add("sleeper");
    });
    queue.async([&] { recorder.add("next"); });
    // The second task cannot start while the only worker sleeps, so the clock must not wait for it
    // before moving to 0.1.
    loop.advance(0.1);
    queue.waitUntilIdle();
    EXPECT_EQ(recorder.get(), (std::vector<std::string>{"sleeper", "next"}));
}

// A queue taken down on the main thread while its cancelled tasks still wait for the main thread
// or for virtual time: the wait is served instead of joined into a deadlock.
TEST(WorkerQueue, TakenDownWhileItsTasksWaitForTheMainThreadOrTheClock)
{
    sim::VirtualRunLoop loop;
    // Both atomics are declared outside the inner scope because the task writes to them until the
    // queue is gone.
    std::atomic<int> handedOff{0};
    std::atomic<bool> sawCancel{false};
    {
        platform::WorkerQueue queue("test.teardown", &loop);
        queue.async([&](const platform::WorkItem& self) {
            while (!self.isCancelled()) {
                loop.sync([&] { ++handedOff; });
                loop.sleep(0.5);
            }
            sawCancel = true;
        });
        loop.advance(1.2);
        // The hand-offs fall at 0, 0.5 and 1.0. At 1.2 the task sleeps until 1.5, so the queue is
        // taken down in the middle of that sleep.
        EXPECT_EQ(handedOff.load(), 3);
    }
    // Holds only if taking the queue down let the task run to its end instead of abandoning it.
    EXPECT_TRUE(sawCancel.load());
    EXPECT_EQ(handedOff.load(), 3) << "the cancelled task stops at its next check";
}
