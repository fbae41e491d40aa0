#pragma once

#include "calibration/PublicCollapseSizing.h"
#include "statusbar/MenuBarPresentation.h"
#include "statusbar/MenuBarVisibilityPlan.h"

#include <optional>
#include <string>
#include <vector>

namespace tovalin {

/// What one apply of the bar read before it changed anything.
struct BarApplyReading {
    bool nativeEngine = false;
    /// The presentation in force and how the fold is sized on the spacers.
    MenuBarPresentation presentation = MenuBarPresentation::collapsed;
    MenuBarVisibilityPolicy::PublicCollapseSizing sizing = MenuBarVisibilityPolicy::PublicCollapseSizing::legacy;
    /// The inventory's applications in its order, the running and the own bundle identifiers:
    /// read for the allow-list alone, empty on the spacers.
    std::vector<MenuBarTrackedApp> apps;
    std::vector<std::string> running;
    std::vector<std::string> own;
    /// The user places items by hand or the guide marks a zone: the separators must be seen.
    bool placementShown = false;
    /// The application whose menu the Icon Shelf is opening: it joins the allow-list.
    std::optional<std::string> externalMenuBundleID;
    /// Calibration's readings: the collapsed length for the front application on the calibrated
    /// sizing, the widest screen's width, and the divider's distance from the fold separator.
    double calibratedCollapseLength = 0;
    double widestScreenWidth = 0;
    std::optional<double> dividerDistance;
};

/// What the allow-list engine does in one apply.
enum class NativeEngineStep {
    /// The spacers hide: the engine is not used.
    none,
    /// Every tier shows.
    showEverything,
    /// Only the plan's allow-list (with the application whose menu the shelf opens) shows.
    allowOnly,
};

/// What one apply lays out.
struct BarApplyPlan {
    /// The separators' lengths and looks, and the tiers' allow-list.
    MenuBarVisibilityPlan separators;
    /// The fold separator's length were the bar folded: calibrated, or worked out from the widest
    /// screen.
    double collapsedLength = 0;
    NativeEngineStep nativeStep = NativeEngineStep::none;
    /// For `allowOnly`.
    std::vector<std::string> allowed;
};

namespace MenuBarVisibilityPolicy {

/// The plan for what the apply read, the open separators' length being `expandedLength`.
BarApplyPlan planBarApply(const BarApplyReading& reading, double expandedLength);

} // namespace MenuBarVisibilityPolicy

} // namespace tovalin
