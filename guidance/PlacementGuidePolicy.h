#pragma once

#include "guidance/PlacementGuideSession.h"
#include "model/ForeignMenuBarWindow.h"
#include "model/PlacementAnchors.h"
#include "platform/Geometry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin {

/// Pure rules of the placement guide: the coach panel's size and place, its position log line,
/// when an anchor session is done, and where the highlight ring goes.
namespace PlacementGuidePolicy {

inline constexpr double coachWidth = 380;
inline constexpr double coachMinHeight = 196;
inline constexpr double coachMaxHeight = 320;
/// The coach panel keeps this far inside the visible frame and hangs this far below the bar.
inline constexpr double screenMargin = 8;
inline constexpr double pollInterval = 0.4;
/// How long the done line shows before a detected session closes.
inline constexpr double detectedCloseDelay = 0.7;
inline constexpr double ringHeight = 28;

/// The fitting height rounded up to a whole point, kept within 196…320.
double coachHeight(double fittingHeight);

/// The coach panel's bottom-left corner: centred under `anchorX` (else at the right end of the
/// visible frame), kept 8 pt inside it, hanging 8 pt below its top.
platform::Point coachOrigin(const platform::Rect& visibleFrame, platform::Size size, std::optional<double> anchorX);

/// "guide anchor x=… y=… mid=… barTop=…", each number truncated toward zero; mid is -1 without
/// an anchor.
std::string anchorLogLine(platform::Point origin, std::optional<double> anchorX, double barTop);

/// Whether the own items stand in order again for an anchor session: false (wait) while a repair
/// runs or the edges are unusable; otherwise the divider's right edge must lie at most 1 pt right
/// of the fold separator's left edge.
bool anchorOrderRestored(const PlacementAnchors& anchors, bool repairInFlight);

/// The window the ring goes around: the first of the application's windows at most 40 pt high
/// and 220 pt wide, in the list's order.
std::optional<ForeignMenuBarWindow> ringWindow(
    const std::vector<ForeignMenuBarWindow>& windows, std::string_view appName, std::string_view bundleID);

/// The ring's frame: 3 pt wider on each side, 28 pt high, 2 pt below the arrow's bottom edge.
platform::Rect ringFrame(const ForeignMenuBarWindow& window, double arrowBottom);

/// "coach_done" for a tour, "placement_confirm" otherwise (also without a session).
std::string_view confirmTitleKey(const std::optional<PlacementGuideSession>& session);

} // namespace PlacementGuidePolicy

} // namespace tovalin
