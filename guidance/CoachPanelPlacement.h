#pragma once

#include "platform/Geometry.h"

#include <optional>
#include <vector>

namespace tovalin {

/// Where the first-launch coach's panel hangs and how long it looks for its anchor. Pure.
namespace CoachPanelPlacement {

/// Seconds between two looks for the arrow's button after a present or rebind.
inline constexpr double retryInterval = 0.05;
/// Looks after which the coach stops looking (about 1 s).
inline constexpr int maxAnchorAttempts = 20;
inline constexpr double margin = 8;
/// The panel's top edge stands this far below the top of the visible frame.
inline constexpr double gap = 10;
inline constexpr double panelWidth = 380;
inline constexpr double initialPanelHeight = 360;
inline constexpr double minContentHeight = 180;
inline constexpr double maxContentHeight = 520;
/// A measured height that moved less than this leaves the panel alone.
inline constexpr double heightTolerance = 0.5;

/// The arrow button's horizontal middle, when both the window and the button give usable
/// frames: larger than 1 × 1 pt, a window not at exactly (0, 0) (where a window that was never
/// placed sits), and each on some screen (any frame counts when no screen is known).
std::optional<double> arrowMidX(const std::optional<platform::Rect>& windowFrame,
    const std::optional<platform::Rect>& buttonFrame, const std::vector<platform::Rect>& screenFrames);

/// Whether to look again: no anchor yet and fewer than `maxAnchorAttempts` looks made.
bool shouldKeepWaiting(int attempt, bool hasAnchor);

/// The panel's bottom-left corner in `visibleFrame`: centred under the anchor (against the right
/// edge without one), `margin` inside the sides, its top `gap` below the visible frame's top and
/// never closer than `margin` to it; a frame too narrow or too low pins it to the left or top.
platform::Point origin(std::optional<double> anchorMidX, platform::Size panelSize, const platform::Rect& visibleFrame,
    double margin, double gap);

/// A measured content height kept within 180…520.
double contentHeight(double measuredHeight);

/// What a coach panel draws: its card hangs from the panel's top and is `cardHeight` tall, and a
/// panel held taller by its minimum height is clear below it, where the notices under the arrow
/// may stand. None before the card was measured.
std::optional<platform::Rect> drawnCardFrame(const platform::Rect& panelFrame, double cardHeight);

} // namespace CoachPanelPlacement

} // namespace tovalin
