#include "statusbar/MenuBarVisibilityPolicyScreens.h"

#include <algorithm>

namespace tovalin::MenuBarVisibilityPolicy {

platform::Point clampedOrigin(double x, double y, double width, double height, double visibleMinX, double visibleMinY,
    double visibleMaxX, double visibleMaxY, double margin)
{
    const double left = visibleMinX + margin;
    const double right = visibleMaxX - margin;
    const double bottom = visibleMinY + margin;
    const double top = visibleMaxY - margin;
    const double clampedX = right - left <= width ? left : std::min(std::max(x, left), right - width);
    const double clampedY = top - bottom <= height ? top - height : std::min(std::max(y, bottom), top - height);
    return platform::Point{clampedX, clampedY};
}

bool rectLiesOnConnectedScreen(const platform::Rect& rect, const std::vector<platform::Rect>& screenFrames)
{
    if (!(rect.width() > 0.0))
        return false;
    if (screenFrames.empty())
        return true;
    return std::any_of(
        screenFrames.begin(), screenFrames.end(), [&](const platform::Rect& frame) { return rect.intersects(frame); });
}

} // namespace tovalin::MenuBarVisibilityPolicy
