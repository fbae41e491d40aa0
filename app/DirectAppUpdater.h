#pragma once

#include "app/DirectUpdateUserDriver.h"
#include "platform/Signal.h"
#include "platform/UpdateFramework.h"

#include <memory>

namespace tovalin {

class Environment;

/// The owner of the software-update framework's updater for the directly distributed build.
/// Main thread only.
class DirectAppUpdater {
public:
    explicit DirectAppUpdater(Environment& env);
    ~DirectAppUpdater();
    DirectAppUpdater(const DirectAppUpdater&) = delete;
    DirectAppUpdater& operator=(const DirectAppUpdater&) = delete;

    static DirectAppUpdater& shared();

    /// Creates and starts the updater once. A program that does not run from an application
    /// bundle (a development build) gets none; a failed start shows the update window's failed
    /// stage, and the next call tries again.
    void start();

    /// Absent until a start succeeded. The About page asks it to check when `canCheck()`.
    platform::Updater* updater() const { return m_updater.get(); }
    /// Mirrors the updater's can-check flag once started; false before.
    bool canCheck() const { return m_canCheck; }
    /// Fires after `canCheck()` changed.
    platform::Signal<>& changed() { return m_changed; }

    DirectUpdateUserDriver& driver() { return m_driver; }

private:
    Environment& m_env;
    // The updater holds the driver: it must go first.
    DirectUpdateUserDriver m_driver;
    std::unique_ptr<platform::Updater> m_updater;
    bool m_canCheck = false;
    platform::Signal<> m_changed;
    platform::Subscription m_canCheckObservation;
};

} // namespace tovalin
