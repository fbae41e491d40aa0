#pragma once

#include "calibration/CollapseRecoverySession.h"
#include "calibration/SeparatorLayoutPolicy.h"

#include <optional>
#include <string>
#include <string_view>

namespace tovalin::MenuBarVisibilityPolicy {

/// What the verification does about a collapsed layout.
struct CollapseRecoveryAction {
    enum class Kind {
        /// Re-apply at `length`, shorter than the one in use.
        stepDown,
        /// Re-apply at `length`, a length already found good.
        applyKnownGood,
        hold,
        /// Start a cliff search.
        search,
        /// End the session: the application's menus do not fit.
        noticeMenus,
        /// End the session: the separator keeps being pushed out of its place.
        noticeEjected,
    };
    Kind kind = Kind::hold;
    /// The length to lay out; 0 for the kinds without one.
    double length = 0;

    bool operator==(const CollapseRecoveryAction&) const = default;
};

struct CollapseRecoveryDecision {
    CollapseRecoveryPhase phase = CollapseRecoveryPhase::observing;
    CollapseRecoveryAction action;

    bool operator==(const CollapseRecoveryDecision&) const = default;
};

/// The next phase and action of the session for verdict `verdict` at fold length `length` of the
/// application key `key`: one step down (or a known-good length in its place) and one search per
/// application on a screen, then a notice. `knownGoodMin` is the recovery candidate; it is used
/// only above 32 and more than 1 pt below `length`. `menusRoom`, the longest length beside menus
/// whose end was read, lets the one step reach past `step` to a length that fits them.
CollapseRecoveryDecision nextCollapseRecovery(SeparatorLayoutVerdict verdict, double length,
    const CollapseRecoverySession& session, const std::string& key, std::optional<double> knownGoodMin,
    double lowerBound, double step, std::optional<double> menusRoom = std::nullopt);

/// The longest fold, in whole points, beside menus that end at `menusRight`, the fold's right
/// edge at `foldEdge`: the fold keeps `slack` from them.
double foldLengthBesideMenus(double foldEdge, double menusRight, double slack);

/// The length that gives the application's menus back their room: its verified maximum when
/// that hides something and lies more than 1 pt below `current`; absent otherwise (the fold is
/// released instead).
std::optional<double> lengthToRestoreAppMenus(std::optional<double> verifiedMax, double current);

/// A spent application is retried by a user-driven collapse after this long, seconds.
inline constexpr double collapseRetryCooldown = 600;
/// Shortest interval between two kept-expanded notices for one application, seconds.
inline constexpr double collapseStayExpandedNoticeInterval = 60;

/// Whether a collapse with this reason was asked for by the user ("explicit", "menu",
/// "app-intent", "guide-finished", "guide-cancel"). Such a collapse lets every collapse notice be
/// shown once more and may retry a length that was rejected once the cooldown has passed.
/// Reasons are compared exactly.
bool collapseResetsMenusNotice(std::string_view reason);

} // namespace tovalin::MenuBarVisibilityPolicy
