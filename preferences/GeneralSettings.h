#pragma once

#include "platform/Signal.h"

#include <functional>

namespace tovalin {

namespace platform {
class UserDefaults;
}

/// The stored settings the General page shows and changes: the login-item switch's mirror, the
/// new-application notices and the auto-collapse delay, each read with its declared default.
/// Only a changed value is written, so an observer runs only for a change, whoever made it.
class GeneralSettings {
public:
    explicit GeneralSettings(platform::UserDefaults& defaults);

    bool launchAtLogin() const;
    void setLaunchAtLogin(bool on);
    bool newAppNotices() const;
    void setNewAppNotices(bool on);
    /// The delay as stored, not yet held to the bounds the bar uses: the menu shows what was chosen.
    double autoCollapseDelay() const;
    void setAutoCollapseDelay(double seconds);

    [[nodiscard]] platform::Subscription onLaunchAtLoginChange(std::function<void()> observer);
    [[nodiscard]] platform::Subscription onNewAppNoticesChange(std::function<void()> observer);
    [[nodiscard]] platform::Subscription onAutoCollapseDelayChange(std::function<void()> observer);

private:
    platform::UserDefaults& m_defaults;
};

} // namespace tovalin
