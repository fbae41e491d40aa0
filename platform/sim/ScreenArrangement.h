#pragma once

#include "platform/sim/Scenario.h"

#include <optional>
#include <string_view>
#include <vector>

namespace tovalin::sim {

/// Where a display goes relative to the others.
enum class ScreenSide {
    right,
    left,
    above,
    below,
};

std::optional<ScreenSide> screenSideFromText(std::string_view text);

/// Changes to a display arrangement as a user makes them in the display settings. The first
/// screen stays the primary one with its origin at 0,0: when it goes or moves, the others move
/// instead. Displays beside the others share their top edge; above or below, their left edge.
namespace ScreenArrangement {
/// A new display of the given size beside the others (a name not yet in use).
std::vector<ScreenSetup> added(std::vector<ScreenSetup> screens, double width, double height, ScreenSide side);
/// Without the display at `index`; unchanged when there is none.
std::vector<ScreenSetup> removed(std::vector<ScreenSetup> screens, size_t index);
/// The display at `index` placed on `side` of the others; unchanged when there is none or it is
/// the only one.
std::vector<ScreenSetup> moved(std::vector<ScreenSetup> screens, size_t index, ScreenSide side);
} // namespace ScreenArrangement

} // namespace tovalin::sim
