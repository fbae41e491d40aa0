#pragma once

#include "platform/Signal.h"
#include "platform/UpdateFrameworkDriver.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tovalin::platform {

/// One updater of the software-update framework, bound to a user driver.
class Updater {
public:
    virtual ~Updater() = default;

    /// Starts the updater; an error when it cannot run (no feed configured, bad signature keys…).
    virtual std::optional<UpdateError> start() = 0;
    /// Whether a user-initiated check may start now: false before a successful start and while an
    /// update session runs.
    virtual bool canCheckForUpdates() const = 0;
    /// Observes `canCheckForUpdates`: the handler receives the current value at once, then every
    /// change, on the main thread.
    [[nodiscard]] virtual Subscription observeCanCheckForUpdates(std::function<void(bool)> handler) = 0;
    /// Starts a user-initiated check (progress and result arrive through the driver). While a
    /// session runs this only brings the session's interface forward.
    virtual void checkForUpdates() = 0;
};

/// Makes updaters. The driver must outlive the updater made with it.
class UpdateFramework {
public:
    virtual ~UpdateFramework() = default;

    virtual std::unique_ptr<Updater> makeUpdater(
        std::string hostBundlePath, std::string applicationBundlePath, UpdateUserDriver& driver)
        = 0;
};

} // namespace tovalin::platform
