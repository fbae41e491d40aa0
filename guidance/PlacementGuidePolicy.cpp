/*
 * Holds the guide's arithmetic and decisions apart from windows and timers: the target zone, the
 * panel's size and corner, the ring's frame, and whether the own items are in order again. Each
 * function works from its arguments alone. Coordinates grow upward, so tops are the larger values.
 */
#include "guidance/PlacementGuidePolicy.h"

#include "app/LogNumber.h"
#include "model/PlacementPolicy.h"

#include <algorithm>
#include <cmath>

namespace tovalin {

PlacementZone targetZone(const std::optional<PlacementGuideSession>& session)
{
    if (session && session->kind.isApp())
        return PlacementPolicy::targetZone(session->kind.categoryRaw);
    // The tour, the anchor repair and a missing session share this zone.
    return PlacementZone::alwaysVisible;
}

double PlacementGuidePolicy::coachHeight(double fittingHeight)
{
    // 203.2 becomes 204 and 150 is raised to 196. NaN and infinity count as 0 and so give the
    // minimum too.
    const double whole = std::isfinite(fittingHeight) ? std::ceil(fittingHeight) : 0;
    return std::clamp(whole, coachMinHeight, coachMaxHeight);
}

platform::Point PlacementGuidePolicy::coachOrigin(
    const platform::Rect& visibleFrame, platform::Size size, std::optional<double> anchorX)
{
    const double low = visibleFrame.minX() + screenMargin;
    const double high = visibleFrame.maxX() - screenMargin - size.width;
    double left = anchorX ? *anchorX - size.width / 2 : visibleFrame.maxX() - size.width - screenMargin;
    // Checked before the clamp, because `std::clamp` needs `low` not above `high`, which a narrow
    // screen would break.
    if (visibleFrame.width() <= size.width + 2 * screenMargin)
        left = low;
    else
        left = std::clamp(left, low, high);
    return platform::Point{left, visibleFrame.maxY() - screenMargin - size.height};
}

std::string PlacementGuidePolicy::anchorLogLine(platform::Point origin, std::optional<double> anchorX, double barTop)
{
    const auto whole = [](double value) { return std::to_string(LogNumber::truncated(value)); };
    return "guide anchor x=" + whole(origin.x) + " y=" + whole(origin.y) + " mid=" + (anchorX ? whole(*anchorX) : "-1")
        + " barTop=" + whole(barTop);
}

bool PlacementGuidePolicy::anchorOrderRestored(const PlacementAnchors& a, bool repairInFlight)
{
    // With no expanded length the usability test is the anchor session's own: no zero edge, no
    // separator over 64 pt, not all stacked, both separators left of the arrow.
    if (repairInFlight || !PlacementPolicy::anchorsUsable(a, 0))
        return false;
    // The hidden separator must end where the normal one begins, with 1 pt of tolerance: a normal
    // one 20 wide ending at 500 begins at 480, so 481 passes and 482 does not.
    return a.hiddenMaxX <= a.normalMaxX - a.normalWidth + 1;
}

std::optional<ForeignMenuBarWindow> PlacementGuidePolicy::ringWindow(
    const std::vector<ForeignMenuBarWindow>& windows, std::string_view appName, std::string_view bundleID)
{
    for (const auto& window : windows) {
        // The size limits pass over the owner's larger windows; the first match wins.
        if (window.height <= 40 && window.width <= 220
            && PlacementPolicy::ownerMatches(window.ownerName, appName, bundleID))
            return window;
    }
    return std::nullopt;
}

platform::Rect PlacementGuidePolicy::ringFrame(const ForeignMenuBarWindow& window, double arrowBottom)
{
    // Leaves 3 pt on either side: an icon at 100, 24 wide, gets a ring from 97 to 127.
    return platform::Rect(window.minX - 3, arrowBottom - 2, window.width + 6, ringHeight);
}

std::string_view PlacementGuidePolicy::confirmTitleKey(const std::optional<PlacementGuideSession>& session)
{
    return session && session->kind.isTour() ? "coach_done" : "placement_confirm";
}

} // namespace tovalin
