/*
 * Works out where a notice panel goes, in steps that pass a corner along. `origin` takes the
 * wanted corner and clamps it to the screen, and `clearOfOthers` can then move a given corner down
 * past other panels. Nothing is kept between calls.
 */
#include "app/PanelUnderArrow.h"

#include <algorithm>

namespace tovalin {

bool PanelUnderArrow::isUsableAnchor(const std::optional<platform::Rect>& arrowRect)
{
    return arrowRect && arrowRect->width() > 1 && arrowRect->height() > 1;
}

std::optional<platform::Point> PanelUnderArrow::wantedOrigin(
    const std::optional<platform::Screen>& screen, const std::optional<platform::Rect>& arrowRect, platform::Size panel)
{
    // With the arrow's midX 500 and minY 900, a 200 × 100 panel gets the corner (400, 792).
    if (isUsableAnchor(arrowRect))
        return platform::Point{arrowRect->midX() - panel.width / 2, arrowRect->minY() - panel.height - margin};
    if (!screen)
        return std::nullopt;
    return platform::Point{
        screen->frame.maxX() - panel.width - 2 * margin, screen->visibleFrame.maxY() - panel.height - margin};
}

platform::Point PanelUnderArrow::clampedToVisibleFrame(
    platform::Point wanted, platform::Size panel, const platform::Rect& visibleFrame)
{
    const double left = visibleFrame.minX() + margin;
    const double right = visibleFrame.maxX() - margin;
    const double bottom = visibleFrame.minY() + margin;
    const double top = visibleFrame.maxY() - margin;
    // For a visible frame from 0 to 1000 and a width of 200, x stays within 8 to 792. The width is
    // tested first because a wider panel would turn that range upside down.
    const double x = right - left <= panel.width ? left : std::min(std::max(wanted.x, left), right - panel.width);
    const double y
        = top - bottom <= panel.height ? top - panel.height : std::min(std::max(wanted.y, bottom), top - panel.height);
    return platform::Point{x, y};
}

std::optional<platform::Point> PanelUnderArrow::origin(
    const std::optional<platform::Screen>& screen, const std::optional<platform::Rect>& arrowRect, platform::Size panel)
{
    const auto wanted = wantedOrigin(screen, arrowRect, panel);
    if (!wanted || !screen)
        return wanted;
    return clampedToVisibleFrame(*wanted, panel, screen->visibleFrame);
}

platform::Point PanelUnderArrow::clearOfOthers(platform::Point origin, platform::Size panel,
    const std::vector<platform::Rect>& others, const std::optional<platform::Rect>& visibleFrame)
{
    platform::Point at = origin;
    // Each step lands wholly below the panel it passed, so none is passed twice.
    for (size_t step = 0; step <= others.size(); ++step) {
        const platform::Rect frame(at, panel);
        const auto covered
            = std::find_if(others.begin(), others.end(), [&](const auto& other) { return other.intersects(frame); });
        if (covered == others.end())
            break;
        // Below a panel whose minY is 700, one 100 high goes to y 592, its top edge at 692.
        at.y = covered->minY() - margin - panel.height;
        // In a column under another panel its right edge lines up with that panel's.
        at.x = covered->maxX() - panel.width;
        // `std::clamp` requires a low bound no greater than the high one; the inner `std::max`
        // ensures this when the panel is wider than the frame.
        if (visibleFrame)
            at.x = std::clamp(at.x, visibleFrame->minX() + margin,
                std::max(visibleFrame->minX() + margin, visibleFrame->maxX() - margin - panel.width));
    }
    // Tested after the whole walk, so a column that runs out of room gives back the starting
    // corner, not a place partway down.
    if (visibleFrame && at.y < visibleFrame->minY() + margin)
        return origin;
    return at;
}

} // namespace tovalin
