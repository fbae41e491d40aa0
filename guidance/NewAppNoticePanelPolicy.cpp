#include "guidance/NewAppNoticePanelPolicy.h"

#include <algorithm>
#include <cmath>

namespace tovalin {

double NewAppNoticePanelPolicy::labelHeight(double measuredHeight)
{
    return std::clamp(std::ceil(measuredHeight), minLabelHeight, maxLabelHeight);
}

std::optional<platform::Point> NewAppNoticePanelPolicy::origin(
    const std::optional<platform::Screen>& screen, const std::optional<platform::Rect>& arrowRect, double panelHeight)
{
    if (!screen)
        return std::nullopt;
    const platform::Rect& vf = screen->visibleFrame;
    double x = screen->frame.maxX() - panelWidth - 2 * screenMargin;
    double anchorY = vf.maxY();
    if (arrowRect && arrowRect->width() > 1 && arrowRect->height() > 1) {
        x = arrowRect->midX() - panelWidth / 2;
        anchorY = arrowRect->minY();
    }

    const double loX = vf.minX() + screenMargin;
    const double hiX = vf.maxX() - screenMargin;
    const double loY = vf.minY() + screenMargin;
    const double hiY = vf.maxY() - screenMargin;
    x = hiX - loX <= panelWidth ? loX : std::min(std::max(x, loX), hiX - panelWidth);
    const double y = hiY - loY <= panelHeight
        ? hiY - panelHeight
        : std::min(std::max(anchorY - panelHeight - screenMargin, loY), hiY - panelHeight);
    if (x == 0 && y == 0)
        return std::nullopt;
    return platform::Point{x, y};
}

} // namespace tovalin
