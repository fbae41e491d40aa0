#pragma once

#include "platform/LoginItems.h"
#include "platform/SystemInfo.h"

#include <nlohmann/json_fwd.hpp>

#include <mutex>
#include <optional>

namespace tovalin::sim {

struct LoginItemsOptions {
    platform::LoginItemStatus status = platform::LoginItemStatus::notRegistered;
    /// The status a successful register leaves: `requiresApproval` models a system that wants the
    /// user's consent in the settings first.
    platform::LoginItemStatus statusAfterRegister = platform::LoginItemStatus::enabled;
    /// The status a successful unregister leaves; `enabled` models an unregister that did not stick.
    platform::LoginItemStatus statusAfterUnregister = platform::LoginItemStatus::notRegistered;
    /// When present, register (unregister) fails with this error and changes nothing.
    std::optional<platform::LoginItemError> registerError;
    std::optional<platform::LoginItemError> unregisterError;
};

/// Reads the "loginItems" section of a scenario; throws `std::runtime_error` naming the bad field.
LoginItemsOptions loginItemsOptionsFromJson(const nlohmann::json& section);

/// The simulated login-item service. It exists from OS major 13 on (read from the system facts
/// at every call). A call while it does not exist is counted and answers as a missing service
/// would (status `notFound`, an error for changes), so tests can show the program never makes one.
class SimulatedLoginItems final : public platform::LoginItems {
public:
    explicit SimulatedLoginItems(const platform::SystemInfo& system, LoginItemsOptions options = {});

    bool isAvailable() const override;
    platform::LoginItemStatus status() const override;
    std::optional<platform::LoginItemError> registerMainApp() override;
    std::optional<platform::LoginItemError> unregisterMainApp() override;
    void openSystemSettingsLoginItems() override;

    /// A new world: the options replace the old ones and the counts start again.
    void load(LoginItemsOptions options);

    // Driver
    /// The user (or the system) changes the status, e.g. approves the item in the settings.
    void setStatus(platform::LoginItemStatus status);
    void setRegisterError(std::optional<platform::LoginItemError> error);
    void setUnregisterError(std::optional<platform::LoginItemError> error);
    void setStatusAfterRegister(platform::LoginItemStatus status);
    void setStatusAfterUnregister(platform::LoginItemStatus status);

    // Observation
    int registerCalls() const;
    int unregisterCalls() const;
    int settingsOpened() const;
    int callsWhileUnavailable() const;

private:
    bool availableLocked() const;

    const platform::SystemInfo& m_system;
    mutable std::mutex m_mutex;
    LoginItemsOptions m_options;
    int m_registerCalls = 0;
    int m_unregisterCalls = 0;
    int m_settingsOpened = 0;
    mutable int m_callsWhileUnavailable = 0;
};

} // namespace tovalin::sim
