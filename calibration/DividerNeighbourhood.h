#pragma once

#include "platform/Geometry.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tovalin {

class CalibrationHost;
class Environment;

/// What on the bar could move the always-hidden divider's place beside the folded items, as it
/// stands now: the other applications' item windows left of the fold (pushed off the bar or in
/// view, each with its width), the zones the items were last seen in, the frame of the arrow's
/// screen and the fold placeholder's shelf length. A divider distance read beside it holds while
/// it is unchanged: a fold, an opening or another application in front moves none of it; an item
/// that appears, goes, changes width or is dragged across the fold or into another zone, and a
/// screen change do.
struct DividerNeighbourhood {
    /// Window numbers and widths, in window-number order.
    std::vector<std::pair<uint32_t, double>> windowsLeftOfFold;
    std::map<std::string, std::string> zonesSeen;
    std::optional<platform::Rect> screen;
    double placeholderShelfLength = 0;

    bool operator==(const DividerNeighbourhood&) const = default;

    /// Read now, beside the fold separator's frame `fold`; it keeps its right edge while it folds
    /// and unfolds, so the folded bar and the shelf read alike.
    static DividerNeighbourhood read(Environment& env, const CalibrationHost& host, const platform::Rect& fold);
};

} // namespace tovalin
