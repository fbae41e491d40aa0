#include "platform/WorkerQueue.h"

namespace tovalin::platform {

WorkerQueue::WorkerQueue(std::string label, WorkerActivity* activity)
    : m_label(std::move(label))
    , m_activity(activity)
    , m_thread([this] { loop(); })
{
}

WorkerQueue::~WorkerQueue()
{
    cancelAll();
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

WorkItem WorkerQueue::async(std::function<void(const WorkItem& self)> task)
{
    auto item = WorkItem::make();
    {
        std::lock_guard lock(m_mutex);
        // Count the task as activity from the moment it is queued, so a virtual clock cannot
        // advance past work that has not started yet.
        if (m_activity)
            m_activity->workerBusy();
        m_tasks.push_back(Task{item, std::move(task)});
    }
    m_wake.notify_one();
    return item;
}

void WorkerQueue::cancelAll()
{
    std::lock_guard lock(m_mutex);
    for (auto& task : m_tasks)
        task.item.cancel();
    m_running.cancel();
}

void WorkerQueue::waitUntilIdle()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_tasks.empty() && !m_busy; });
}

void WorkerQueue::loop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
        if (m_tasks.empty() && m_stopping)
            return;
        Task task = std::move(m_tasks.front());
        m_tasks.pop_front();
        m_running = task.item;
        m_busy = true;
        lock.unlock();
        if (task.item.claimToRun())
            task.run(task.item);
        task = Task{};
        lock.lock();
        m_busy = false;
        m_running = WorkItem();
        if (m_activity)
            m_activity->workerIdle();
        if (m_tasks.empty())
            m_idle.notify_all();
    }
}

} // namespace tovalin::platform
