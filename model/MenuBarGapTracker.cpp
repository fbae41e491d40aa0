/*
 * Compares the bar before and after a drag and reports at most one crossing for it. Each tick runs
 * through observe, where the order of the branches sets the priority: button down, missing sample,
 * workspace hold-back, recovery from it, settled drag, then ordinary baseline upkeep. Only the
 * settled-drag branch can return a crossing.
 */
#include "model/MenuBarGapTracker.h"

#include <cmath>

namespace tovalin {

namespace {

constexpr int kStable = 2;
/// Two ticks this close in both gaps count as the same layout.
constexpr double kSettleTolerance = 2;

} // namespace

std::optional<MenuBarGapCrossing> MenuBarGapTracker::noteMovement(
    const MenuBarGapSample& current, std::optional<double> workspaceChangeAge)
{
    // Measures against the baseline, so callers must replace the baseline after this call, not
    // before.
    if (!baseline)
        return std::nullopt;
    pinnedGapMoved = std::abs(current.pinnedGap - baseline->pinnedGap) >= MenuBarGapPolicy::moveThreshold;
    gapMoved = std::abs(current.foldedGap - baseline->foldedGap) >= MenuBarGapPolicy::moveThreshold || pinnedGapMoved;
    return MenuBarGapPolicy::crossing(*baseline, current, workspaceChangeAge);
}

std::optional<MenuBarGapCrossing> MenuBarGapTracker::observe(const std::optional<MenuBarGapSample>& sample,
    bool mouseDown, std::optional<double> secondsSinceMouseUp, std::optional<double> workspaceChangeAge)
{
    // Cleared before any early return, so the flags describe this tick alone.
    gapMoved = false;
    pinnedGapMoved = false;
    const bool recent = MenuBarGapPolicy::workspaceIsQuiet(workspaceChangeAge);

    if (mouseDown) {
        // The baseline stays untouched while the button is down.
        if (baseline && stableTicks >= kStable && !recent)
            dragFrozen = true;
        return std::nullopt;
    }
    // A missing sample leaves the baseline and a frozen drag as they are, so a later tick can
    // still finish the drag.
    if (!sample)
        return std::nullopt;
    if (recent) {
        if (baseline && stableTicks >= kStable)
            quietHeld = true;
        return std::nullopt;
    }
    // Tested before dragFrozen, so a launch or quit during a drag discards that drag.
    if (quietHeld) {
        // The layout changed under a launch or quit: note how far it moved, never report a drag.
        dragFrozen = false;
        quietHeld = false;
        (void)noteMovement(*sample, std::nullopt);
        baseline = sample;
        stableTicks = kStable;
        return std::nullopt;
    }
    if (dragFrozen) {
        // At 0.1 seconds after release the drag stays frozen and is tried again next tick; from
        // 0.3 on it is judged.
        if (!secondsSinceMouseUp || *secondsSinceMouseUp < settleDelay)
            return std::nullopt;
        dragFrozen = false;
        auto crossed = noteMovement(*sample, workspaceChangeAge);
        baseline = sample;
        stableTicks = kStable;
        return crossed;
    }
    if (!baseline) {
        baseline = sample;
        stableTicks = 1;
        return std::nullopt;
    }
    // A stable baseline follows each tick without restarting the count, so slow drift never builds
    // up into an apparent move.
    if (stableTicks >= kStable) {
        if (std::abs(sample->pinnedGap - baseline->pinnedGap) >= MenuBarGapPolicy::moveThreshold)
            pinnedGapMoved = true;
        baseline = sample;
        return std::nullopt;
    }
    const bool same = std::abs(sample->pinnedGap - baseline->pinnedGap) < kSettleTolerance
        && std::abs(sample->foldedGap - baseline->foldedGap) < kSettleTolerance;
    // The first sample counts 1 and a second within 2 points in both gaps makes 2, which is
    // stable; a 5-point shift starts again at 1.
    stableTicks = same ? stableTicks + 1 : 1;
    baseline = sample;
    return std::nullopt;
}

} // namespace tovalin
