#pragma once

#include "platform/StatusBar.h"
#include "platform/UserDefaults.h"
#include "platform/sim/Scenario.h"

#include <memory>
#include <string>

namespace tovalin::testing {

/// The default machine as on the program's first launch: nothing stored but the items'
/// arrangement, so a test finishes the first-launch coach only when it means to.
inline sim::Scenario firstLaunchScenario()
{
    auto scenario = sim::defaultScenario();
    scenario.ownDefaults.clear();
    return scenario;
}

/// A 2560 × 1440 display right of `neighbour`.
inline sim::ScreenSetup external2560RightOf(const sim::ScreenSetup& neighbour)
{
    sim::ScreenSetup screen;
    screen.name = "External 2560";
    screen.frame = platform::Rect(neighbour.frame.maxX(), 0, 2560, 1440);
    return screen;
}

/// Adds a 2560 × 1440 display right of the scenario's first screen, the menu bar's screen unless
/// `holdsBar` is false.
inline void addExternal2560(sim::Scenario& scenario, bool holdsBar = true)
{
    scenario.screens.push_back(external2560RightOf(scenario.screens.front()));
    if (holdsBar)
        scenario.options.statusItemScreen = 1;
}

/// Stores this program's item positions right of every other application's item, so folding
/// has something to hide. Call before the bar is built.
inline void placeOwnItemsRightOfOthers(platform::UserDefaults& defaults)
{
    defaults.set(platform::preferredPositionKey("tovalin_toggle"), platform::PropertyValue(1.0));
    defaults.set(platform::preferredPositionKey("tovalin_separator"), platform::PropertyValue(2.0));
    defaults.set(platform::preferredPositionKey("tovalin_always_hidden_separator"), platform::PropertyValue(3.0));
}

/// A plain 1512 × 982 screen without notch or Dock and a 24 pt bar; a system clock 100 pt wide
/// (1404…1504); three accessory applications A, B, C with one 22 pt item each at stored positions
/// 10, 20, 30; "Files" in front with menus ending at 300. Frames follow at once (no latency).
inline sim::Scenario plainScenario(int osMajor = 27)
{
    sim::Scenario s;
    s.name = "plain";
    s.osMajorVersion = osMajor;
    sim::ScreenSetup screen;
    screen.name = "Main";
    screen.frame = platform::Rect(0, 0, 1512, 982);
    screen.menuBarHeight = 24;
    s.screens = {screen};

    sim::AppSetup system;
    system.bundleIdentifier = "com.apple.controlcenter";
    system.name = "Control Center";
    system.activationPolicy = platform::ActivationPolicy::accessory;
    system.systemSide = true;
    sim::ItemSetup clock;
    clock.autosaveName = "Clock";
    clock.width = 100;
    clock.label = "Clock";
    system.items = {clock};
    s.apps.push_back(system);

    sim::AppSetup files;
    files.bundleIdentifier = "com.example.files";
    files.name = "Files";
    files.menusWidth = 300;
    s.apps.push_back(files);

    const char* names[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
        sim::AppSetup app;
        app.bundleIdentifier = std::string("com.example.") + names[i];
        app.name = names[i];
        app.activationPolicy = platform::ActivationPolicy::accessory;
        sim::ItemSetup item;
        item.width = 22;
        item.position = 10.0 * (i + 1);
        app.items = {item};
        s.apps.push_back(app);
    }
    s.frontApplication = "com.example.files";
    s.options.layoutLatency = 0;
    s.options.buttonLatency = 0;
    return s;
}

/// Creates one of the program's items the way the program does: length first, then its name.
inline std::shared_ptr<platform::StatusItem> makeOwnItem(
    platform::StatusBar& bar, double length, const std::string& name)
{
    auto item = bar.statusItem(length);
    item->setAutosaveName(name);
    item->setVisible(true);
    return item;
}

} // namespace tovalin::testing
