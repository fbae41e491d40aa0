/*
 * Runs main-queue items and wakes sleeping workers in order of virtual time, with one mutex
 * guarding the state they share. The main thread first waits until no worker is active, then runs
 * a due item with the mutex released; `advance` moves the clock on once nothing runnable is due.
 * The active-worker count holds this together: a worker entering `sleep` or `sync` takes itself
 * off, and the wake-up or hand-off that releases it counts it again before it resumes, so time
 * cannot slip past it.
 */
#include "platform/sim/VirtualRunLoop.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <utility>

namespace tovalin::sim {

namespace {

// Counts only the calling thread's CPU time, so waiting and other threads' work do not add to an
// item's cost.
double threadCpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

} // namespace

using platform::RunLoopModes;
using platform::WorkItem;

VirtualRunLoop::VirtualRunLoop(double startDate, double utcOffset)
    : m_mainThread(std::this_thread::get_id())
    , m_startDate(startDate)
    , m_utcOffset(utcOffset)
{
}

VirtualRunLoop::~VirtualRunLoop()
{
    // Release any worker still asleep so its queue can shut down.
    std::lock_guard lock(m_mutex);
    for (auto& [key, sleeper] : m_sleepers)
        sleeper->woken = true;
    m_sleepers.clear();
    for (auto& [seq, done] : m_syncWaiters)
        *done = true;
    m_syncWaiters.clear();
    m_changed.notify_all();
}

void VirtualRunLoop::async(std::function<void()> work)
{
    schedule(0.0, std::move(work), RunLoopModes::common, WorkItem::make());
}

WorkItem VirtualRunLoop::asyncAfter(double seconds, std::function<void()> work, RunLoopModes modes)
{
    return schedule(seconds, std::move(work), modes, WorkItem::make());
}

WorkItem VirtualRunLoop::scheduleRepeating(double interval, std::function<void()> tick, RunLoopModes modes)
{
    auto item = WorkItem::make();
    // The timer re-arms itself under the same handle, so cancelling the handle stops it.
    auto fire = std::make_shared<std::function<void()>>();
    // A strong pointer here would make the function own itself and never be freed. The queued item
    // holds the strong one, so the timer disappears with its last item.
    std::weak_ptr<std::function<void()>> weakFire = fire;
    *fire = [this, interval, tick = std::move(tick), modes, item, weakFire] {
        tick();
        if (item.isCancelled())
            return;
        // Re-armed only after the tick, from the uptime reached by then: a tick that blocks for
        // 0.5 with interval 1 fires again 1.5 after it started.
        if (auto self = weakFire.lock())
            schedule(
                interval, [self] { (*self)(); }, modes, item);
    };
    return schedule(
        interval, [fire] { (*fire)(); }, modes, item);
}

WorkItem VirtualRunLoop::schedule(double delay, std::function<void()> work, RunLoopModes modes, WorkItem item)
{
    {
        std::lock_guard lock(m_mutex);
        const double due = m_uptime + (delay > 0 ? delay : 0.0);
        const bool followUp = delay <= 0 && m_runningItem && std::this_thread::get_id() == m_mainThread;
        // The sequence number keeps items with the same due time in the order they were queued.
        m_items.emplace(Key{due, m_seq++}, Entry{item, std::move(work), modes, followUp});
    }
    m_changed.notify_all();
    return item;
}

bool VirtualRunLoop::isMainThread() const
{
    return std::this_thread::get_id() == m_mainThread;
}

void VirtualRunLoop::sync(std::function<void()> work)
{
    // Waiting here would block the very thread that has to run the work.
    if (isMainThread()) {
        work();
        return;
    }
    bool done = false;
    std::unique_lock lock(m_mutex);
    const uint64_t seq = m_seq++;
    m_syncWaiters.emplace(seq, &done);
    // Capturing the caller's locals by reference works because the caller stays in this function
    // until `done` is set.
    auto run = [this, &work, &done, seq] {
        work();
        std::lock_guard relock(m_mutex);
        // A waiter no longer listed was already released, so `done` may be gone and must not be
        // touched.
        if (m_syncWaiters.erase(seq) == 0)
            return;
        done = true;
        // Counted active again before the main thread looks, as a woken sleeper is.
        ++m_activeWorkers;
        m_changed.notify_all();
    };
    m_items.emplace(Key{m_uptime, seq}, Entry{WorkItem::make(), std::move(run), RunLoopModes::common});
    // Without this the main thread would wait for this worker while the worker waits for it.
    --m_activeWorkers;
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return done; });
}

double VirtualRunLoop::now() const
{
    std::lock_guard lock(m_mutex);
    return m_startDate + m_uptime;
}

double VirtualRunLoop::uptime() const
{
    std::lock_guard lock(m_mutex);
    return m_uptime;
}

double VirtualRunLoop::localOffset(double) const
{
    return m_utcOffset;
}

void VirtualRunLoop::sleep(double seconds)
{
    if (isMainThread()) {
        blockMain(seconds);
        return;
    }
    Sleeper sleeper;
    std::unique_lock lock(m_mutex);
    // Registered under the same lock that lowers the count, so the main thread never sees this
    // worker idle without its wake-up time.
    m_sleepers.emplace(Key{m_uptime + (seconds > 0 ? seconds : 0.0), m_seq++}, &sleeper);
    --m_activeWorkers;
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return sleeper.woken; });
    // The waking side counted this worker as active again before notifying.
}

void VirtualRunLoop::blockMain(double seconds)
{
    std::unique_lock lock(m_mutex);
    const double target = m_uptime + (seconds > 0 ? seconds : 0.0);
    // With uptime 10 and a block of 3, a sleeper due at 11 wakes at 11 and the clock then goes on
    // to 13.
    wakeSleepersDueBy(target, lock);
    if (target > m_uptime)
        m_uptime = target;
}

void VirtualRunLoop::wakeSleepersDueBy(double time, std::unique_lock<std::mutex>& lock)
{
    for (;;) {
        // Waits after each wake-up before looking again, because the woken worker may go back to
        // sleep until a time that is still within the limit.
        waitForWorkers(lock);
        if (m_sleepers.empty() || m_sleepers.begin()->first.due > time)
            return;
        auto it = m_sleepers.begin();
        if (it->first.due > m_uptime)
            m_uptime = it->first.due;
        it->second->woken = true;
        ++m_activeWorkers;
        m_sleepers.erase(it);
        m_changed.notify_all();
    }
}

void VirtualRunLoop::workerBusy()
{
    std::lock_guard lock(m_mutex);
    ++m_activeWorkers;
}

void VirtualRunLoop::workerIdle()
{
    std::lock_guard lock(m_mutex);
    --m_activeWorkers;
    m_changed.notify_all();
}

void VirtualRunLoop::serveUntil(const std::function<bool()>& finished)
{
    if (!isMainThread())
        return;
    // Each turn either finds the workers done or lets one of them on: `advance` waits for the
    // running ones, runs their hand-offs and wakes the next sleeper.
    while (!finished()) {
        // Zero still makes progress: `advance` waits for running workers and runs whatever is due.
        double untilNextSleeper = 0.0;
        {
            std::lock_guard lock(m_mutex);
            if (!m_sleepers.empty())
                untilNextSleeper = m_sleepers.begin()->first.due - m_uptime;
        }
        advance(untilNextSleeper);
    }
}

void VirtualRunLoop::setTrackingMenu(bool tracking)
{
    std::lock_guard lock(m_mutex);
    m_tracking = tracking;
}

bool VirtualRunLoop::isTrackingMenu() const
{
    std::lock_guard lock(m_mutex);
    return m_tracking;
}

size_t VirtualRunLoop::pendingCount() const
{
    std::lock_guard lock(m_mutex);
    return m_items.size();
}

void VirtualRunLoop::setItemTimer(ItemTimer timer)
{
    std::lock_guard lock(m_mutex);
    m_itemTimer = std::move(timer);
}

double VirtualRunLoop::takeLongestTurn()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_longestTurn, 0.0);
}

bool VirtualRunLoop::runnable(const Entry& entry) const
{
    return !m_tracking || entry.modes == RunLoopModes::common;
}

void VirtualRunLoop::waitForWorkers(std::unique_lock<std::mutex>& lock)
{
    m_changed.wait(lock, [this] { return m_activeWorkers <= 0; });
}

// Takes at most one due item and returns true if it removed one. The lock is held on entry and on
// return, but not while the work runs.
bool VirtualRunLoop::runOneDue(std::unique_lock<std::mutex>& lock)
{
    for (auto it = m_items.begin(); it != m_items.end() && it->first.due <= m_uptime; ++it) {
        if (it->second.item.isCancelled()) {
            m_items.erase(it);
            return true;
        }
        // An item held back by menu tracking stays queued, and later due items still get their
        // turn.
        if (!runnable(it->second))
            continue;
        // Taken out of the map before unlocking, since the work may queue items or run a nested
        // turn that changes the map.
        Entry entry = std::move(it->second);
        m_items.erase(it);
        const double started = m_uptime;
        const auto timer = m_itemTimer;
        const bool followUp = entry.followUp;
        // Only the outermost item clears the flag, so a nested turn leaves it set for the item
        // around it.
        const bool outer = !m_runningItem;
        m_runningItem = true;
        lock.unlock();
        const double cpuStart = timer ? threadCpuSeconds() : 0.0;
        if (entry.item.claimToRun())
            entry.work();
        // Destroys the captures while the mutex is free, since a destructor that calls back into
        // the loop would otherwise deadlock. Their cost also falls within the timed span.
        entry = Entry{};
        if (timer)
            timer(threadCpuSeconds() - cpuStart, followUp);
        lock.lock();
        if (outer)
            m_runningItem = false;
        // Uptime moves during an item only if the work blocks or advances the loop: started at 5
        // and slept 2, the turn is 2.
        m_longestTurn = std::max(m_longestTurn, m_uptime - started);
        return true;
    }
    return false;
}

int VirtualRunLoop::runUntilIdle()
{
    int ran = 0;
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Checked before each item, because a worker may still queue work that is due now.
        waitForWorkers(lock);
        if (!runOneDue(lock))
            break;
        ++ran;
    }
    return ran;
}

void VirtualRunLoop::advance(double seconds)
{
    std::unique_lock lock(m_mutex);
    // From uptime 10, `advance(5)` with a sleeper due at 11 and an item at 12 stops at 11, 12 and
    // then 15.
    const double target = m_uptime + (seconds > 0 ? seconds : 0.0);
    for (;;) {
        waitForWorkers(lock);
        if (runOneDue(lock))
            continue;
        // Next event: the earliest runnable item or sleeper due by the target.
        double next = target;
        for (const auto& [key, entry] : m_items) {
            if (key.due > target)
                break;
            // Items held back by tracking do not stop the clock; they become overdue and run once
            // tracking ends. Cancelled ones do, so that they are cleared.
            if (runnable(entry) || entry.item.isCancelled()) {
                next = key.due;
                break;
            }
        }
        if (!m_sleepers.empty() && m_sleepers.begin()->first.due < next)
            next = m_sleepers.begin()->first.due;
        if (next > m_uptime)
            m_uptime = next;
        // When a sleeper and an item share a due time, the sleeper wakes first and goes quiet
        // before the item runs.
        if (!m_sleepers.empty() && m_sleepers.begin()->first.due <= m_uptime) {
            auto it = m_sleepers.begin();
            it->second->woken = true;
            ++m_activeWorkers;
            m_sleepers.erase(it);
            m_changed.notify_all();
            continue;
        }
        // Items due exactly at the target still run, including those they queue for now; the loop
        // ends when none is left.
        if (m_uptime >= target) {
            waitForWorkers(lock);
            if (!runOneDue(lock))
                break;
        }
    }
}

} // namespace tovalin::sim
