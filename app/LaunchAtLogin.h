#pragma once

#include <string_view>

namespace tovalin {

/// The outcome of a login-item change.
enum class LoginItemApply {
    /// The system now matches the request.
    applied,
    /// Registered, but the user must approve it in the system settings.
    needsApproval,
    /// The request did not take effect.
    failed,
};

std::string_view caseName(LoginItemApply result);

/// The main application's login item. The state lives in the system, not in the program's
/// defaults. It exists from OS 13 on; below that every query answers false and every change
/// fails.
namespace LaunchAtLogin {

bool isSupported();
bool isEnabled();
bool needsApproval();
/// Changes the login item; errors of the service are logged and come back as `failed`.
LoginItemApply setEnabled(bool enabled);
/// `needsApproval` when an enabling request is waiting for approval, else `failed` when the
/// state differs from the request, else `applied`.
LoginItemApply applyResult(bool requestedEnabled, bool becameEnabled, bool requiresApproval);
/// Opens the Login Items page of the system settings (nothing below OS 13).
void openSystemSettings();

} // namespace LaunchAtLogin

} // namespace tovalin
