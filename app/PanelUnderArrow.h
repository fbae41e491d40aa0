#pragma once

#include "platform/Geometry.h"
#include "platform/Screens.h"

#include <optional>
#include <vector>

namespace tovalin {

/// Where a small notice panel hangs under the arrow, shared by the panels that do. Pure; AppKit
/// coordinates (origin bottom left).
namespace PanelUnderArrow {

/// The panel keeps this far inside the visible frame and hangs this far below its anchor.
inline constexpr double margin = 8;

/// Whether the arrow's rectangle can anchor a panel: present and larger than 1 × 1 pt.
bool isUsableAnchor(const std::optional<platform::Rect>& arrowRect);

/// The bottom-left corner the panel wants before clamping: centred under a usable arrow and
/// `margin` below it; without one, at the top right of `screen` (2 × `margin` in from the frame's
/// right edge, `margin` below the visible frame's top). Absent with neither a usable arrow nor a
/// screen.
std::optional<platform::Point> wantedOrigin(const std::optional<platform::Screen>& screen,
    const std::optional<platform::Rect>& arrowRect, platform::Size panel);

/// `wanted` moved inside `visibleFrame` inset by `margin`: a frame too narrow pins the panel to
/// its left side, one too low to its top.
platform::Point clampedToVisibleFrame(platform::Point wanted, platform::Size panel, const platform::Rect& visibleFrame);

/// The two above together: the wanted corner kept inside the screen's visible frame. Without a
/// screen the wanted corner stands unclamped; absent with neither a usable arrow nor a screen.
std::optional<platform::Point> origin(const std::optional<platform::Screen>& screen,
    const std::optional<platform::Rect>& arrowRect, platform::Size panel);

/// `origin` moved down past each of `others` that the panel would cover, to `margin` below it
/// and with its right edge on that panel's (kept `margin` inside `visibleFrame`), so that no two
/// of the program's panels under the menu bar lie over each other and a column of them lines up.
/// Where that would carry the panel out of `visibleFrame` (inset by `margin`), it stays at
/// `origin`: better over another panel than off the screen.
platform::Point clearOfOthers(platform::Point origin, platform::Size panel, const std::vector<platform::Rect>& others,
    const std::optional<platform::Rect>& visibleFrame);

} // namespace PanelUnderArrow

} // namespace tovalin
