#pragma once

#include "platform/MainQueue.h"
#include "platform/Menu.h"
#include "platform/NotificationCenter.h"
#include "platform/Signal.h"
#include "platform/sim/ScenarioOptions.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tovalin::sim {

/// Runs the main queue in place until `done` returns true: a nested run loop, in which only
/// common-mode work runs. The virtual world advances virtual time; the running program spins
/// its event loop.
using NestedRunner = std::function<void(const std::function<bool()>& done)>;

/// What the user does with the next menu that opens, queued by a test or the console before the
/// click that opens it.
struct MenuScript {
    /// Seconds after the menu opened.
    double after = 0.5;
    /// The entry to choose; absent: close the menu without choosing.
    std::optional<std::string> choose;
};

/// Tracks this program's menus synchronously, as the platform does.
///
/// `track` posts the did-begin-tracking notification, runs a nested run loop until the menu
/// closes, posts did-end-tracking and then runs the chosen entry's action, before it returns.
/// Common-mode timers and main-queue work keep running inside. The menu closes when the next
/// queued `MenuScript` fires, when code calls `Menu::cancelTracking()`, when the console chooses
/// or closes, or after `menuAutoCloseAfter` when nothing was queued, so a test that forgets to
/// script a menu cannot hang.
class SimulatedMenuTracker {
public:
    SimulatedMenuTracker(platform::MainQueue& mainQueue, NestedRunner runner, const ScenarioOptions& options);

    void setNotificationCenter(platform::NotificationCenter* center) { m_center = center; }
    void queue(MenuScript script) { m_scripts.push_back(std::move(script)); }
    void clearScripts() { m_scripts.clear(); }

    /// Shows and tracks `menu`; returns after it closed. A second menu while one is tracked is
    /// not shown.
    void track(const std::shared_ptr<platform::Menu>& menu);
    /// While a menu is tracked: chooses the first enabled entry with this title and closes the
    /// menu (false, and the menu stays open, when there is none).
    bool choose(std::string_view title);
    /// While a menu is tracked: closes it without choosing.
    void close();
    std::shared_ptr<platform::Menu> trackedMenu() const { return m_tracked; }

    platform::Signal<const platform::Menu&> menuOpened;
    platform::Signal<> menuClosed;

private:
    platform::MainQueue& m_mainQueue;
    NestedRunner m_runner;
    const ScenarioOptions& m_options;
    platform::NotificationCenter* m_center = nullptr;
    std::deque<MenuScript> m_scripts;
    std::shared_ptr<platform::Menu> m_tracked;
    bool m_closed = false;
    std::optional<size_t> m_chosen;
};

} // namespace tovalin::sim
