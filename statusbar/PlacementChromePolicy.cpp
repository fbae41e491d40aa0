/*
 * Maps a placement zone to the separators to emphasize and to the x the guide points at, both by
 * plain switches that keep no state.
 */
#include "statusbar/PlacementChromePolicy.h"

namespace tovalin::MenuBarVisibilityPolicy {

PlacementMark placementMark(PlacementZone zone)
{
    switch (zone) {
    case PlacementZone::alwaysVisible:
        return {true, false};
    case PlacementZone::folded:
        return {true, true};
    case PlacementZone::alwaysHidden:
        return {false, true};
    case PlacementZone::systemSide:
        break;
    }
    return {};
}

double guideAnchorX(PlacementZone zone, const std::optional<PlacementAnchors>& anchors, double arrowMidX)
{
    if (!anchors)
        return arrowMidX;
    switch (zone) {
    case PlacementZone::alwaysVisible:
    case PlacementZone::systemSide:
        return anchors->normalMaxX;
    case PlacementZone::folded:
        // The middle of the gap between the divider's right edge and the fold separator's left
        // edge: 100 and 160 give 130.
        return (anchors->normalMinX + anchors->hiddenMaxX) / 2;
    case PlacementZone::alwaysHidden:
        return anchors->hiddenMinX;
    }
    // Reached only by a value outside the listed zones.
    return arrowMidX;
}

} // namespace tovalin::MenuBarVisibilityPolicy
