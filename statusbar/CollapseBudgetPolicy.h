#pragma once

#include "calibration/CollapseBudgetPolicy.h"
#include "calibration/CollapseRecoveryPolicy.h"

#include <array>
#include <string_view>

namespace tovalin {

/// Every reason a collapse is asked for. Reasons are free strings compared exactly; these are
/// the ones the system uses. Which of them the user drove is
/// `MenuBarVisibilityPolicy::collapseResetsMenusNotice`; which may re-open the order-repair offer
/// is `MenuBarVisibilityPolicy::collapseAttemptReopensRepair`.
namespace CollapseReason {
inline constexpr std::string_view startup = "startup";
inline constexpr std::string_view explicitToggle = "explicit";
inline constexpr std::string_view menu = "menu";
inline constexpr std::string_view appIntent = "app-intent";
inline constexpr std::string_view shelfTimeout = "shelf-timeout";
inline constexpr std::string_view idle = "idle";
inline constexpr std::string_view frontmost = "frontmost";
inline constexpr std::string_view iconShelf = "icon-shelf";
inline constexpr std::string_view iconShelfDiscovery = "icon-shelf-discovery";
inline constexpr std::string_view guideCancel = "guide-cancel";
inline constexpr std::string_view guideFinished = "guide-finished";
inline constexpr std::string_view onboarding = "onboarding";
inline constexpr std::string_view cliffRetry = "cliff-retry";

inline constexpr std::array<std::string_view, 13> all = {
    startup,
    explicitToggle,
    menu,
    appIntent,
    shelfTimeout,
    idle,
    frontmost,
    iconShelf,
    iconShelfDiscovery,
    guideCancel,
    guideFinished,
    onboarding,
    cliffRetry,
};
} // namespace CollapseReason

/// How a collapse spends the front application's recovery budget (its primitives live with the
/// budget in calibration). Lengths in points, times in seconds.
namespace MenuBarVisibilityPolicy {

/// What one application's budget says about a collapse asked for now.
enum class CollapseBudgetStep {
    /// Not spent (or nothing to step below): collapse as usual.
    collapse,
    /// Spent, but one step below the bad bound still hides icons: try that length once.
    stepBelowBadBound,
    /// Spent; the user asks again after the cooldown: the budget starts afresh.
    startAfresh,
    /// Spent and no length is known to work here: the bar stays open.
    keepExpanded,
};

/// The budget's entries for one application on this screen arrangement, and the collapse asked
/// for. Lengths in points, times in seconds.
struct CollapseBudgetFacts {
    bool nativeEngine = false;
    bool didStep = false;
    bool didSearch = false;
    std::optional<double> badUpperBound;
    std::optional<double> badUpperBoundRecordedAt;
    std::optional<double> lastRetryAt;
    /// The collapsed length chosen for the application now, and its known-good maximum.
    double currentLength = 0;
    std::optional<double> knownGoodMax;
    /// The user drove this collapse (`collapseResetsMenusNotice`).
    bool userDriven = false;
    double now = 0;
};

struct CollapseBudgetDecision {
    CollapseBudgetStep step = CollapseBudgetStep::collapse;
    /// The length below the bad bound; present for every step but `collapse`.
    std::optional<double> candidate;
};

/// The native engine has no lengths to spend. A spent budget with a bad bound either tries one
/// step below it (when that still hides icons), starts afresh for a user past the cooldown, or
/// keeps the bar open.
CollapseBudgetDecision decideCollapseBudget(const CollapseBudgetFacts& facts);

/// Whether a collapse kept open shows the kept-expanded notice: only while the bar really is
/// open, never for a front-application change, and at most once per `interval`.
bool shouldShowKeptExpandedNotice(
    bool barStillOpen, std::string_view reason, std::optional<double> lastAt, double now, double interval);

} // namespace MenuBarVisibilityPolicy

} // namespace tovalin
