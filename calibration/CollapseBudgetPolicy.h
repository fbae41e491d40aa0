#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tovalin {

/// The per-application recovery budget that decides whether a collapse may try again for the
/// front application on this screen, and how a collapse spends it. Lengths in points, times in
/// seconds.
namespace MenuBarVisibilityPolicy {

/// The step taken below a length at which the application's menus were evicted.
inline constexpr double menuEvictionStep = 16;

/// Spent once a search was made together with a step down, or once a bad upper bound is known.
bool collapseBudgetIsSpent(bool didStep, bool didSearch, bool badUpperBoundKnown);

/// One step below the bad bound, never longer than the current length nor than a known-good
/// maximum above 32; absent without a bad bound.
std::optional<double> lengthAfterBadUpperBound(
    double current, std::optional<double> badUpperBound, std::optional<double> knownGoodMax, double step);

/// A failed length above 32 lowers the bad bound (or sets it); a shorter one leaves it.
std::optional<double> notedBadUpperBound(std::optional<double> existing, double length);

/// True once `cooldown` has passed since the later of the two times; false when neither is known.
bool shouldRetryCollapsedLength(
    std::optional<double> recordedAt, std::optional<double> lastRetryAt, double now, double cooldown);

/// True when the notice was never shown or at least `interval` ago.
bool shouldRepeatStayExpandedNotice(std::optional<double> lastAt, double now, double interval);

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

/// What recovery spent per application on a screen, keyed "<screen key>\t<lower-cased bundle
/// id>": the collapse reads it to decide whether to try again, the verification spends it.
struct CollapseRecoveryBudget {
    std::set<std::string> didStep;
    std::set<std::string> didSearch;
    /// The smallest length at which the application's menus were seen evicted, and when it was set.
    std::map<std::string, double> badUpperBoundByApp;
    std::map<std::string, double> badUpperBoundRecordedAt;
    /// When a collapse last retried the spent application, and last showed it the kept-expanded notice.
    std::map<std::string, double> collapseRetryAt;
    std::map<std::string, double> collapseRefusedNoticeAt;

    bool isSpent(const std::string& key) const;
    /// Drops every entry of one application (the key's part after the tab).
    void forgetApplication(std::string_view lowercasedBundleID);
    /// Keeps the entries of the screens in `connected` only.
    void keepScreens(const std::set<std::string>& connected);
};

} // namespace tovalin
