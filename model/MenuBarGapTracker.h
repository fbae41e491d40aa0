#pragma once

#include "model/MenuBarGapPolicy.h"

#include <optional>

namespace tovalin {

/// Watches the zone widths tick by tick and reports an item dragged across a separator once
/// the drag has settled. A crossing counts only for a drag that began on a stable bar and
/// ended outside the hold-back after a launch or quit. Its owner replaces it with a fresh one
/// whenever the bar's presentation changes.
struct MenuBarGapTracker {
    /// How long after the button is released a drag counts as settled, seconds.
    static constexpr double settleDelay = 0.3;

    /// The last accepted sample, or the one frozen when a drag began.
    std::optional<MenuBarGapSample> baseline;
    /// Consecutive ticks without change; the baseline counts as stable from 2.
    int stableTicks = 0;
    /// A drag began on a stable baseline; it is held until the drag has settled.
    bool dragFrozen = false;
    /// A workspace change interrupted a stable baseline.
    bool quietHeld = false;
    /// In this tick the always-visible or the folded zone moved by the threshold or more.
    bool gapMoved = false;
    /// In this tick the always-visible zone moved by the threshold or more.
    bool pinnedGapMoved = false;

    /// One tick. Ages are in seconds: `secondsSinceMouseUp` is absent while the button is held
    /// and before the first release; `workspaceChangeAge` is absent before the first change.
    std::optional<MenuBarGapCrossing> observe(const std::optional<MenuBarGapSample>& sample, bool mouseDown,
        std::optional<double> secondsSinceMouseUp, std::optional<double> workspaceChangeAge);

    bool operator==(const MenuBarGapTracker&) const = default;

private:
    std::optional<MenuBarGapCrossing> noteMovement(
        const MenuBarGapSample& current, std::optional<double> workspaceChangeAge);
};

} // namespace tovalin
