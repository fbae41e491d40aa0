#pragma once

#include "model/PlacementAnchors.h"

#include <optional>
#include <string_view>

namespace tovalin {

/// Zone widths of one sampling tick, in points.
struct MenuBarGapSample {
    /// The arrow's left edge minus the fold separator's right edge.
    double pinnedGap = 0;
    /// The fold separator's left edge minus the divider's right edge; 0 while the fold
    /// separator is lengthened to hide items and the folded zone cannot be measured.
    double foldedGap = 0;
    double hiddenMaxX = 0;

    bool operator==(const MenuBarGapSample&) const = default;
};

/// Which separator an item was dragged across, either way.
enum class MenuBarGapCrossing {
    pinnedFolded,
    foldedHidden,
};

/// The case name.
std::string_view text(MenuBarGapCrossing crossing);

/// Rules that tell a drag across a separator from other shifts of the zones: one zone shrinks
/// by an item's width while its neighbour grows by the same amount.
namespace MenuBarGapPolicy {

/// Smallest width change that counts as an item entering or leaving a zone.
inline constexpr double moveThreshold = 16;
/// Largest mismatch between one zone's shrink and its neighbour's growth.
inline constexpr double pairTolerance = 6;
/// Hold-back after an application launch or quit, seconds.
inline constexpr double workspaceQuiet = 2;

std::optional<MenuBarGapSample> sample(const PlacementAnchors& anchors, double shortLimit);
/// Both widths positive and at most the short limit.
bool measurable(double foldWidth, double hiddenWidth, double shortLimit);
/// Whether the hold-back after a workspace change still runs for this age; a negative age
/// (a clock set back) does not hold back.
bool workspaceIsQuiet(std::optional<double> age);
std::optional<MenuBarGapCrossing> crossing(
    const MenuBarGapSample& previous, const MenuBarGapSample& current, std::optional<double> workspaceChangeAge);

} // namespace MenuBarGapPolicy

} // namespace tovalin
