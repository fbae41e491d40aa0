#include "statusbar/MenuBarSamplingPolicy.h"

#include "model/ScreenPlacement.h"

#include <algorithm>

namespace tovalin::MenuBarVisibilityPolicy {

bool isMouseInMenuBar(platform::Point point, const std::vector<platform::Screen>& screens)
{
    if (screens.empty())
        return false;
    const platform::Screen screen = ScreenPlacement::screen(point, screens).value_or(screens.front());
    const double band = std::max(screen.frame.maxY() - screen.visibleFrame.maxY(), menuBarMinimumBand);
    return point.y >= screen.frame.maxY() - band - menuBarBandSlack;
}

bool isMenuBarRearrangeDrag(bool mouseDown, bool commandHeld)
{
    return mouseDown && commandHeld;
}

} // namespace tovalin::MenuBarVisibilityPolicy
