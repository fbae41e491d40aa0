// What the user arranges on the bar with ⌘-drags survives a restart of the whole program on the
// same machine: the simulated desktop keeps other applications' item positions as the real system
// does, and the program folds the bar around them.

#include "app/SettingsKeys.h"
#include "model/ObservedZonesStore.h"
#include "model/StatusItemManager.h"
#include "tests/support/ProgramLife.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tovalin {
namespace {

namespace fs = std::filesystem;

class ArrangementAfterRestart : public ::testing::Test {
protected:
    /// The folded bar shows `name` in the pinned zone: in view, between the fold and the arrow.
    static ::testing::AssertionResult pinnedInView(testing::ProgramLife& life, const std::string& name)
    {
        auto& desktop = life.program.desktop;
        desktop.settle();
        const auto item = desktop.statusBar().find(name);
        const auto fold = desktop.statusBar().find("tovalin_separator");
        const auto arrow = desktop.statusBar().find("tovalin_toggle");
        if (!item || !fold || !arrow)
            return ::testing::AssertionFailure() << "missing items";
        if (fold->length() < 100 || item->placement() != sim::ItemPlacement::shown
            || item->committedFrame().minX() < fold->committedFrame().maxX()
            || item->committedFrame().maxX() > arrow->committedFrame().minX())
            return ::testing::AssertionFailure() << desktop.menuBarText();
        return ::testing::AssertionSuccess();
    }

    tovalin::testing::TemporaryFolder folder{"tovalin-arrangement"};
    const fs::path dir = folder.path();
};

TEST_F(ArrangementAfterRestart, AnIconDraggedIntoThePinnedZoneStaysInViewOnTheFoldedBar)
{
    const fs::path kept = dir / "simulated-desktop.json";
    platform::PropertyValue::Dictionary settings;
    {
        testing::ProgramLife first({}, sim::defaultScenario(), kept);
        first.launch();
        first.program.loop.advance(30);
        ASSERT_FALSE(pinnedInView(first, "Music Mini"));
        // Everything in view, Music Mini ⌘-dragged beside Tunnel VPN, and the bar folded again.
        ASSERT_TRUE(first.program.desktop.pressKeyChord("⌥⇧⌘B"));
        first.program.loop.advance(1);
        first.program.desktop.settle();
        ASSERT_TRUE(first.program.desktop.commandDrag("Music Mini", "Tunnel VPN"));
        first.program.loop.advance(1);
        ASSERT_TRUE(first.program.desktop.click("tovalin_separator"));
        first.program.loop.advance(5);
        ASSERT_TRUE(pinnedInView(first, "Music Mini"));
        settings = first.settings();
    }

    // A fold that follows the drag at once leaves the zone it was last seen in before the drag.
    auto zones
        = *settings.at(std::string(SettingsKeys::observedZones.name)).getIf<platform::PropertyValue::Dictionary>();
    zones["com.example.musicmini"] = platform::PropertyValue("hidden");
    settings[std::string(SettingsKeys::observedZones.name)] = platform::PropertyValue(zones);

    testing::ProgramLife restarted(settings, sim::defaultScenario(), kept);
    restarted.launch();
    restarted.program.loop.advance(10);
    EXPECT_TRUE(pinnedInView(restarted, "Music Mini"));
    EXPECT_NE(restarted.program.desktop.statusBar().find("Clipboard")->placement(), sim::ItemPlacement::shown)
        << "the folded items stay folded";
    // The folded bar shows the pinned zone, so the shelf's Pinned tab lists it at once.
    const auto& seen = StatusItemManager::shared().observedZones();
    EXPECT_EQ(seen.at("com.example.musicmini"), "always_visible");
    EXPECT_EQ(seen.at("com.example.clipboard"), "hidden") << "a folded bar tells nothing of the folded zone";
}

} // namespace
} // namespace tovalin
