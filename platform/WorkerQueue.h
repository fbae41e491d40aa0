#pragma once

#include "platform/WorkItem.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tovalin::platform {

/// Tells a clock how much worker activity is in flight, so a virtual clock advances only when
/// every worker is idle or asleep on it.
class WorkerActivity {
public:
    virtual ~WorkerActivity() = default;
    virtual void workerBusy() = 0;
    virtual void workerIdle() = 0;
    /// Called by a queue being taken down, before it joins its threads: where the caller is the
    /// thread that serves hand-offs and moves the clock, keeps doing that until `finished` holds,
    /// since a task waiting for either would otherwise never reach its end. Elsewhere returns at once.
    virtual void serveUntil(const std::function<bool()>& finished) = 0;
};

/// A queue of work on threads of its own: serial (one task at a time, in submission order, as a
/// serial dispatch queue or an operation queue limited to one operation) or concurrent (up to
/// `width` tasks at once, started in submission order, as a default operation queue).
///
/// `async` returns a work item whose cancellation skips the task if it has not started; a started
/// task polls `WorkItem::isCancelled` on its own handle (passed in), which is how a cancellable
/// block operation works.
///
/// With a `WorkerActivity` (the virtual run loop in tests) running tasks, and queued tasks a free
/// thread will take, count as activity, so virtual time waits for them; a task asleep on the clock
/// or waiting for the main thread in `MainQueue::sync` does not count.
class WorkerQueue {
public:
    /// How many tasks a concurrent queue runs at once unless told otherwise.
    static constexpr int kDefaultConcurrentWidth = 4;

    explicit WorkerQueue(std::string label, WorkerActivity* activity = nullptr, int width = 1);
    /// A concurrent queue (an operation queue that is not serial).
    static std::unique_ptr<WorkerQueue> concurrent(
        std::string label, WorkerActivity* activity = nullptr, int width = kDefaultConcurrentWidth)
    {
        return std::make_unique<WorkerQueue>(std::move(label), activity, width < 1 ? 1 : width);
    }
    ~WorkerQueue();
    WorkerQueue(const WorkerQueue&) = delete;
    WorkerQueue& operator=(const WorkerQueue&) = delete;

    const std::string& label() const { return m_label; }
    bool isSerial() const { return m_threads.size() == 1; }

    WorkItem async(std::function<void(const WorkItem& self)> task);
    WorkItem async(std::function<void()> task)
    {
        return async([task = std::move(task)](const WorkItem&) { task(); });
    }
    /// Cancels every task that has not started and flags the running ones.
    void cancelAll();
    /// Blocks until every submitted task has finished or been skipped (not on the main thread of
    /// a virtual run loop while a task waits for it: that task would wait forever).
    void waitUntilIdle();
    /// True on one of this queue's threads.
    bool isCurrent() const;

    /// Held by a worker while it waits for the main thread (a main queue's `sync`). Taking the
    /// worker's queue down calls `abandon`, which must end that wait without the hand-off running:
    /// the main thread taking the queue down cannot serve the hand-off, and the work's owner is
    /// going, so its late work reports nothing. Called at once when the queue is already being
    /// taken down; never called outside a worker queue's threads.
    class HandOffWait {
    public:
        explicit HandOffWait(std::function<void()> abandon);
        ~HandOffWait();
        HandOffWait(const HandOffWait&) = delete;
        HandOffWait& operator=(const HandOffWait&) = delete;

    private:
        WorkerQueue* m_queue = nullptr;
        uint64_t m_id = 0;
    };

private:
    struct Task {
        WorkItem item;
        std::function<void(const WorkItem&)> run;
    };
    void loop();
    void rebalance();
    void abandonHandOffs();

    std::string m_label;
    WorkerActivity* m_activity;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Task> m_tasks;
    std::vector<WorkItem> m_running;
    bool m_stopping = false;
    size_t m_width = 1;
    /// How much activity this queue has reported to the clock.
    size_t m_counted = 0;
    std::vector<std::thread> m_threads;
    /// Hand-offs its workers wait for, by registration number.
    std::map<uint64_t, std::function<void()>> m_handOffs;
    uint64_t m_nextHandOff = 0;
};

} // namespace tovalin::platform
