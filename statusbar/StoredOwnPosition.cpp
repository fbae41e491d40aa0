/*
 * Decides whether a stored item position can be used at start-up. The limit comes from where
 * status items stand now, or from the widest screen when none is seen; reading a position then
 * sorts the stored value into absent, usable or ignored. An ignored value is kept as text for the
 * log line.
 */
#include "statusbar/StoredOwnPosition.h"

#include "app/Diag.h"
#include "app/Environment.h"
#include "app/LogNumber.h"
#include "calibration/OwnItemOrderPolicy.h"
#include "platform/StatusBar.h"

#include <algorithm>

namespace tovalin::StoredOwnPosition {

namespace {

/// The own items side by side at their widest: the arrow, both separators and the placeholder.
constexpr double kOwnItemsRoom = 64;

} // namespace

// With a screen from 0 to 1440 and status items at 1000 and 1300, the distances are 440 and 140,
// so the result is 440 + 64 = 504. The fallback width gets no extra room.
double reach(
    const std::optional<std::vector<platform::WindowInfo>>& windows, const std::vector<platform::Screen>& screens)
{
    double widestScreen = 0;
    for (const auto& screen : screens)
        widestScreen = std::max(widestScreen, screen.frame.width());
    std::optional<double> farthest;
    for (const auto& window : windows.value_or(std::vector<platform::WindowInfo>{})) {
        if (window.layer != platform::WindowLayers::statusItem || !window.bounds || !window.isOnScreen)
            continue;
        // The window list's x is global, as the screens' frames are.
        const double minX = window.bounds->minX();
        for (const auto& screen : screens) {
            // The right edge is excluded, so an item on the border of two adjoining screens is
            // measured against only one of them.
            if (minX >= screen.frame.minX() && minX < screen.frame.maxX())
                farthest = std::max(farthest.value_or(0.0), screen.frame.maxX() - minX);
        }
    }
    return farthest ? *farthest + kOwnItemsRoom : widestScreen;
}

double reachNow()
{
    const auto& env = Environment::current();
    return reach(env.windowList().copyWindowInfo(platform::WindowListOptions::onScreenOnly, platform::kNullWindowID),
        env.screens().screens());
}

Reading read(const platform::UserDefaults& defaults, std::string_view autosaveName, double reach)
{
    const auto key = platform::preferredPositionKey(autosaveName);
    const auto raw = defaults.object(key);
    // Nothing stored leaves both fields empty, which callers can tell apart from a value that was
    // refused.
    if (!raw)
        return {};
    const auto number = defaults.readNumber(key).optional();
    if (number && MenuBarVisibilityPolicy::storedPositionNamesAPlace(*number, reach))
        return {number, std::nullopt};
    // A number beyond the reach is logged as that number; a value that does not read as a number
    // is logged by its kind.
    return {std::nullopt, number ? LogNumber::text(*number) : std::string(platform::kindName(*raw))};
}

void logIgnored(std::string_view autosaveName, const std::string& stored, std::optional<double> restored,
    std::string_view restoredFrom)
{
    MenuBarLog::log("own position ignored name=" + std::string(autosaveName) + " stored=" + stored
        + (restored ? " restored=" + LogNumber::text(*restored) + " from=" + std::string(restoredFrom)
                    : std::string()));
}

} // namespace tovalin::StoredOwnPosition
