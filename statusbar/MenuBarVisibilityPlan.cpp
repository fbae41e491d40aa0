/*
 * Turns a presentation and a hiding engine into a plan: how long the two separators are, what
 * titles they carry and, for the native engine, which bundle identifiers are allowed. The engine
 * decides which half matters: the allow-list engine gets zero lengths and a list, any other gets
 * lengths and an untouched list. Sizing is chosen separately from the system version and the
 * native engine's availability, then passed in. These functions keep no state; only the placement
 * step changes a plan already built.
 */
#include "statusbar/MenuBarVisibilityPlan.h"
#include "app/SystemVersionGates.h"
#include "calibration/HiddenDividerRules.h"

#include <algorithm>
#include <cmath>

namespace tovalin::MenuBarVisibilityPolicy {

namespace {

constexpr double kLegacyMinimum = 600;
constexpr double kLegacyMaximum = 10000;

std::vector<std::string> allowedFor(const std::vector<MenuBarTrackedApp>& apps, bool includeFolded,
    const std::vector<std::string>& ownBundleIDs, const std::vector<std::string>& runningBundleIDs)
{
    std::vector<std::string> tiered;
    for (const auto& app : apps) {
        // The folded tier is the one `ItemCategory` calls `hidden`; an application of any further
        // tier is left out whatever the flag says.
        if (app.tier == ItemCategory::alwaysVisible || (includeFolded && app.tier == ItemCategory::hidden))
            tiered.push_back(app.bundleID);
    }
    return expandAllowedBundleIDs(tiered, ownBundleIDs, runningBundleIDs);
}

// The shelf's divider leaves the fold length minus the measured distance and an allowance for
// the zone beside it, never less than its resting length; without a distance it rests.
double shelfDividerLength(double expandedLength, double collapsedLength, std::optional<double> distance)
{
    return shelfHiddenSeparatorLength(collapsedLength, distance, shelfDividerAllowance, expandedLength);
}

} // namespace

SeparatorLengths separatorLengths(MenuBarHidingEngine engine, MenuBarPresentation presentation, double expandedLength,
    double collapsedLength, PublicCollapseSizing publicCollapseSizing, std::optional<double> hiddenDividerDistance)
{
    if (engine == MenuBarHidingEngine::nativeAllowList)
        return {0, 0, "", ""};
    const bool legacy = publicCollapseSizing == PublicCollapseSizing::legacy;
    const std::string glyph(foldSeparatorGlyph);
    switch (presentation) {
    case MenuBarPresentation::collapsed:
        // Legacy sizing stretches both separators, otherwise only the fold separator grows: with
        // lengths 20 and 3000 this gives 3000 and 3000, or 3000 and 20.
        return {collapsedLength, legacy ? collapsedLength : expandedLength, "", ""};
    case MenuBarPresentation::shelfExpanded:
        return {expandedLength,
            legacy ? collapsedLength : shelfDividerLength(expandedLength, collapsedLength, hiddenDividerDistance),
            glyph, ""};
    case MenuBarPresentation::deepExpanded:
        return {expandedLength, expandedLength, glyph, std::string(hiddenSeparatorSymbol)};
    }
    // Reached only by a value outside the enumerators, which is treated as `deepExpanded`, so
    // neither separator is stretched.
    return {expandedLength, expandedLength, glyph, std::string(hiddenSeparatorSymbol)};
}

MenuBarVisibilityPlan plan(const std::vector<MenuBarTrackedApp>& apps, MenuBarHidingEngine engine,
    MenuBarPresentation presentation, double expandedLength, double collapsedLength,
    const std::vector<std::string>& ownBundleIDs, const std::vector<std::string>& runningBundleIDs,
    PublicCollapseSizing publicCollapseSizing, std::optional<double> hiddenDividerDistance)
{
    SeparatorLengths lengths = separatorLengths(
        engine, presentation, expandedLength, collapsedLength, publicCollapseSizing, hiddenDividerDistance);
    MenuBarVisibilityPlan result;
    result.engine = engine;
    result.presentation = presentation;
    result.normalSeparatorLength = lengths.normalSeparatorLength;
    result.alwaysHiddenSeparatorLength = lengths.alwaysHiddenSeparatorLength;
    result.normalSeparatorTitle = std::move(lengths.normalSeparatorTitle);
    result.alwaysHiddenSeparatorTitle = std::move(lengths.alwaysHiddenSeparatorTitle);
    // `deepExpanded` matches neither branch, so the list and the flag keep their defaults; the
    // flag is raised only when folded.
    if (engine == MenuBarHidingEngine::nativeAllowList) {
        if (presentation == MenuBarPresentation::collapsed) {
            result.allowedBundleIDs = allowedFor(apps, false, ownBundleIDs, runningBundleIDs);
            result.menuBarUsesAlwaysVisibleBundleIDs = true;
        } else if (presentation == MenuBarPresentation::shelfExpanded) {
            result.allowedBundleIDs = allowedFor(apps, true, ownBundleIDs, runningBundleIDs);
        }
    }
    return result;
}

// Only ever lengthens: with an expanded length of 20, lengths of 0 and 500 become 20 and 500. Both
// titles are replaced even where the length stays, so a folded or native plan shows its separators
// too.
void showSeparatorsForPlacement(MenuBarVisibilityPlan& plan, double expandedLength)
{
    plan.normalSeparatorLength = std::max(plan.normalSeparatorLength, expandedLength);
    plan.alwaysHiddenSeparatorLength = std::max(plan.alwaysHiddenSeparatorLength, expandedLength);
    plan.normalSeparatorTitle = std::string(foldSeparatorGlyph);
    plan.alwaysHiddenSeparatorTitle = std::string(hiddenSeparatorSymbol);
}

double legacyCollapsedSeparatorLength(double widestScreenWidth)
{
    const double twice = 2 * widestScreenWidth;
    // `std::clamp` would hand a NaN straight back, since every comparison with it is false.
    // Otherwise a width of 1440 gives 2880, 200 is raised to 600 and 6000 is cut to 10000.
    if (std::isnan(twice))
        return kLegacyMinimum;
    return std::clamp(twice, kLegacyMinimum, kLegacyMaximum);
}

bool collapseUsesStatusRegionCliff(int majorVersion)
{
    return SystemVersionGates::hasBoundedStatusRegion(majorVersion);
}

PublicCollapseSizing publicCollapseSizing(bool nativeEngineAvailable, int majorVersion)
{
    // Both conditions must hold for `statusRegion`; an available native engine selects legacy
    // sizing on every system version.
    return !nativeEngineAvailable && collapseUsesStatusRegionCliff(majorVersion) ? PublicCollapseSizing::statusRegion
                                                                                 : PublicCollapseSizing::legacy;
}

} // namespace tovalin::MenuBarVisibilityPolicy
