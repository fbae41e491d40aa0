#pragma once

#include "platform/Liveness.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin {

/// The timing of "Show All & Identify": reveal hidden items, rescan three times with growing
/// waits, and end within a deadline. It knows nothing of the shelf; its owner gives it four
/// functions. Two modes: with an owner list it reveals one owner after the other (each followed by
/// the three scans) under a 90 s deadline; without one it only scans, under a 5 s deadline. Every
/// transition raises `step`, so a callback of an earlier state does nothing. Main thread.
class MenuBarDiscoverySession {
public:
    enum class Outcome {
        completed,
        cancelled,
        failed,
        timedOut,
    };
    static std::string_view name(Outcome outcome);

    /// Runs `work` once after `seconds`; the returned function cancels it.
    using Schedule = std::function<std::function<void()>(double seconds, std::function<void()> work)>;
    /// Makes one owner's items visible and reports whether that worked.
    using Reveal = std::function<void(const std::string& owner, std::function<void(bool)> done)>;
    /// Runs one scan and calls back once it has been merged (or never, when superseded).
    using Scan = std::function<void(std::function<void()> completion)>;
    using Finished = std::function<void(Outcome)>;

    static constexpr double perOwnerDeadline = 90;
    static constexpr double allAtOnceDeadline = 5;

    MenuBarDiscoverySession(Schedule schedule, Reveal reveal, Scan scan, Finished finished);
    ~MenuBarDiscoverySession();
    MenuBarDiscoverySession(const MenuBarDiscoverySession&) = delete;
    MenuBarDiscoverySession& operator=(const MenuBarDiscoverySession&) = delete;

    /// Starts a run: per owner with a list (even an empty one), all at once without. Ignored while
    /// a run is in progress.
    void start(std::optional<std::vector<std::string>> owners);
    /// Ends the running run with `outcome`; ignored when none runs.
    void finish(Outcome outcome);

    bool isRunning() const { return m_isRunning; }
    /// The owners of the run, unique and in ascending order.
    const std::vector<std::string>& owners() const { return m_owners; }

private:
    void nextOwner();
    void waitForScan(size_t attempt);

    Schedule m_schedule;
    Reveal m_reveal;
    Scan m_scan;
    Finished m_finished;
    std::vector<double> m_delays;
    int m_step = 0;
    std::function<void()> m_cancelWait;
    std::function<void()> m_cancelDeadline;
    std::vector<std::string> m_owners;
    size_t m_ownerIndex = 0;
    bool m_perOwner = false;
    bool m_isRunning = false;
    int m_deadlineRun = 0;
    platform::Liveness m_liveness;
};

} // namespace tovalin
