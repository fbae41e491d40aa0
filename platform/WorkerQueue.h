#pragma once

#include "platform/WorkItem.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace tovalin::platform {

/// Tells a clock how much worker activity is in flight, so a virtual clock advances only when
/// every worker is idle or asleep on it.
class WorkerActivity {
public:
    virtual ~WorkerActivity() = default;
    virtual void workerBusy() = 0;
    virtual void workerIdle() = 0;
};

/// A serial queue on its own thread. `async` returns a work item whose cancellation skips the
/// task if it has not started; a started task can poll `WorkItem::isCancelled` on its own handle
/// (passed in), which is how operation-style cancellation works.
class WorkerQueue {
public:
    explicit WorkerQueue(std::string label, WorkerActivity* activity = nullptr);
    ~WorkerQueue();
    WorkerQueue(const WorkerQueue&) = delete;
    WorkerQueue& operator=(const WorkerQueue&) = delete;

    const std::string& label() const { return m_label; }

    WorkItem async(std::function<void(const WorkItem& self)> task);
    WorkItem async(std::function<void()> task)
    {
        return async([task = std::move(task)](const WorkItem&) { task(); });
    }
    /// Cancels every task that has not started and flags the running one.
    void cancelAll();
    /// Blocks until every submitted task has finished or been skipped.
    void waitUntilIdle();
    bool isCurrent() const { return std::this_thread::get_id() == m_thread.get_id(); }

private:
    struct Task {
        WorkItem item;
        std::function<void(const WorkItem&)> run;
    };
    void loop();

    std::string m_label;
    WorkerActivity* m_activity;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Task> m_tasks;
    WorkItem m_running;
    bool m_busy = false;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace tovalin::platform
