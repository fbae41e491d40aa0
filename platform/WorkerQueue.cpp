#include "platform/WorkerQueue.h"

#include <algorithm>

namespace tovalin::platform {

namespace {

/// The queue whose task this thread runs, for the hand-offs it waits for.
thread_local WorkerQueue* t_currentQueue = nullptr;

} // namespace

WorkerQueue::WorkerQueue(std::string label, WorkerActivity* activity, int width)
    : m_label(std::move(label))
    , m_activity(activity)
{
    const int threads = std::max(1, width);
    m_threads.reserve(static_cast<size_t>(threads));
    m_width = static_cast<size_t>(threads);
    for (int i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { loop(); });
}

WorkerQueue::~WorkerQueue()
{
    cancelAll();
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    abandonHandOffs();
    if (m_activity) {
        m_activity->serveUntil([this] {
            std::lock_guard lock(m_mutex);
            return m_tasks.empty() && m_running.empty();
        });
    }
    for (auto& thread : m_threads)
        thread.join();
}

bool WorkerQueue::isCurrent() const
{
    const auto self = std::this_thread::get_id();
    return std::any_of(m_threads.begin(), m_threads.end(), [&](const std::thread& t) { return t.get_id() == self; });
}

WorkItem WorkerQueue::async(std::function<void(const WorkItem& self)> task)
{
    auto item = WorkItem::make();
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(Task{item, std::move(task)});
        rebalance();
    }
    m_wake.notify_one();
    return item;
}

void WorkerQueue::rebalance()
{
    // Work counts as activity from the moment it is queued, so a virtual clock cannot advance past
    // work that has not started yet; but only as much work as there are threads to run it: a task
    // queued behind a sleeping one must not hold the clock that the sleeper waits for.
    if (!m_activity)
        return;
    const size_t target = std::min(m_tasks.size() + m_running.size(), m_width);
    for (; m_counted < target; ++m_counted)
        m_activity->workerBusy();
    for (; m_counted > target; --m_counted)
        m_activity->workerIdle();
}

void WorkerQueue::cancelAll()
{
    std::lock_guard lock(m_mutex);
    for (auto& task : m_tasks)
        task.item.cancel();
    for (auto& running : m_running)
        running.cancel();
}

void WorkerQueue::waitUntilIdle()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_tasks.empty() && m_running.empty(); });
}

void WorkerQueue::abandonHandOffs()
{
    std::map<uint64_t, std::function<void()>> waiting;
    {
        std::lock_guard lock(m_mutex);
        waiting.swap(m_handOffs);
    }
    // Outside the lock: an abandon may wait for a hand-off the main thread is running.
    for (auto& [id, abandon] : waiting)
        abandon();
}

WorkerQueue::HandOffWait::HandOffWait(std::function<void()> abandon)
{
    WorkerQueue* queue = t_currentQueue;
    if (!queue)
        return;
    {
        std::lock_guard lock(queue->m_mutex);
        if (!queue->m_stopping) {
            m_queue = queue;
            m_id = ++queue->m_nextHandOff;
            queue->m_handOffs.emplace(m_id, std::move(abandon));
            return;
        }
    }
    abandon();
}

WorkerQueue::HandOffWait::~HandOffWait()
{
    if (!m_queue)
        return;
    std::lock_guard lock(m_queue->m_mutex);
    m_queue->m_handOffs.erase(m_id);
}

void WorkerQueue::loop()
{
    t_currentQueue = this;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
        if (m_tasks.empty() && m_stopping)
            return;
        Task task = std::move(m_tasks.front());
        m_tasks.pop_front();
        const WorkItem item = task.item;
        m_running.push_back(item);
        lock.unlock();
        if (item.claimToRun())
            task.run(item);
        task = Task{};
        lock.lock();
        m_running.erase(std::find_if(
            m_running.begin(), m_running.end(), [&](const WorkItem& running) { return running.sameAs(item); }));
        rebalance();
        if (m_tasks.empty() && m_running.empty())
            m_idle.notify_all();
    }
}

} // namespace tovalin::platform
