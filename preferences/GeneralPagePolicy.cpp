/*
 * Decides how a login-item switch looks and what flipping it does, and builds the label of a delay
 * choice. The functions taking booleans touch no system state, so each case can be checked by
 * passing values. loginStateOnShow and switchChanged feed them the live LaunchAtLogin status, and
 * switchChanged alone makes a system change.
 */
#include "preferences/GeneralPagePolicy.h"

#include "app/TextFormat.h"

namespace tovalin::GeneralPagePolicy {

std::string autoCollapseDelayText(std::string_view secondsFormat, std::string_view recommendedTag, double seconds)
{
    std::string text = formatText(secondsFormat, {seconds});
    // Exact comparison is enough for the menu's own constants: 8.0 gets the tag, 7.9 does not.
    if (seconds == recommendedAutoCollapseDelay)
        text += " " + std::string(recommendedTag);
    return text;
}

LoginSwitchState stateOnShow(bool supported, bool enabled, bool waitingForApproval)
{
    if (!supported)
        return {};
    // An item waiting for approval counts as on, so the switch does not jump back after the user
    // turned it on.
    return {waitingForApproval, enabled || waitingForApproval};
}

LoginSwitchAction actionForSwitch(bool supported, bool enabled, bool waitingForApproval, bool on)
{
    if (!supported)
        return LoginSwitchAction::nothing;
    // An enabled item matches on. Otherwise a waiting item matches on and an absent one matches
    // off, so switching a waiting item off still reaches apply and unregisters it.
    const bool matches = enabled ? on : on == waitingForApproval;
    return matches ? LoginSwitchAction::refreshApproval : LoginSwitchAction::apply;
}

LoginSwitchState stateAfterApply(LoginItemApply result, bool enabled, bool waitingForApproval)
{
    switch (result) {
    case LoginItemApply::applied:
        return {false, enabled};
    case LoginItemApply::needsApproval:
        return {true, true};
    case LoginItemApply::failed:
        return {waitingForApproval, enabled || waitingForApproval};
    }
    // Reached only by a value outside the enumerators; treated like a failure.
    return {waitingForApproval, enabled || waitingForApproval};
}

LoginSwitchState loginStateOnShow()
{
    return stateOnShow(LaunchAtLogin::isSupported(), LaunchAtLogin::isEnabled(), LaunchAtLogin::needsApproval());
}

LoginSwitchState switchChanged(LoginSwitchState shown)
{
    switch (actionForSwitch(LaunchAtLogin::isSupported(), LaunchAtLogin::isEnabled(), LaunchAtLogin::needsApproval(),
        shown.launchAtLogin)) {
    case LoginSwitchAction::nothing:
        return shown;
    case LoginSwitchAction::refreshApproval:
        return {LaunchAtLogin::needsApproval(), shown.launchAtLogin};
    case LoginSwitchAction::apply: {
        const auto result = LaunchAtLogin::setEnabled(shown.launchAtLogin);
        // The status must be read after setEnabled, or the switch would show the state before the
        // change.
        return stateAfterApply(result, LaunchAtLogin::isEnabled(), LaunchAtLogin::needsApproval());
    }
    }
    return shown;
}

} // namespace tovalin::GeneralPagePolicy
