/*
 * Works out the notice's label height, the frames inside the panel and the panel's origin under
 * the arrow.
 */
#include "guidance/NewAppNoticePanelPolicy.h"

#include "app/PanelUnderArrow.h"

#include <algorithm>
#include <cmath>

namespace tovalin {

double NewAppNoticePanelPolicy::labelHeight(double measuredHeight)
{
    // Rounded up before clamping, so a measured 33.2 asks for 34 and the last line of text isn't
    // cut by a fraction.
    return std::clamp(std::ceil(measuredHeight), minLabelHeight, maxLabelHeight);
}

platform::Rect NewAppNoticePanelPolicy::labelFrame(double labelHeight)
{
    return platform::Rect(margin, chromeHeight - margin, labelWidth, labelHeight);
}

platform::Rect NewAppNoticePanelPolicy::arrangeFrame()
{
    return platform::Rect(margin, margin, 180, 28);
}

platform::Rect NewAppNoticePanelPolicy::ignoreFrame()
{
    // Arrange ends at margin + 180, so the gap between the buttons is 40 - margin and shrinks as
    // the margin grows.
    return platform::Rect(220, margin, 88, 28);
}

std::optional<platform::Point> NewAppNoticePanelPolicy::origin(
    const std::optional<platform::Screen>& screen, const std::optional<platform::Rect>& arrowRect, double panelHeight)
{
    if (!screen)
        return std::nullopt;
    const platform::Size size{panelWidth, panelHeight};
    const auto wanted = PanelUnderArrow::wantedOrigin(screen, arrowRect, size);
    const auto origin = PanelUnderArrow::clampedToVisibleFrame(*wanted, size, screen->visibleFrame);
    // Exactly (0, 0) after clamping counts as no place, while (0, 5) is accepted.
    if (origin.x == 0 && origin.y == 0)
        return std::nullopt;
    return origin;
}

} // namespace tovalin
