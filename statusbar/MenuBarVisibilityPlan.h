#pragma once

#include "calibration/PublicCollapseSizing.h"
#include "model/ItemCategory.h"
#include "model/MenuBarVisibilityPolicy.h"
#include "statusbar/MenuBarPresentation.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin {

/// Which engine carries out a plan.
enum class MenuBarHidingEngine {
    /// A system assertion shows only the status items of an allow-list of bundle identifiers.
    nativeAllowList,
    /// The program lengthens its own two separators so the items to their left leave the bar.
    publicSpacer,
};

/// The case name, as log lines print it.
constexpr std::string_view text(MenuBarHidingEngine engine)
{
    return engine == MenuBarHidingEngine::nativeAllowList ? "nativeAllowList" : "publicSpacer";
}

/// One application as handed to the plan.
struct MenuBarTrackedApp {
    /// As the inventory holds it.
    std::string bundleID;
    ItemCategory tier = ItemCategory::hidden;

    bool operator==(const MenuBarTrackedApp&) const = default;
};

/// What the bar must look like after one apply.
struct MenuBarVisibilityPlan {
    MenuBarHidingEngine engine = MenuBarHidingEngine::publicSpacer;
    MenuBarPresentation presentation = MenuBarPresentation::collapsed;
    /// For the native engine; absent with the public spacer and when everything is shown.
    std::optional<std::vector<std::string>> allowedBundleIDs;
    double normalSeparatorLength = 0;
    double alwaysHiddenSeparatorLength = 0;
    /// `MenuBarVisibilityPolicy::foldSeparatorGlyph` or empty.
    std::string normalSeparatorTitle;
    /// `MenuBarVisibilityPolicy::hiddenSeparatorSymbol` or empty.
    std::string alwaysHiddenSeparatorTitle;
    /// The allow-list is the always-visible tier alone (native engine, collapsed).
    bool menuBarUsesAlwaysVisibleBundleIDs = false;

    /// Allow-lists compare element by element, so their order counts.
    bool operator==(const MenuBarVisibilityPlan&) const = default;
};

namespace MenuBarVisibilityPolicy {

/// U+FF5C FULLWIDTH VERTICAL LINE, what the fold separator shows while the bar is open.
inline constexpr std::string_view foldSeparatorGlyph = "\xEF\xBD\x9C";
/// The system symbol the divider draws while the bar is fully open.
inline constexpr std::string_view hiddenSeparatorSymbol = "eye.slash";
/// How much of the fold length the shelf's divider length leaves for the zone beside it, points.
inline constexpr double shelfDividerAllowance = 24;

/// The separator fields of a plan.
struct SeparatorLengths {
    double normalSeparatorLength = 0;
    double alwaysHiddenSeparatorLength = 0;
    std::string normalSeparatorTitle;
    std::string alwaysHiddenSeparatorTitle;

    bool operator==(const SeparatorLengths&) const = default;
};

/// The plan for one apply. `apps` in the inventory's order; `hiddenDividerDistance` is the
/// distance between the fold separator's and the divider's right edges, when measured.
MenuBarVisibilityPlan plan(const std::vector<MenuBarTrackedApp>& apps, MenuBarHidingEngine engine,
    MenuBarPresentation presentation, double expandedLength, double collapsedLength,
    const std::vector<std::string>& ownBundleIDs, const std::vector<std::string>& runningBundleIDs,
    PublicCollapseSizing publicCollapseSizing, std::optional<double> hiddenDividerDistance);

/// The plan's four separator fields, without the allow-list.
SeparatorLengths separatorLengths(MenuBarHidingEngine engine, MenuBarPresentation presentation, double expandedLength,
    double collapsedLength, PublicCollapseSizing publicCollapseSizing, std::optional<double> hiddenDividerDistance);

/// The collapsed length when no measured one applies: twice the widest screen's width, clamped
/// to 600…10000.
double legacyCollapsedSeparatorLength(double widestScreenWidth);

/// The native engine plans both separators at 0 pt, but while the user places items by hand or
/// the guide marks a zone they must be seen and measured: they take the open bar's length and
/// look.
void showSeparatorsForPlacement(MenuBarVisibilityPlan& plan, double expandedLength);

/// From macOS 27 the status region is bounded, so collapsed lengths must be measured.
bool collapseUsesStatusRegionCliff(int majorVersion);

/// The sizing the apply uses: `statusRegion` when the status region is bounded and the separators
/// do the hiding, `legacy` otherwise.
PublicCollapseSizing publicCollapseSizing(bool nativeEngineAvailable, int majorVersion);

} // namespace MenuBarVisibilityPolicy

} // namespace tovalin
