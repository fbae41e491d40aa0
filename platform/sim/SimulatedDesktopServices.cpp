/*
 * Creates the simulated system services, connects them to the input and the status bar, and fills
 * them from the scenario. createSystemServices has to run before loadSystemServices, which works
 * on the objects it made. Loading resets those objects in place, so the hooks and the addresses
 * given out by provideServices stay valid.
 */
#include "platform/sim/SimulatedDesktop.h"

#include "platform/sim/AsciiLower.h"

#include "platform/sim/VirtualRunLoop.h"

#include <cctype>
#include <set>

namespace tovalin::sim {

// Hands out plain addresses without ownership, so the desktop must outlive whoever uses the
// services.
void SimulatedDesktop::provideServices(platform::PlatformServices& services)
{
    services.screens = &screens();
    services.workspace = &workspace();
    services.statusBar = &statusBar();
    services.animation = &animation();
    services.windowList = &windowList();
    services.input = &input();
    services.hotKeys = &hotKeys();
    services.loginItems = &loginItems();
    services.menuBarFramework = &menuBarFramework();
    services.updateFramework = &updateFramework();
    services.accessibility = &accessibility();
    services.eventPosting = &eventPosting();
    services.workerActivity = m_host.virtualLoop;
}

void SimulatedDesktop::createSystemServices()
{
    // Completions the framework sends from its own thread count as worker activity, so virtual
    // time waits for them.
    platform::WorkerActivity* activity = m_host.virtualLoop;
    m_hotKeys = std::make_unique<SimulatedHotKeys>(m_host.mainQueue);
    m_loginItems = std::make_unique<SimulatedLoginItems>(m_host.system);
    m_menuBarFramework = std::make_unique<SimulatedMenuBarFramework>(m_host.mainQueue, activity);
    m_updateFramework = std::make_unique<SimulatedUpdateFramework>(m_host.mainQueue);
    m_accessibility = std::make_unique<SimulatedAccessibility>(*this, m_host.mainQueue, m_host.clock);
    m_eventPosting = std::make_unique<SimulatedEventPosting>(*this, m_host.mainQueue);

    // This hook lets a registered chord swallow a key-down before pressKeyChord routes it.
    m_input.setKeyChordInterceptor([this](const platform::Event& keyDown) {
        return m_hotKeys->consumeKeyDown(keyDown.keyCode, keyDown.modifierFlags);
    });
    // Bundle identifiers name the same application whatever their case, so the bar compares
    // them lower-cased.
    m_menuBarFramework->setEffectHandler([this](const std::optional<std::vector<std::string>>& allowed) {
        // No list lifts the filter altogether, whereas an empty list becomes an empty set and
        // stays in force as a filter.
        if (!allowed) {
            m_bar->setAllowListFilter(std::nullopt);
            return;
        }
        std::set<std::string> lowered;
        for (const auto& id : *allowed)
            lowered.insert(asciiLower(id));
        m_bar->setAllowListFilter(std::move(lowered));
    });
}

void SimulatedDesktop::loadSystemServices()
{
    m_hotKeys->load(m_scenario.hotKeys);
    m_loginItems->load(m_scenario.loginItems);
    m_menuBarFramework->load(m_scenario.menuBarFramework);
    m_updateFramework->load(m_scenario.updateFeed);
    m_accessibility->reset();
    m_accessibility->setTrusted(m_scenario.options.accessibilityTrusted);
    m_eventPosting->setAccess(m_scenario.options.postEventAccess);
}

void SimulatedDesktop::setPreferredLanguages(std::vector<std::string> languages)
{
    // The scenario takes its copy first, because the next statement moves the list away.
    m_scenario.preferredLanguages = languages;
    m_host.system.update(
        [&](SimulatedSystemInfo::Values& values) { values.preferredLanguages = std::move(languages); });
    // Posted after the system values have changed, so observers that read them in response find
    // the new languages.
    if (m_center)
        m_center->post(std::string(platform::kCurrentLocaleDidChange));
}

} // namespace tovalin::sim
