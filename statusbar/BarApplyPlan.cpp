/*
 * Turns one reading of the bar into the lengths, looks and engine step that an apply lays out. The
 * collapsed length is settled first because the separators' plan takes it as input, and the
 * allow-list is then drawn from that plan.
 */
#include "statusbar/BarApplyPlan.h"

namespace tovalin::MenuBarVisibilityPolicy {

BarApplyPlan planBarApply(const BarApplyReading& reading, double expandedLength)
{
    BarApplyPlan apply;
    const auto engine = reading.nativeEngine ? MenuBarHidingEngine::nativeAllowList : MenuBarHidingEngine::publicSpacer;
    apply.collapsedLength = reading.sizing == PublicCollapseSizing::statusRegion
        ? reading.calibratedCollapseLength
        : legacyCollapsedSeparatorLength(reading.widestScreenWidth);
    apply.separators = plan(reading.apps, engine, reading.presentation, expandedLength, apply.collapsedLength,
        reading.own, reading.running, reading.sizing, reading.dividerDistance);
    if (!reading.nativeEngine)
        return apply;
    // Comes before the deep-expanded return, so placement adjusts the separators for either native
    // step.
    if (reading.placementShown)
        showSeparatorsForPlacement(apply.separators, expandedLength);
    if (reading.presentation == MenuBarPresentation::deepExpanded) {
        apply.nativeStep = NativeEngineStep::showEverything;
        return apply;
    }
    apply.nativeStep = NativeEngineStep::allowOnly;
    // A plan without an allow-list counts as an empty one, to which only the external
    // application's expansion can be added.
    apply.allowed = apply.separators.allowedBundleIDs.value_or(std::vector<std::string>{});
    if (reading.externalMenuBundleID) {
        const auto extra = expandAllowedBundleIDs({*reading.externalMenuBundleID}, reading.own, reading.running);
        apply.allowed.insert(apply.allowed.end(), extra.begin(), extra.end());
    }
    return apply;
}

} // namespace tovalin::MenuBarVisibilityPolicy
