#include "platform/WorkerQueue.h"
#include "platform/sim/VirtualRunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

using namespace tovalin;

namespace {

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
    queue.async([&] { recorder.add("one"); });
    auto skipped = queue.async([&] { recorder.add("skipped"); });
    skipped.cancel();
    queue.async([&] { recorder.add("three"); });
    loop.runUntilIdle();
    EXPECT_EQ(recorder.get(), (std::vector<std::string>{"one", "three"}));
}

TEST(WorkerQueue, SleepingWorkerWakesExactlyWhenVirtualTimePassesIt)
{
    sim::VirtualRunLoop loop;
    platform::WorkerQueue queue("test.sleeper", &loop);
    std::atomic<double> wokeAt{-1};
    queue.async([&] {
        loop.sleep(0.08);
        wokeAt = loop.uptime();
        loop.async([&] {}); // results come back through the main queue
    });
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
    EXPECT_EQ(steps.load(), 3);
    queue.cancelAll();
    loop.advance(0.1);
    EXPECT_EQ(steps.load(), 4);
    loop.advance(1);
    EXPECT_EQ(steps.load(), 4);
}
