#pragma once

#include "platform/WorkItem.h"

#include <functional>

namespace tovalin::platform {

/// Which run-loop modes a piece of main-thread work runs in. While a menu is tracked only
/// `common` work runs; `defaultOnly` work waits until tracking ends.
enum class RunLoopModes {
    common,
    defaultOnly,
};

/// The main thread's queue. Work submitted from any thread runs on the main thread, ordered by
/// due time and, for equal due times, in submission order.
class MainQueue {
public:
    virtual ~MainQueue() = default;

    virtual void async(std::function<void()> work) = 0;
    virtual WorkItem asyncAfter(double seconds, std::function<void()> work, RunLoopModes modes = RunLoopModes::common)
        = 0;
    /// A repeating timer; the first fire is one interval from now. Cancel the item to stop it.
    virtual WorkItem scheduleRepeating(
        double interval, std::function<void()> tick, RunLoopModes modes = RunLoopModes::common)
        = 0;
    virtual bool isMainThread() const = 0;
    /// Runs `work` on the main thread and waits until it has run (a worker's synchronous hand-off
    /// to the main thread); on the main thread it runs at once. It runs in the common modes. The
    /// main thread must never wait for the worker that waits here.
    virtual void sync(std::function<void()> work) = 0;

    /// Runs `work` now when already on the main thread, otherwise submits it.
    void runOnMain(std::function<void()> work)
    {
        if (isMainThread())
            work();
        else
            async(std::move(work));
    }
};

} // namespace tovalin::platform
