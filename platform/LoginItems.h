#pragma once

#include <optional>
#include <string>

namespace tovalin::platform {

/// Status of the main application's login item as the system reports it.
enum class LoginItemStatus {
    notRegistered,
    enabled,
    requiresApproval,
    notFound,
};

/// An error of the login-item service: its printed form and the text meant for the user.
struct LoginItemError {
    std::string debugDescription;
    std::string localizedDescription;
};

/// The login-item service for the main application. It exists only from OS major 13 on:
/// `isAvailable()` says so, and callers check it (or the OS version) before any other call.
class LoginItems {
public:
    virtual ~LoginItems() = default;

    virtual bool isAvailable() const = 0;
    virtual LoginItemStatus status() const = 0;
    /// Registers the main application as a login item; an error when the system refuses.
    virtual std::optional<LoginItemError> registerMainApp() = 0;
    virtual std::optional<LoginItemError> unregisterMainApp() = 0;
    /// Opens the Login Items page of the system settings.
    virtual void openSystemSettingsLoginItems() = 0;
};

} // namespace tovalin::platform
