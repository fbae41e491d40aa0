#pragma once

#include "platform/Liveness.h"
#include "platform/WorkItem.h"

namespace tovalin {

class CalibrationHost;
class Environment;

/// Under the native engine the own separators hide nothing, but the arrow must stay reachable:
/// when it has ended up off every screen, it is made anew once per launch with its stored
/// position set to 0, so the platform places it afresh. An apply under the native engine
/// schedules the check; it looks 1.2 s later. Owned by the calibration; main thread.
class NativeArrowCheck {
public:
    NativeArrowCheck(Environment& env, CalibrationHost& host);
    NativeArrowCheck(const NativeArrowCheck&) = delete;
    NativeArrowCheck& operator=(const NativeArrowCheck&) = delete;

    /// Schedules the check when it can matter; a pending one is neither added to nor restarted.
    void schedule();
    bool isPending() const { return m_check.isPending(); }
    bool didRebuildThisLaunch() const { return m_didRebuildThisLaunch; }

private:
    bool shouldRecreate() const;
    void run();

    Environment& m_env;
    CalibrationHost& m_host;
    platform::WorkSlot m_check;
    bool m_didRebuildThisLaunch = false;
    platform::Liveness m_liveness;
};

} // namespace tovalin
