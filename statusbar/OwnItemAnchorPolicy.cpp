/*
 * Pure yes-or-no rules that turn the engine in use and the own items' order into what the
 * separators may do.
 */
#include "statusbar/OwnItemAnchorPolicy.h"

#include "calibration/CollapseLengthCache.h"

namespace tovalin::MenuBarVisibilityPolicy {

bool resolvedAnchorReady(std::optional<bool> reading)
{
    return reading.value_or(true);
}

bool usesPhysicalDividers(bool nativeEngineAvailable, bool manualPlacement, bool hasPlacementHighlight)
{
    return manualPlacement || !nativeEngineAvailable || hasPlacementHighlight;
}

bool foldingIsEffective(bool nativeEngineAvailable, bool anchorReady, bool cliffGaveUp, double collapseLength)
{
    // One return serves all three conditions: true under the native engine, false when the order
    // is not ready or the search gave up.
    if (nativeEngineAvailable || !anchorReady || cliffGaveUp)
        return nativeEngineAvailable;
    return collapseLengthHidesIcons(collapseLength);
}

bool shouldWithholdCollapse(bool nativeEngineAvailable, std::optional<bool> orderIsCorrect)
{
    // An empty optional does not equal false, so only a known wrong order withholds.
    return !nativeEngineAvailable && orderIsCorrect == false;
}

} // namespace tovalin::MenuBarVisibilityPolicy
