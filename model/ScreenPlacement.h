#pragma once

#include "platform/Geometry.h"
#include "platform/Screens.h"

#include <optional>
#include <vector>

namespace tovalin {

/// The screen under a point. Containment is half-open: a point on a screen's right or top edge
/// is not on that screen.
namespace ScreenPlacement {
/// The first frame containing the point.
std::optional<size_t> index(platform::Point point, const std::vector<platform::Rect>& frames);
std::optional<platform::Screen> screen(platform::Point point, const std::vector<platform::Screen>& screens);
} // namespace ScreenPlacement

} // namespace tovalin
