#pragma once

#include "platform/Geometry.h"
#include "platform/Screens.h"

#include <vector>

namespace tovalin {

/// The screen rules of the own items and of the windows kept inside a screen. Pure.
namespace MenuBarVisibilityPolicy {

/// The origin that keeps a `width` × `height` window `margin` points inside a visible frame.
/// An axis on which the window does not fit puts it at the left margin, or with its top edge at
/// the top margin (so a tall window loses its bottom, never its title bar).
platform::Point clampedOrigin(double x, double y, double width, double height, double visibleMinX, double visibleMinY,
    double visibleMaxX, double visibleMaxY, double margin);

/// Whether a button rectangle is somewhere on a connected screen: never with no width, always
/// when no screen is known (nothing to hold it against), else when it overlaps a frame.
bool rectLiesOnConnectedScreen(const platform::Rect& rect, const std::vector<platform::Rect>& screenFrames);
/// The same rule held against the screen list itself, which needs no list of frames made first:
/// the sampling tick asks it for every own button.
bool rectLiesOnConnectedScreen(const platform::Rect& rect, const std::vector<platform::Screen>& screens);

} // namespace MenuBarVisibilityPolicy

} // namespace tovalin
