/*
 * Computes where a window must sit to stay inside a visible frame, and whether a rectangle lies on
 * a connected screen. Both overloads of the screen test share one template, which reads each
 * entry's frame through the function it is given.
 */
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
    // The fit test comes first because a window wider than the space would make right - width
    // smaller than left. With a visible x range of 0 to 1000, margin 10 and width 300, x = 900
    // becomes min(900, 690) = 690.
    const double clampedX = right - left <= width ? left : std::min(std::max(x, left), right - width);
    const double clampedY = top - bottom <= height ? top - height : std::min(std::max(y, bottom), top - height);
    return platform::Point{clampedX, clampedY};
}

namespace {

template <class List, class FrameOf>
bool liesOnConnectedScreen(const platform::Rect& rect, const List& list, FrameOf frameOf)
{
    // The negated comparison also turns away a NaN width.
    if (!(rect.width() > 0.0))
        return false;
    if (list.empty())
        return true;
    return std::any_of(list.begin(), list.end(), [&](const auto& entry) { return rect.intersects(frameOf(entry)); });
}

} // namespace

bool rectLiesOnConnectedScreen(const platform::Rect& rect, const std::vector<platform::Rect>& screenFrames)
{
    return liesOnConnectedScreen(
        rect, screenFrames, [](const platform::Rect& frame) -> const auto& { return frame; });
}

bool rectLiesOnConnectedScreen(const platform::Rect& rect, const std::vector<platform::Screen>& screens)
{
    return liesOnConnectedScreen(
        rect, screens, [](const platform::Screen& screen) -> const auto& { return screen.frame; });
}

} // namespace tovalin::MenuBarVisibilityPolicy
