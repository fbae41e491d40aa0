#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovalin::MenuBarVisibilityPolicy {

/// Whether an open bar may fold itself now.
struct AutoCollapseAction {
    enum class Kind {
        /// Not now; `reason` says why.
        deferral,
        collapse,
        /// Nothing in the way, but the bar is deep-expanded or in manual placement.
        holdForPlacement,
    };

    Kind kind = Kind::collapse;
    /// Only for a deferral; empty otherwise, so deferrals are equal when their reasons are.
    std::string reason;

    static AutoCollapseAction deferral(std::string_view reason) { return {Kind::deferral, std::string(reason)}; }
    static AutoCollapseAction collapse() { return {Kind::collapse, {}}; }
    static AutoCollapseAction holdForPlacement() { return {Kind::holdForPlacement, {}}; }

    bool operator==(const AutoCollapseAction&) const = default;
};

/// Deferral reasons, in the order they are tested, and the suppression reason of an open guide.
namespace AutoCollapseReason {
inline constexpr std::string_view menu = "menu";
inline constexpr std::string_view mouse = "mouse";
inline constexpr std::string_view command = "command";
inline constexpr std::string_view menubar = "menubar";
inline constexpr std::string_view menubarRecent = "menubar-recent";
inline constexpr std::string_view chrome = "chrome";
inline constexpr std::string_view toggle = "toggle";
inline constexpr std::string_view guide = "guide";
} // namespace AutoCollapseReason

// Times in seconds.
/// The idle timer of deep expansion and manual placement.
inline constexpr double placementIdleDelay = 60;
/// How long a pointer presence in the menu bar, or a click in another application, keeps deferring.
inline constexpr double recentPointerDeferral = 3;
/// The least delay after the user ⌘-drags an item.
inline constexpr double shelfDelayAfterDragFloor = 5;
/// How often a deferred shelf timer looks again.
inline constexpr double deferralRecheckInterval = 1;
inline constexpr double minimumAutoCollapseDelay = 1;
inline constexpr double maximumAutoCollapseDelay = 30;

/// The shelf timer's delay from the stored "autoCollapseDelay" (absent when missing or not a
/// number): 8 when absent, else clamped to 1…30, with NaN taken as 30.
double configuredAutoCollapseDelay(std::optional<double> stored);

/// The first true test wins: menu, mouse, command, menubar, menubar-recent, chrome, toggle; then
/// hold for a deep or placement state, else collapse.
AutoCollapseAction autoCollapseAction(bool deepOrPlacement, bool commandHeld, bool pointerInMenuBar,
    bool pointerOverChrome, bool pointerOnToggle, bool menuTracking, bool mouseButtonDown,
    bool pointerRecentlyInMenuBar);

/// 0 ≤ now − lastSeen < window; a time in the future is not recent.
bool pointerWasRecent(std::optional<double> lastSeen, double now, double window);

/// The configured delay, but at least 5 s.
double shelfDelayAfterDrag(double configured);

/// The idle timer collapses only while no placement-guide session is open.
bool shouldIdleCollapse(bool guideSessionOpen);

} // namespace tovalin::MenuBarVisibilityPolicy
