#pragma once

#include "model/PlacementAnchors.h"
#include "platform/StatusBar.h"
#include "platform/sim/Scenario.h"

#include <memory>
#include <string>

namespace tovalin::testing {

/// The program's three items as the status bar controller creates them, right to left.
struct OwnItems {
    std::shared_ptr<platform::StatusItem> arrow;
    std::shared_ptr<platform::StatusItem> fold;
    std::shared_ptr<platform::StatusItem> divider;

    static constexpr const char* arrowName = "tovalin_toggle";
    static constexpr const char* foldName = "tovalin_separator";
    static constexpr const char* dividerName = "tovalin_always_hidden_separator";

    static OwnItems create(platform::StatusBar& bar)
    {
        auto make = [&bar](double length, const char* name) {
            auto item = bar.statusItem(length);
            item->setAutosaveName(name);
            item->setVisible(true);
            return item;
        };
        return {make(24, arrowName), make(16, foldName), make(16, dividerName)};
    }

    /// The measured edges, from the items' windows.
    PlacementAnchors anchors() const
    {
        const auto a = arrow->button()->window()->frame();
        const auto f = fold->button()->window()->frame();
        const auto d = divider->button()->window()->frame();
        return {a.minX(), a.maxX(), f.minX(), f.maxX(), f.width(), d.minX(), d.maxX(), d.width()};
    }
};

/// A laptop whose 44 pt menu bar is too tall for a status item and whose 30 pt Dock sits at
/// the bottom, with an external display stacked above it (offset 200 pt left) that shows the
/// menus and the status items. Right to left: the clock, the arrow, Stats (pinned), the fold
/// separator, Weather (folded), the divider, Password Vault (drawn by "VaultHelper"), Backup and
/// Weather's second item (hidden). Frames follow at once.
inline sim::Scenario twoScreenScenario()
{
    sim::Scenario s;
    s.name = "model two screens";
    sim::ScreenSetup laptop;
    laptop.name = "Laptop";
    laptop.frame = platform::Rect(0, 0, 1512, 982);
    laptop.menuBarHeight = 44;
    laptop.dockHeight = 30;
    sim::ScreenSetup external;
    external.name = "External";
    external.frame = platform::Rect(-200, 982, 1920, 1080);
    external.menuBarHeight = 24;
    s.screens = {laptop, external};
    s.options.statusItemScreen = 1;
    s.options.layoutLatency = 0;
    s.options.buttonLatency = 0;

    auto app = [&s](std::string id, std::string name, platform::ActivationPolicy policy) -> sim::AppSetup& {
        sim::AppSetup setup;
        setup.bundleIdentifier = std::move(id);
        setup.name = std::move(name);
        setup.activationPolicy = policy;
        s.apps.push_back(std::move(setup));
        return s.apps.back();
    };
    auto item = [](double width, double position, std::string autosave = "Item-0") {
        sim::ItemSetup setup;
        setup.autosaveName = std::move(autosave);
        setup.width = width;
        setup.position = position;
        return setup;
    };
    using Policy = platform::ActivationPolicy;
    auto& system = app("com.apple.controlcenter", "Control Center", Policy::accessory);
    system.systemSide = true;
    system.items = {item(100, 0, "Clock")};
    app("com.example.files", "Files", Policy::regular).menusWidth = 300;
    app("com.example.stats", "Stats", Policy::accessory).items = {item(22, 10)};
    app("com.example.weather", "Weather", Policy::accessory).items = {item(36, 20), item(30, 40, "Item-1")};
    auto& vault = app("com.example.vault", "Password Vault", Policy::regular);
    vault.items = {item(22, 30)};
    vault.items[0].windowOwnerName = "VaultHelper";
    app("com.example.backup", "Backup", Policy::accessory).items = {item(22, 35)};
    s.frontApplication = "com.example.files";
    s.ownPreferredPositions = {{OwnItems::arrowName, 1}, {OwnItems::foldName, 15}, {OwnItems::dividerName, 25}};
    return s;
}

} // namespace tovalin::testing
