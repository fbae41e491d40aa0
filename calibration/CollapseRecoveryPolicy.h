#pragma once

#include <string_view>

namespace tovalin::MenuBarVisibilityPolicy {

/// The phase of the collapse verification session of one application on one screen.
enum class CollapseRecoveryPhase {
    /// Nothing spent in this session yet.
    observing,
    /// A step down or a known-good length was applied.
    stepped,
    /// A cliff search was started, or a known-good length was applied in its place.
    searched,
    /// Nothing more will be tried; the user is or was told.
    capped,
};

/// The case name, as log lines print it.
std::string_view text(CollapseRecoveryPhase phase);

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
