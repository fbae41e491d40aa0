#include "calibration/DividerNeighbourhood.h"

#include "app/Environment.h"
#include "calibration/CalibrationHost.h"
#include "model/StatusItemManager.h"
#include "platform/WindowList.h"
#include "platform/Workspace.h"

#include <algorithm>

namespace tovalin {

DividerNeighbourhood DividerNeighbourhood::read(
    Environment& env, const CalibrationHost& host, const platform::Rect& fold)
{
    DividerNeighbourhood seen;
    const int own = env.workspace().currentApplication().processIdentifier;
    const auto entries = env.windowList().copyWindowInfo(platform::WindowListOptions::all, platform::kNullWindowID);
    for (const auto& entry : entries.value_or(std::vector<platform::WindowInfo>{})) {
        if (entry.layer != platform::WindowLayers::statusItem || !entry.bounds || entry.ownerProcessIdentifier == own)
            continue;
        // What stands in view right of the fold stands there folded and on the shelf alike, and
        // moves nothing left of it; the folded items stand off the bar while folded, in view on
        // the shelf, with the same windows.
        if (entry.isOnScreen && entry.bounds->minX() >= fold.maxX())
            continue;
        seen.windowsLeftOfFold.emplace_back(entry.windowNumber, entry.bounds->width());
    }
    std::sort(seen.windowsLeftOfFold.begin(), seen.windowsLeftOfFold.end());
    seen.zonesSeen = StatusItemManager::shared().observedZones();
    seen.screen = host.arrowScreenFrame();
    seen.placeholderShelfLength = host.placeholderShelfLength();
    return seen;
}

} // namespace tovalin
