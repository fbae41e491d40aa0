#pragma once

#include "app/LaunchAtLogin.h"

#include <array>
#include <string>
#include <string_view>

namespace tovalin {

/// The rules of the General page: the auto-collapse delay's choices and label, and how the
/// launch-at-login switch follows the system's login item.
namespace GeneralPagePolicy {

/// The delay menu's choices in seconds, in menu order; the last one is the recommended one.
inline constexpr std::array<double, 4> autoCollapseDelayChoices = {2.5, 3.5, 5.0, 8.0};
inline constexpr double recommendedAutoCollapseDelay = 8.0;

/// `secondsFormat` ("%.1f seconds" in the current language) filled with `seconds`, followed by a
/// space and `recommendedTag` exactly when `seconds` is the recommended delay.
std::string autoCollapseDelayText(std::string_view secondsFormat, std::string_view recommendedTag, double seconds);

/// What the page shows of the login item: the approval caption, and the switch.
struct LoginSwitchState {
    bool needsApproval = false;
    bool launchAtLogin = false;
    bool operator==(const LoginSwitchState&) const = default;
};

/// The state when the page comes on screen: on while the item is enabled or waiting for
/// approval; off, without caption, where the system has no login items.
LoginSwitchState stateOnShow(bool supported, bool enabled, bool waitingForApproval);

/// What a change of the switch to `on` asks of the system.
enum class LoginSwitchAction {
    /// No login items on this system: nothing at all.
    nothing,
    /// The system already matches: only the approval caption is read again.
    refreshApproval,
    /// Register (`on`) or unregister the item.
    apply,
};
LoginSwitchAction actionForSwitch(bool supported, bool enabled, bool waitingForApproval, bool on);

/// The state after a change, from its result and the status read afresh after it: a failed
/// change leaves the switch showing the real state.
LoginSwitchState stateAfterApply(LoginItemApply result, bool enabled, bool waitingForApproval);

/// `stateOnShow` for the system's login item as it is now.
LoginSwitchState loginStateOnShow();
/// Carries a change of the switch out on the system's login item: `shown` is what the page shows,
/// its switch already at the new value; the result is what it shows after the change.
LoginSwitchState switchChanged(LoginSwitchState shown);

} // namespace GeneralPagePolicy

} // namespace tovalin
