#pragma once

#include "platform/Signal.h"
#include "platform/Window.h"

#include <memory>
#include <vector>

namespace tovalin {

class DirectUpdateUserDriver;
class Environment;

/// The window of a software update: built when the update driver first shows it, kept for the
/// rest of the run, shown and hidden as the driver says. Its close box asks the driver, which
/// only ever hides it. The content is the update window's view over the driver.
class UpdateWindow {
public:
    static constexpr double kWidth = 430.0;

    /// Follows the driver of `DirectAppUpdater::shared()`.
    explicit UpdateWindow(Environment& env);
    UpdateWindow(Environment& env, DirectUpdateUserDriver& driver);
    ~UpdateWindow();
    UpdateWindow(const UpdateWindow&) = delete;
    UpdateWindow& operator=(const UpdateWindow&) = delete;

    static UpdateWindow& shared();

    /// Absent until the driver first showed it.
    std::shared_ptr<platform::Window> window() const { return m_window; }

private:
    void follow();
    void build();
    void fitContent();

    Environment& m_env;
    DirectUpdateUserDriver& m_driver;
    std::shared_ptr<platform::Window> m_window;
    std::vector<platform::Subscription> m_subscriptions;
};

} // namespace tovalin
