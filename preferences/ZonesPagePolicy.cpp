/*
 * One shared test of the major version answers the gates, so they flip together, and the anchors'
 * horizontal positions become two whole-number widths, or nothing as soon as one makes no sense.
 */
#include "preferences/ZonesPagePolicy.h"

#include "app/SystemVersionGates.h"

#include <cmath>

namespace tovalin::ZonesPagePolicy {

namespace {

/// A fold separator longer than this is collapsed over the folded items.
constexpr double kCollapsedSeparatorWidth = 40.0;

} // namespace

bool showsZonesPage(int majorVersion, int64_t attributedItemCount)
{
    return SystemVersionGates::systemHidesMenuBarItems(majorVersion) || attributedItemCount == 0;
}

bool perAppGuidesEnabled(int majorVersion)
{
    return !SystemVersionGates::systemHidesMenuBarItems(majorVersion);
}

bool showsHideAppInSettings(int majorVersion)
{
    return SystemVersionGates::systemHidesMenuBarItems(majorVersion);
}

std::optional<ZoneWidths> measuredWidths(const std::optional<PlacementAnchors>& anchors)
{
    if (!anchors || anchors->normalWidth <= 0 || anchors->hiddenWidth <= 0)
        return std::nullopt;
    const double pinned = anchors->toggleMinX - anchors->normalMaxX;
    if (pinned <= 0)
        return std::nullopt;
    double folded = 0;
    // Up to 40 wide, a divider ending at 100 and a separator starting at 180 give a folded width
    // of 80. A separator of 41 skips the check, so overlap with the divider no longer matters.
    if (anchors->normalWidth <= kCollapsedSeparatorWidth) {
        folded = anchors->normalMinX - anchors->hiddenMaxX;
        if (folded <= 0)
            return std::nullopt;
    }
    return ZoneWidths{std::llround(pinned), std::llround(folded)};
}

} // namespace tovalin::ZonesPagePolicy
