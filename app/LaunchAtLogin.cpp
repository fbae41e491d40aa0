/*
 * Reads and changes the program's login item through the system service, whose status is asked for
 * afresh each time and not cached here. setEnabled() returns early when the item is already as
 * requested; otherwise it calls the service, reads the status again and lets applyResult() compare
 * it with the request.
 */
#include "app/LaunchAtLogin.h"

#include "app/Diag.h"
#include "app/Environment.h"

#include <string>

namespace tovalin {

using platform::LoginItemStatus;

namespace {

constexpr int kFirstSupportedMajor = 13;

Environment& env()
{
    return Environment::current();
}

} // namespace

std::string_view caseName(LoginItemApply result)
{
    switch (result) {
    case LoginItemApply::applied:
        return "applied";
    case LoginItemApply::needsApproval:
        return "needsApproval";
    case LoginItemApply::failed:
        return "failed";
    }
    // Reached only by a value outside the enumerators; it gives the function a result on that path
    // too.
    return "failed";
}

bool LaunchAtLogin::isSupported()
{
    return env().system().osMajorVersion() >= kFirstSupportedMajor;
}

bool LaunchAtLogin::isEnabled()
{
    // The version test comes first and short-circuits, so the service is not asked on a system
    // below the first supported one.
    return isSupported() && env().loginItems().status() == LoginItemStatus::enabled;
}

bool LaunchAtLogin::needsApproval()
{
    return isSupported() && env().loginItems().status() == LoginItemStatus::requiresApproval;
}

LoginItemApply LaunchAtLogin::applyResult(bool requestedEnabled, bool becameEnabled, bool requiresApproval)
{
    // Has to precede the comparison below: an enabling request that waits for approval is not
    // enabled yet, so (true, false, true) would otherwise come out as failed.
    if (requestedEnabled && requiresApproval)
        return LoginItemApply::needsApproval;
    if (requestedEnabled != becameEnabled)
        return LoginItemApply::failed;
    return LoginItemApply::applied;
}

LoginItemApply LaunchAtLogin::setEnabled(bool enabled)
{
    if (!isSupported()) {
        Diag::log("launch-at-login unsupported on this macOS version");
        return LoginItemApply::failed;
    }
    auto& service = env().loginItems();
    const LoginItemStatus status = service.status();
    std::optional<platform::LoginItemError> error;
    if (enabled) {
        if (status == LoginItemStatus::enabled)
            return LoginItemApply::applied;
        // Also reached when an earlier registration still waits for approval; the request is then
        // made again.
        error = service.registerMainApp();
    } else {
        // Waiting for approval still counts as on: it would start at the next login once approved.
        if (status != LoginItemStatus::enabled && status != LoginItemStatus::requiresApproval)
            return LoginItemApply::applied;
        error = service.unregisterMainApp();
    }
    if (error) {
        ProcessLog::log("login item update failed: " + error->debugDescription);
        Diag::log("launch-at-login failed: " + error->localizedDescription);
        return LoginItemApply::failed;
    }
    // A call without an error does not prove the item is on, as it may still need approval, so the
    // result comes from a second reading of the status.
    const LoginItemStatus after = service.status();
    const auto result
        = applyResult(enabled, after == LoginItemStatus::enabled, after == LoginItemStatus::requiresApproval);
    Diag::log(
        std::string("launch-at-login set to ") + (enabled ? "true" : "false") + " -> " + std::string(caseName(result)));
    return result;
}

void LaunchAtLogin::openSystemSettings()
{
    if (isSupported())
        env().loginItems().openSystemSettingsLoginItems();
}

} // namespace tovalin
