#include "statusbar/MenuBarSamplingPolicy.h"

#include <algorithm>

namespace tovalin::MenuBarVisibilityPolicy {

bool isMouseInMenuBar(platform::Point point, const std::vector<platform::Screen>& screens)
{
    if (screens.empty())
        return false;
    // The first screen holding the point, else the primary one; found in place, as this runs
    // five times a second.
    const auto under = std::find_if(
        screens.begin(), screens.end(), [&](const platform::Screen& s) { return s.frame.contains(point); });
    const platform::Screen& screen = under != screens.end() ? *under : screens.front();
    const double band = std::max(screen.frame.maxY() - screen.visibleFrame.maxY(), menuBarMinimumBand);
    return point.y >= screen.frame.maxY() - band - menuBarBandSlack;
}

bool isMenuBarRearrangeDrag(bool mouseDown, bool commandHeld)
{
    return mouseDown && commandHeld;
}

} // namespace tovalin::MenuBarVisibilityPolicy
