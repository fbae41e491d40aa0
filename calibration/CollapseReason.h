#pragma once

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

} // namespace tovalin
