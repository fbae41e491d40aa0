#pragma once

#include "platform/Geometry.h"
#include "platform/Screens.h"

#include <vector>

namespace tovalin::MenuBarVisibilityPolicy {

/// How often the menu bar is sampled, seconds.
inline constexpr double menuBarSampleInterval = 0.2;
/// The width above which the fold separator counts as lengthened, points.
inline constexpr double menuBarSampleShortLimit = 40;
/// The least height of the band counted as menu bar, points; a hidden menu bar still has one.
inline constexpr double menuBarMinimumBand = 24;
/// Slack below the band, points.
inline constexpr double menuBarBandSlack = 2;
/// Time between the "drop" and the "settled" gap lines of a ⌘-drag, seconds.
inline constexpr double dragGapsSettleDelay = 0.8;

/// Whether a point (global coordinates) is in the menu bar of its screen: the screen containing
/// it, else the first screen; never without screens. Only the height is tested, so with the
/// first-screen fallback a point beside every screen can count.
bool isMouseInMenuBar(platform::Point point, const std::vector<platform::Screen>& screens);

/// The left button held with the command key: the system is moving a status item.
bool isMenuBarRearrangeDrag(bool mouseDown, bool commandHeld);

} // namespace tovalin::MenuBarVisibilityPolicy
