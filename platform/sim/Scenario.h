#pragma once

#include "platform/Geometry.h"
#include "platform/PropertyValue.h"
#include "platform/Workspace.h"
#include "platform/sim/AccessibilitySetup.h"
#include "platform/sim/ScenarioOptions.h"
#include "platform/sim/SimulatedHotKeys.h"
#include "platform/sim/SimulatedLoginItems.h"
#include "platform/sim/SimulatedMenuBarFramework.h"
#include "platform/sim/SimulatedUpdateFramework.h"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tovalin::sim {

/// One display. The first screen of a scenario is the primary one (its frame origin is 0,0).
struct ScreenSetup {
    std::string name = "Display";
    platform::Rect frame{0, 0, 1512, 982};
    /// Height of the menu-bar band at the top.
    double menuBarHeight = 24.0;
    /// Height taken by the Dock at the bottom (the visible frame starts above it).
    double dockHeight = 0.0;
    /// A camera notch centred in the top edge: its width and height (0 width: no notch).
    double notchWidth = 0.0;
    double notchHeight = 0.0;
};

/// A status item another application shows.
struct ItemSetup {
    /// Autosave name, as the application names it ("Item-0" when it sets none).
    std::string autosaveName = "Item-0";
    /// Width in points (the item's laid-out length).
    double width = 22.0;
    /// Its stored position in the application's own defaults; absent: placed as a new item.
    std::optional<double> position;
    /// How the text rendering names the item; the application's name when empty.
    std::string label;
    /// The window list's owner name for this item's window when a helper process draws it;
    /// absent: the application's name.
    std::optional<std::string> windowOwnerName;
    /// Titles of the menu the item opens when clicked; empty: the item has no menu.
    std::vector<std::string> menu;
    bool visible = true;
    /// How the item looks to Accessibility ("accessibility" in a scenario file).
    ItemAccessibilitySetup accessibility;
};

/// An application: running from the start, or installed and launchable by bundle identifier.
struct AppSetup {
    /// Empty for a process without a bundle (it then has no bundle path either, unless given).
    std::string bundleIdentifier;
    std::string name;
    std::optional<std::string> bundlePath;
    platform::ActivationPolicy activationPolicy = platform::ActivationPolicy::regular;
    std::optional<std::string> icon;
    bool running = true;
    /// Becomes the front application when it is launched (regular applications only).
    bool activatesOnLaunch = true;
    /// The titles of its menus (after the system menu, the first is its name in bold).
    std::vector<std::string> menus;
    /// Overrides the width computed from `menus` (system menu included).
    std::optional<double> menusWidth;
    /// How far its menus give way to a crossing item from the status-region version on (20…45).
    std::optional<double> menusGiveWay;
    /// System-side items (the clock, Control Center): fixed at the right end, never moved, not
    /// subject to the length cap or the allow-list.
    bool systemSide = false;
    std::vector<ItemSetup> items;
    /// How it answers Accessibility messages ("accessibility" in a scenario file).
    AppAccessibilitySetup accessibility;
};

/// A complete simulated machine.
struct Scenario {
    std::string name = "unnamed";
    int osMajorVersion = 27;
    std::vector<std::string> preferredLanguages{"en-US"};
    std::vector<ScreenSetup> screens{ScreenSetup{}};
    /// Applications in launch order; system-side applications first by convention.
    std::vector<AppSetup> apps;
    /// Bundle identifier of the front application at the start.
    std::optional<std::string> frontApplication;
    /// This program's process name and id.
    std::string ownProcessName = "Tovalin";
    int ownProcessIdentifier = 4242;
    /// Stored positions of this program's items on this machine, written into its defaults at
    /// load time when the key is absent (never overwriting what the program stored).
    std::map<std::string, double> ownPreferredPositions;
    /// Other values this program finds in its defaults on this machine (true/false, numbers,
    /// texts), written at load time the same way.
    std::map<std::string, platform::PropertyValue> ownDefaults;
    ScenarioOptions options;
    /// The system services: hot keys ("hotKeys"), login items ("loginItems"), the private
    /// menu-bar framework ("menuBarFramework") and the update feed ("updateFeed").
    HotKeysOptions hotKeys;
    LoginItemsOptions loginItems;
    MenuBarFrameworkOptions menuBarFramework;
    UpdateFeedOptions updateFeed;
    /// The whole document, for the sections other simulated services read.
    nlohmann::json document = nlohmann::json::object();
};

/// Reads the "options" object of a scenario: each field of ScenarioOptions under its own name;
/// throws `std::runtime_error` for an unknown name or a value of the wrong kind.
ScenarioOptions scenarioOptionsFromJson(const nlohmann::json& object, const std::string& path = "options");
/// Reads a scenario document; throws `std::runtime_error` naming the offending field.
Scenario scenarioFromJson(const nlohmann::json& document);
/// Reads a scenario from its JSON text; `name` (the file) goes into the error messages.
Scenario scenarioFromText(std::string_view text, const std::string& name);
/// Reads a scenario file; throws `std::runtime_error` when it cannot be read or parsed.
Scenario scenarioFromFile(const std::string& path);
/// The embedded default: a 14-inch notched laptop on OS 27 with a dozen status-item apps.
Scenario defaultScenario();

} // namespace tovalin::sim
