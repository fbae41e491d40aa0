#pragma once

#include "platform/Geometry.h"
#include "platform/Liveness.h"
#include "platform/WorkItem.h"
#include "statusbar/AutoCollapsePolicy.h"
#include "statusbar/PresentationRequest.h"

#include <optional>
#include <string>
#include <string_view>

namespace tovalin {

class Environment;

/// Folds an open bar again: the shelf timer after the user's delay, or the 60 s idle timer of
/// deep expansion and manual placement, each deferring while the user is still busy near the
/// menu bar. At most one timer is pending; arming a new one cancels the old. Main thread.
class AutoCollapseScheduler {
public:
    /// What the scheduler reads of the bar and the one thing it does to it.
    class Host {
    public:
        virtual ~Host() = default;
        virtual PresentationRequest presentationRequest() const = 0;
        /// The Icon Shelf or another application's menu borrows the bar.
        virtual bool barBorrowed() const = 0;
        virtual bool guideSessionOpen() const = 0;
        /// A menu of this program is being tracked.
        virtual bool menuTracking() const = 0;
        virtual bool isMouseInMenuBar(platform::Point point) const = 0;
        /// The last left mouse-down in another application (clock seconds), if any.
        virtual std::optional<double> lastOutsideMouseDown() const = 0;
        /// The point lies over the placement guide's panel or ring while it is on screen.
        virtual bool guideContainsMouse(platform::Point point) const = 0;
        virtual void collapseBar(std::string_view reason) = 0;
    };

    AutoCollapseScheduler(Environment& env, Host& host);
    AutoCollapseScheduler(const AutoCollapseScheduler&) = delete;
    AutoCollapseScheduler& operator=(const AutoCollapseScheduler&) = delete;

    /// Seconds: 8 when unset or not a number, else clamped to 1…30.
    double configuredAutoCollapseDelay() const;

    /// (Re)arms auto-collapse for the current state: nothing while the bar is borrowed or a guide
    /// session is open, the idle timer for deep expansion or placement, else the shelf timer after
    /// `delay` (the configured delay when absent).
    void scheduleAutoCollapseTimer(std::optional<double> delay = std::nullopt);
    /// Cancels the pending timer and forgets that it was the idle timer, so the next deep
    /// expansion arms a fresh one.
    void cancelAutoCollapseTimer();
    void armPlacementIdle();
    /// Gathers pointer, buttons, modifiers, menus and guide chrome and asks the policy. Notes the
    /// pointer's presence in the menu bar on the way.
    MenuBarVisibilityPolicy::AutoCollapseAction currentAutoCollapseAction();

    /// A timer is scheduled and has not run.
    bool isPending() const { return m_workItem.isPending(); }
    bool placementIdleArmed() const { return m_placementIdleArmed; }
    const std::optional<std::string>& lastDeferralReason() const { return m_lastDeferralReason; }
    /// A collapse or a drop to the shelf starts a new run of deferral logging.
    void forgetDeferralReason() { m_lastDeferralReason.reset(); }

    /// The last time the pointer was seen in the menu bar (the sampler notes it too).
    std::optional<double> lastMenuBarPresence() const { return m_lastMenuBarPresence; }
    void noteMenuBarPresence(double now) { m_lastMenuBarPresence = now; }

private:
    void runShelfTimer();
    void runPlacementIdle();
    void logSuppressedForGuide();
    void noteDeferral(const std::string& reason);

    Environment& m_env;
    Host& m_host;
    platform::WorkSlot m_workItem;
    bool m_placementIdleArmed = false;
    std::optional<std::string> m_lastDeferralReason;
    std::optional<double> m_lastMenuBarPresence;
    platform::Liveness m_liveness;
};

} // namespace tovalin
