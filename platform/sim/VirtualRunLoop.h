#pragma once

#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include "platform/WorkerQueue.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>

namespace tovalin::sim {

/// The main queue and clock of tests: time moves only when the test says so.
///
/// Main-queue work runs on the thread that created the loop, inside `advance` and
/// `runUntilIdle`. Worker threads report their activity; virtual time moves to the next due
/// event only when every worker is idle or asleep in `sleep`, so worker timing is exact and
/// repeatable.
class VirtualRunLoop final : public platform::MainQueue, public platform::Clock, public platform::WorkerActivity {
public:
    /// `startDate`: the wall date at uptime 0 (seconds since 1970).
    explicit VirtualRunLoop(double startDate = 1'798'761'600.0 /* 2027-01-01 */, double utcOffset = 0.0);
    ~VirtualRunLoop() override;

    // MainQueue
    void async(std::function<void()> work) override;
    platform::WorkItem asyncAfter(double seconds, std::function<void()> work,
        platform::RunLoopModes modes = platform::RunLoopModes::common) override;
    platform::WorkItem scheduleRepeating(double interval, std::function<void()> tick,
        platform::RunLoopModes modes = platform::RunLoopModes::common) override;
    bool isMainThread() const override;
    /// A worker waiting here does not hold back virtual time; the main thread runs the work at
    /// its next turn (inside `advance`, `runUntilIdle` or a blocked main thread's wait).
    void sync(std::function<void()> work) override;

    // Clock
    double now() const override;
    double uptime() const override;
    /// On a worker: waits until virtual time reaches the wake-up. On the main thread (a call that
    /// blocks the main thread, such as a message to a hung application): time moves on by
    /// `seconds` at once, waking the sleeping workers due on the way; no main-queue work runs
    /// meanwhile, except synchronous hand-offs from workers, which a blocked main thread cannot
    /// serve either, so they wait.
    void sleep(double seconds) override;
    double localOffset(double date) const override;

    // WorkerActivity
    void workerBusy() override;
    void workerIdle() override;
    /// On the main thread: runs due work and moves time from one sleeper's wake-up to the next
    /// until `finished` holds.
    void serveUntil(const std::function<bool()>& finished) override;

    /// Runs everything due now, including what that work submits for now, and waits for the
    /// workers to go quiet. Returns the number of main-queue items run.
    int runUntilIdle();
    /// Moves time forward by `seconds`, running every main item and waking every sleeper that
    /// falls due on the way, in time order.
    void advance(double seconds);
    /// While tracking a menu only common-mode work runs.
    void setTrackingMenu(bool tracking);
    bool isTrackingMenu() const;
    /// Number of pending main-queue items (cancelled ones included until they are reached).
    size_t pendingCount() const;
    /// The most virtual time one main-queue item has taken since the last call (a main thread
    /// blocked in place, a menu tracked inside it), and starts over.
    double takeLongestTurn();
    /// Told, on the main thread, the CPU time each main-queue item took, and whether the main
    /// thread queued it for now while running an earlier item: a real run loop turns to such a
    /// follow-up before any input that came meanwhile, so the two make one stop (benchmarks time
    /// the program's stretches of main-thread work with it); none by default.
    using ItemTimer = std::function<void(double cpuSeconds, bool followUp)>;
    void setItemTimer(ItemTimer timer);

private:
    struct Key {
        double due;
        uint64_t seq;
        bool operator<(const Key& o) const { return std::tie(due, seq) < std::tie(o.due, o.seq); }
    };
    struct Entry {
        platform::WorkItem item;
        std::function<void()> work;
        platform::RunLoopModes modes;
        bool followUp = false;
    };
    struct Sleeper {
        bool woken = false;
    };

    platform::WorkItem schedule(
        double delay, std::function<void()> work, platform::RunLoopModes modes, platform::WorkItem item);
    void waitForWorkers(std::unique_lock<std::mutex>& lock);
    bool runOneDue(std::unique_lock<std::mutex>& lock);
    bool runnable(const Entry& entry) const;
    void blockMain(double seconds);
    void wakeSleepersDueBy(double time, std::unique_lock<std::mutex>& lock);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread::id m_mainThread;
    double m_startDate;
    double m_utcOffset;
    double m_uptime = 0.0;
    uint64_t m_seq = 0;
    int m_activeWorkers = 0;
    bool m_tracking = false;
    double m_longestTurn = 0.0;
    ItemTimer m_itemTimer;
    /// An item runs on the main thread: what it queues for now follows it.
    bool m_runningItem = false;
    std::map<Key, Entry> m_items;
    std::map<Key, Sleeper*> m_sleepers;
    /// Workers waiting in `sync`, released by the destructor if their work never ran.
    std::map<uint64_t, bool*> m_syncWaiters;
};

} // namespace tovalin::sim
