/*
 * Computes where the coach's panel stands, using only its arguments and the header's constants.
 * The y axis points up: maxY is the top of a rectangle and a panel's origin is its bottom-left
 * corner. arrowMidX yields the anchor that origin centres the panel under, and its absence is a
 * normal case there, not an error.
 */
#include "guidance/CoachPanelPlacement.h"

#include "statusbar/MenuBarVisibilityPolicyScreens.h"

#include <algorithm>

namespace tovalin {

std::optional<double> CoachPanelPlacement::arrowMidX(const std::optional<platform::Rect>& windowFrame,
    const std::optional<platform::Rect>& buttonFrame, const std::vector<platform::Rect>& screenFrames)
{
    if (!windowFrame || windowFrame->width() <= 1 || windowFrame->height() <= 1
        || windowFrame->origin == platform::Point{0, 0})
        return std::nullopt;
    if (!buttonFrame || buttonFrame->width() <= 1 || buttonFrame->height() <= 1)
        return std::nullopt;
    if (!MenuBarVisibilityPolicy::rectLiesOnConnectedScreen(*windowFrame, screenFrames)
        || !MenuBarVisibilityPolicy::rectLiesOnConnectedScreen(*buttonFrame, screenFrames))
        return std::nullopt;
    return buttonFrame->midX();
}

bool CoachPanelPlacement::shouldKeepWaiting(int attempt, bool hasAnchor)
{
    return !hasAnchor && attempt < maxAnchorAttempts;
}

platform::Point CoachPanelPlacement::origin(std::optional<double> anchorMidX, platform::Size panelSize,
    const platform::Rect& visibleFrame, double margin, double gap)
{
    const double w = panelSize.width;
    const double h = panelSize.height;
    const double left = visibleFrame.minX() + margin;
    const double right = visibleFrame.maxX() - margin;
    // For a visible frame from 0 to 1000, margin 8 and width 380, the anchor 900 prefers 710,
    // which is held to 992 - 380 = 612. Without room between the margins, x stays at the left one.
    double x = left;
    if (right - left > w) {
        const double preferred = anchorMidX ? *anchorMidX - w / 2 : visibleFrame.maxX() - w - margin;
        x = std::min(std::max(preferred, left), right - w);
    }
    // With maxY 800, height 360, gap 10 and margin 8, top is 432 and the gap gives 430, which
    // wins. In a frame too low for both margins, y stays at top and the panel may reach below the
    // frame.
    const double top = visibleFrame.maxY() - margin - h;
    double y = top;
    if (visibleFrame.height() - 2 * margin > h)
        y = std::min(std::max(visibleFrame.maxY() - gap - h, visibleFrame.minY() + margin), top);
    return platform::Point{x, y};
}

double CoachPanelPlacement::contentHeight(double measuredHeight)
{
    return std::clamp(measuredHeight, minContentHeight, maxContentHeight);
}

std::optional<platform::Rect> CoachPanelPlacement::drawnCardFrame(const platform::Rect& panelFrame, double cardHeight)
{
    if (cardHeight <= 0)
        return std::nullopt;
    // A card taller than the panel is cut to the panel's height. A 120 pt card in a 180 pt panel
    // gives the upper 120 pt.
    const double height = std::min(panelFrame.height(), cardHeight);
    return platform::Rect(panelFrame.minX(), panelFrame.maxY() - height, panelFrame.width(), height);
}

} // namespace tovalin
