/*
 * Builds and wires the parts of one simulated desktop and swaps its whole state when a scenario is
 * loaded. The bar, the tracker and the window list hold references to the screens, the workspace
 * and the scenario's options, so a reload changes those objects in place. Workspace signals add
 * and remove bar items, and bar and tracker signals are passed on as `changed`. Construction must
 * end with `load`, which needs the services and subscriptions set up before it.
 */
#include "platform/sim/SimulatedDesktop.h"

#include "platform/sim/AsciiLower.h"

#include "platform/sim/MenuBarText.h"
#include "platform/sim/VirtualRunLoop.h"

#include <cctype>
#include <stdexcept>

namespace tovalin::sim {

DesktopHost DesktopHost::onVirtualLoop(
    VirtualRunLoop& loop, platform::UserDefaults& defaults, SimulatedSystemInfo& system)
{
    // The runner holds `loop` by reference, so the loop must outlive the host.
    NestedRunner runner = [&loop](const std::function<bool()>& done) {
        // Virtual time passes in small steps so the menu closes close to when it was told to.
        const bool wasTracking = loop.isTrackingMenu();
        // The earlier flag is put back afterwards, so a wait nested in another leaves the outer
        // one still tracking.
        loop.setTrackingMenu(true);
        // `done` is checked before each step: if already true, no time passes. A condition that
        // comes true at 0.035 s is noticed after four steps, at 0.04 s.
        while (!done())
            loop.advance(0.01);
        loop.setTrackingMenu(wasTracking);
    };
    // One loop is main queue, clock and virtual loop at once, so queued work and time readings
    // cannot drift apart.
    return DesktopHost{loop, loop, defaults, system, std::move(runner), &loop, {}, {}};
}

SimulatedDesktop::SimulatedDesktop(DesktopHost host, Scenario scenario)
    : m_host(std::move(host))
    , m_workspace(m_host.mainQueue)
    , m_tracker(m_host.mainQueue, m_host.runNested, m_scenario.options)
    , m_otherPositions(m_host.keptPositionsFile, m_host.mainQueue, m_host.reportKept)
{
    // `m_scenario.options` is still at its defaults here; the bar keeps seeing the right options
    // because `load` assigns into the same `m_scenario`.
    m_bar = std::make_unique<SimulatedStatusBar>(m_host.mainQueue, m_host.defaults, m_otherPositions, m_screens,
        m_workspace, m_host.system, m_scenario.options, m_tracker);
    m_windowList = std::make_unique<SimulatedWindowList>(m_screens, *m_bar, m_workspace);
    createSystemServices();

    // An application's items exist before its launch is announced and are gone before its
    // termination is.
    m_subscriptions.push_back(m_workspace.didStart.connect([this](int pid) {
        if (const auto* app = m_workspace.appByPid(pid))
            m_bar->addItemsOf(*app);
    }));
    m_subscriptions.push_back(m_workspace.willTerminate.connect([this](int pid) {
        // The menu is closed first, while its item and the application's elements still exist to
        // be reported on.
        if (auto open = foreignMenuItem(); open && open->owner().processIdentifier == pid)
            closeForeignMenu();
        m_accessibility->applicationQuitting(pid);
        m_bar->removeItemsOf(pid);
    }));
    m_subscriptions.push_back(m_workspace.changed.connect([this] { m_bar->setNeedsLayout(); }));
    m_subscriptions.push_back(m_bar->layoutCommitted.connect([this] { changed.emit(); }));
    m_subscriptions.push_back(m_tracker.menuOpened.connect([this](const platform::Menu&) { changed.emit(); }));
    m_subscriptions.push_back(m_tracker.menuClosed.connect([this] { changed.emit(); }));

    load(std::move(scenario));
}

SimulatedDesktop::~SimulatedDesktop()
{
    // The handlers capture `this` and use the bar and the accessibility object, so they go before
    // any member does.
    m_subscriptions.clear();
}

void SimulatedDesktop::attachNotificationCenter(platform::NotificationCenter* center)
{
    // The pointer is not owned. While it is null, screen changes still emit `changed` but post
    // nothing.
    m_center = center;
    m_tracker.setNotificationCenter(center);
    m_bar->setNotificationCenter(center);
}

void SimulatedDesktop::load(Scenario scenario)
{
    m_bar->clear();
    m_tracker.clearScripts();
    // Reset directly rather than through `closeForeignMenu`, since the old world is dropped, not
    // acted on.
    m_foreignMenu.reset();
    m_foreignMenuItem.reset();
    m_scenario = std::move(scenario);

    m_host.system.update([&](SimulatedSystemInfo::Values& values) {
        values.osMajorVersion = m_scenario.osMajorVersion;
        values.preferredLanguages = m_scenario.preferredLanguages;
    });
    m_screens.setScreens(m_scenario.screens);
    m_screens.setStatusItemScreenIndex(m_scenario.options.statusItemScreen);
    loadSystemServices();

    platform::RunningApplication own;
    own.processIdentifier = m_scenario.ownProcessIdentifier;
    own.bundleIdentifier = m_host.system.mainBundleIdentifier();
    own.localizedName = m_scenario.ownProcessName;
    own.bundlePath = m_host.system.mainBundlePath();
    own.activationPolicy = platform::ActivationPolicy::accessory;
    m_workspace.load(m_scenario, own);

    ItemOwner owner;
    owner.processIdentifier = own.processIdentifier;
    owner.bundleLower = asciiLower(own.bundleIdentifier.value_or(""));
    owner.windowOwnerName = m_scenario.ownProcessName;
    owner.label = m_scenario.ownProcessName;
    owner.ownProcess = true;
    m_bar->setOwnProcess(owner);

    // What the user has stored for this program on this machine (its items' arrangement and other
    // values), unless the program has stored its own. What the previous scenario wrote goes
    // first, unless something changed it since.
    for (const auto& [key, value] : m_seededDefaults) {
        // A value the program changed stays. If the last scenario wrote 300 and the program made
        // it 120, 120 survives here and `seed` then skips that key.
        if (m_host.defaults.object(key) == value)
            m_host.defaults.remove(key);
    }
    m_seededDefaults.clear();
    auto seed = [this](const std::string& key, const platform::PropertyValue& value) {
        if (!m_host.defaults.has(key)) {
            m_host.defaults.set(key, value);
            // Only keys really written are remembered, so the next load never removes a value the
            // program already had.
            m_seededDefaults.emplace(key, value);
        }
    };
    // Positions go first: if `ownDefaults` names the same key, the position wins.
    for (const auto& [name, position] : m_scenario.ownPreferredPositions)
        seed(platform::preferredPositionKey(name), platform::PropertyValue(position));
    for (const auto& [key, value] : m_scenario.ownDefaults)
        seed(key, value);
    for (const auto& app : m_workspace.apps()) {
        if (app.running)
            m_bar->addItemsOf(app);
    }
    // Lays out at once, so callers of `load` need not wait for a queued pass.
    m_bar->layoutNow();
}

void SimulatedDesktop::setScreens(std::vector<ScreenSetup> screens)
{
    m_scenario.screens = std::move(screens);
    m_screens.setScreens(m_scenario.screens);
    // The screens are already replaced when the notification goes out, while the bar is only
    // marked for layout.
    m_bar->setNeedsLayout();
    if (m_center)
        m_center->post(std::string(platform::kScreenParametersDidChange));
    changed.emit();
}

void SimulatedDesktop::setMenuBarScreen(int index)
{
    m_scenario.options.statusItemScreen = index;
    m_screens.setStatusItemScreenIndex(index);
    m_bar->setNeedsLayout();
    // Moving the menu bar makes another display the main one, which the system announces.
    if (m_center)
        m_center->post(std::string(platform::kScreenParametersDidChange));
    changed.emit();
}

void SimulatedDesktop::advance(double seconds)
{
    // Without a virtual loop this throws instead of silently leaving time where it was.
    if (!m_host.virtualLoop)
        throw std::logic_error("time only moves on request in the virtual world");
    m_host.virtualLoop->advance(seconds);
}

std::string SimulatedDesktop::menuBarText() const
{
    return renderMenuBars(*m_bar, m_screens, m_workspace, m_foreignMenu, m_tracker.trackedMenu().get());
}

} // namespace tovalin::sim
