/*
 * Turns a measured text height into the notice's sizes, frames and lifetime. `labelHeight` comes
 * first; its result feeds the panel height and the label frame, and the panel height feeds
 * `origin`.
 */
#include "calibration/RepairNoticeLayout.h"

#include "app/PanelUnderArrow.h"

#include <algorithm>
#include <cmath>

namespace tovalin {

double RepairNoticeLayout::labelHeight(double measuredHeight)
{
    // A failed measurement (not a number) gets the one-line height rather than spreading.
    if (std::isnan(measuredHeight))
        return minLabelHeight;
    // Rounded up before the limits apply: 18.2 gives 19, 400 gives 360.
    return std::clamp(std::ceil(measuredHeight), minLabelHeight, maxLabelHeight);
}

double RepairNoticeLayout::panelHeight(double labelHeight, bool hasAction)
{
    // An 18 pt label gives 46 without a button and 82 with one.
    return labelHeight + 2 * inset + (hasAction ? actionBand : 0);
}

platform::Rect RepairNoticeLayout::labelFrame(double labelHeight, bool hasAction)
{
    // The y axis points up, so the button's band lifts the text from 14 to 50; the button ends at
    // 42, 8 below it.
    return platform::Rect(inset, inset + (hasAction ? actionBand : 0), labelWidth, labelHeight);
}

platform::Rect RepairNoticeLayout::buttonFrame()
{
    return platform::Rect(inset, inset, labelWidth, buttonHeight);
}

double RepairNoticeLayout::dismissDelay(bool hasAction)
{
    return hasAction ? dismissDelayWithAction : dismissDelayWithoutAction;
}

std::optional<platform::Point> RepairNoticeLayout::origin(
    const std::optional<platform::Screen>& screen, const std::optional<platform::Rect>& arrowRect, double panelHeight)
{
    return PanelUnderArrow::origin(screen, arrowRect, platform::Size{panelWidth, panelHeight});
}

} // namespace tovalin
