/*
 * Holds the decisions about folding an open bar as plain functions of their arguments, with no
 * state between calls. The scheduler asks for a delay when it arms the shelf timer, and asks
 * whether to fold, hold or defer when a timer runs.
 */
#include "statusbar/AutoCollapsePolicy.h"

#include "app/SettingsKeys.h"

#include <algorithm>
#include <utility>

namespace tovalin::MenuBarVisibilityPolicy {

double configuredAutoCollapseDelay(std::optional<double> stored)
{
    // The fallback is returned unclamped; a stored 0.2 becomes 1 and a stored 45 becomes 30.
    if (!stored)
        return SettingsKeys::autoCollapseDelay.fallback;
    // NaN compares false with everything; it reads as the longest delay.
    if (*stored < maximumAutoCollapseDelay)
        return std::max(*stored, minimumAutoCollapseDelay);
    return maximumAutoCollapseDelay;
}

AutoCollapseAction autoCollapseAction(bool deepOrPlacement, bool commandHeld, bool pointerInMenuBar,
    bool pointerOverChrome, bool pointerOnToggle, bool menuTracking, bool mouseButtonDown,
    bool pointerRecentlyInMenuBar)
{
    const std::pair<bool, std::string_view> tests[] = {
        {menuTracking, AutoCollapseReason::menu},
        {mouseButtonDown, AutoCollapseReason::mouse},
        {commandHeld, AutoCollapseReason::command},
        {pointerInMenuBar, AutoCollapseReason::menubar},
        {pointerRecentlyInMenuBar, AutoCollapseReason::menubarRecent},
        {pointerOverChrome, AutoCollapseReason::chrome},
        {pointerOnToggle, AutoCollapseReason::toggle},
    };
    for (const auto& [holds, reason] : tests) {
        if (holds)
            return AutoCollapseAction::deferral(reason);
    }
    // Reached only when no test holds, so a deep-expanded bar with a menu open is still deferred,
    // not held.
    return deepOrPlacement ? AutoCollapseAction::holdForPlacement() : AutoCollapseAction::collapse();
}

bool pointerWasRecent(std::optional<double> lastSeen, double now, double window)
{
    if (!lastSeen)
        return false;
    const double age = now - *lastSeen;
    // With a window of 3, an age of 2.9 is recent and an age of exactly 3 is not.
    return age >= 0 && age < window;
}

double shelfDelayAfterDrag(double configured)
{
    return std::max(configured, shelfDelayAfterDragFloor);
}

bool shouldIdleCollapse(bool guideSessionOpen)
{
    return !guideSessionOpen;
}

} // namespace tovalin::MenuBarVisibilityPolicy
