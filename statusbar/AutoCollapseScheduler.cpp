#include "statusbar/AutoCollapseScheduler.h"

#include "app/Diag.h"
#include "app/Environment.h"
#include "app/LogNumber.h"
#include "app/SettingsKeys.h"
#include "platform/Event.h"

namespace tovalin {

namespace Policy = MenuBarVisibilityPolicy;

AutoCollapseScheduler::AutoCollapseScheduler(Environment& env, Host& host)
    : m_env(env)
    , m_host(host)
{
}

double AutoCollapseScheduler::configuredAutoCollapseDelay() const
{
    // A value of the wrong kind counts as unset: the user gets the default, not an error.
    return Policy::configuredAutoCollapseDelay(
        m_env.defaults().readNumber(SettingsKeys::autoCollapseDelay.name).optional());
}

void AutoCollapseScheduler::scheduleAutoCollapseTimer(std::optional<double> delay)
{
    if (m_host.barBorrowed()) {
        cancelAutoCollapseTimer();
        return;
    }
    if (m_host.guideSessionOpen()) {
        cancelAutoCollapseTimer();
        // Once per suppression run, however often the bar re-arms meanwhile.
        if (m_lastDeferralReason != Policy::AutoCollapseReason::guide) {
            m_lastDeferralReason = std::string(Policy::AutoCollapseReason::guide);
            MenuBarLog::log("auto-collapse suppressed reason=guide");
        }
        return;
    }
    const auto request = m_host.presentationRequest();
    if (request.deepOrPlacement()) {
        // The idle timer counts from the start of the deep or placement state, not from the
        // latest re-arm. A flag left over from a timer that already ran keeps nothing running.
        if (m_placementIdleArmed && m_workItem.isPending())
            return;
        armPlacementIdle();
        MenuBarLog::log(std::string("auto-collapse suppressed reason=")
            + (request.manualPlacement() ? "placement" : "deep")
            + " idle=" + std::to_string(LogNumber::truncated(Policy::placementIdleDelay)));
        return;
    }
    m_placementIdleArmed = false;
    const double seconds = delay.value_or(configuredAutoCollapseDelay());
    auto token = m_liveness.token();
    m_workItem.replace(m_env.mainQueue().asyncAfter(seconds, [this, token] {
        if (token.alive())
            runShelfTimer();
    }));
}

void AutoCollapseScheduler::cancelAutoCollapseTimer()
{
    m_workItem.cancel();
    // Without this a later deep expansion would believe its idle timer still runs and arm none.
    m_placementIdleArmed = false;
}

void AutoCollapseScheduler::armPlacementIdle()
{
    m_workItem.cancel();
    m_placementIdleArmed = true;
    auto token = m_liveness.token();
    m_workItem.replace(m_env.mainQueue().asyncAfter(Policy::placementIdleDelay, [this, token] {
        if (token.alive())
            runPlacementIdle();
    }));
}

void AutoCollapseScheduler::runShelfTimer()
{
    const auto request = m_host.presentationRequest();
    if (!request.expanded())
        return;
    if (request.deepOrPlacement()) {
        scheduleAutoCollapseTimer();
        return;
    }
    const auto action = currentAutoCollapseAction();
    switch (action.kind) {
    case Policy::AutoCollapseAction::Kind::collapse:
        m_lastDeferralReason.reset();
        m_host.collapseBar("shelf-timeout");
        return;
    case Policy::AutoCollapseAction::Kind::holdForPlacement:
        scheduleAutoCollapseTimer();
        return;
    case Policy::AutoCollapseAction::Kind::deferral:
        noteDeferral(action.reason);
        scheduleAutoCollapseTimer(Policy::deferralRecheckInterval);
        return;
    }
}

void AutoCollapseScheduler::runPlacementIdle()
{
    if (const auto request = m_host.presentationRequest(); !request.expanded() || !request.deepOrPlacement())
        return;
    if (!Policy::shouldIdleCollapse(m_host.guideSessionOpen())) {
        m_placementIdleArmed = false;
        logSuppressedForGuide();
        return;
    }
    const auto action = currentAutoCollapseAction();
    if (action.kind == Policy::AutoCollapseAction::Kind::deferral) {
        noteDeferral(action.reason);
        armPlacementIdle();
        return;
    }
    // Nothing in the way: the deep or placement state is exactly what the idle timer ends.
    m_lastDeferralReason.reset();
    m_placementIdleArmed = false;
    m_host.collapseBar("idle");
}

void AutoCollapseScheduler::logSuppressedForGuide()
{
    m_lastDeferralReason = std::string(Policy::AutoCollapseReason::guide);
    MenuBarLog::log("auto-collapse suppressed reason=guide");
}

void AutoCollapseScheduler::noteDeferral(const std::string& reason)
{
    if (m_lastDeferralReason == reason)
        return;
    m_lastDeferralReason = reason;
    MenuBarLog::log("auto-collapse deferred reason=" + reason);
}

Policy::AutoCollapseAction AutoCollapseScheduler::currentAutoCollapseAction()
{
    auto& input = m_env.input();
    const double now = m_env.clock().now();
    const platform::Point pointer = input.mouseLocation();

    const bool inBar = m_host.isMouseInMenuBar(pointer);
    if (inBar)
        m_lastMenuBarPresence = now;
    const bool recent = Policy::pointerWasRecent(m_lastMenuBarPresence, now, Policy::recentPointerDeferral)
        || Policy::pointerWasRecent(m_host.lastOutsideMouseDown(), now, Policy::recentPointerDeferral);
    const bool deepOrPlacement = m_host.presentationRequest().deepOrPlacement();
    // The event system's state first; AppKit's flags can lag a key that was just pressed.
    const bool commandHeld = (input.combinedSessionFlags() & platform::ModifierFlags::command) != 0
        || (input.modifierFlags() & platform::ModifierFlags::command) != 0;
    const bool chrome = m_host.guideContainsMouse(pointer);
    const bool mouseDown = input.pressedMouseButtons() != 0;

    return Policy::autoCollapseAction(deepOrPlacement, commandHeld, inBar, chrome, /*pointerOnToggle=*/false,
        m_host.menuTracking(), mouseDown, recent);
}

} // namespace tovalin
