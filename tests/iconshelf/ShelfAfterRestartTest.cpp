// The Icon Shelf's tiers after a restart on the default laptop: the bar folds at once from the
// length the run before stored and is never read open, yet each tier lists what it listed before.

#include "app/SettingsKeys.h"
#include "iconshelf/MenuBarAccessController.h"
#include "model/ObservedZonesStore.h"
#include "model/StatusItemManager.h"
#include "statusbar/StatusBarController.h"
#include "tests/support/ProgramLife.h"
#include "tests/support/StatusBarControllerTestSeam.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tovalin {
namespace {

using platform::PropertyValue;
using Tiers = std::map<MenuBarAccessTier, std::vector<std::string>>;

/// One run of the program over the settings an earlier run left, launched at once.
struct LaunchedRun : testing::ProgramLife {
    explicit LaunchedRun(const PropertyValue::Dictionary& settings, sim::Scenario scenario = sim::defaultScenario(),
        std::filesystem::path keptPositions = {})
        : ProgramLife(settings, std::move(scenario), std::move(keptPositions))
    {
        launch();
    }

    bool folded()
    {
        return StatusBarControllerTestSeam(StatusBarController::shared()).currentPresentation()
            == MenuBarPresentation::collapsed;
    }

    /// Opens the shelf from the arrow and lists every tier but All.
    Tiers shelfTiers()
    {
        EXPECT_TRUE(program.desktop.click("tovalin_toggle"));
        program.loop.advance(1);
        program.desktop.settle();
        auto& model = MenuBarAccessController::shared().model();
        Tiers shown;
        for (const auto tier : {MenuBarAccessTier::pinned, MenuBarAccessTier::folded, MenuBarAccessTier::hidden}) {
            model.setSelectedTier(tier);
            shown[tier] = {};
            for (const auto* item : model.filtered())
                shown[tier].push_back(item->entry.appName);
        }
        return shown;
    }
};

class ShelfAfterRestart : public ::testing::Test {
protected:
    /// The first run: folds from a search, its tiers are read, and it quits.
    PropertyValue::Dictionary firstRun()
    {
        LaunchedRun run({});
        EXPECT_TRUE(run.folded());
        before = run.shelfTiers();
        assignmentsBefore = StatusItemManager::shared().menuBarAssignments();
        return run.settings();
    }

    Tiers before;
    /// Every listed application's displayed tier, as the Menu Bar Items page shows it too.
    std::map<std::string, std::string> assignmentsBefore;
};

TEST_F(ShelfAfterRestart, EachTierListsWhatItListedBeforeWithoutOpeningTheBar)
{
    const auto settings = firstRun();
    ASSERT_EQ(before.at(MenuBarAccessTier::pinned), std::vector<std::string>{"Tunnel VPN"});
    ASSERT_FALSE(before.at(MenuBarAccessTier::hidden).empty());

    // The restart folds at once from the stored length: the bar is never read open.
    LaunchedRun restarted(settings);
    ASSERT_TRUE(restarted.folded());
    EXPECT_EQ(restarted.shelfTiers(), before);
    EXPECT_EQ(StatusItemManager::shared().menuBarAssignments(), assignmentsBefore);
}

TEST_F(ShelfAfterRestart, IconsPushedOffBesideLongMenusKeepTheirTierAlsoAfterARestart)
{
    PropertyValue::Dictionary settings;
    {
        LaunchedRun run({});
        ASSERT_TRUE(run.folded());
        before = run.shelfTiers();
        MenuBarAccessController::shared().close();
        // Chat and 微信 are listed only once Accessibility finds their icons, after the bar was
        // read open at the start: what was seen of them then still counts.
        ASSERT_EQ(before.at(MenuBarAccessTier::hidden),
            (std::vector<std::string>{"Backup", "Chat", "Focus Timer", "Screenshot", "Stats", "Translate", "微信"}));

        // Mail's menus reach far right: the bar shown whole has room only for the pinned and
        // some folded icons, every hidden one is pushed off beside the menus.
        auto& desktop = run.program.desktop;
        ASSERT_TRUE(desktop.activate("com.example.mail"));
        ASSERT_TRUE(desktop.setMenusWidth("com.example.mail", 1000));
        run.program.loop.advance(10);
        StatusBarController::shared().expandBar(true, true);
        run.program.loop.advance(3);
        desktop.settle();
        for (const auto* icon : {"Backup[22 off]", "25:00[44 off]", "Translate[22 off]"})
            ASSERT_NE(desktop.menuBarText().find(icon), std::string::npos) << desktop.menuBarText();
        StatusBarController::shared().collapseBar("test");
        run.program.loop.advance(3);

        EXPECT_EQ(run.shelfTiers(), before);
        settings = run.settings();
    }

    LaunchedRun restarted(settings);
    ASSERT_TRUE(restarted.folded());
    EXPECT_EQ(restarted.shelfTiers(), before);
}

TEST_F(ShelfAfterRestart, AFirstStartBesideLongMenusListsTheHiddenIconItSawUnderHidden)
{
    auto scenario = sim::defaultScenario();
    scenario.frontApplication = "com.example.mail";
    for (auto& app : scenario.apps) {
        if (app.bundleIdentifier == "com.example.mail")
            app.menusWidth = 900;
    }
    // Read open at the start, the bar shows Chat left of the divider and has no room for the
    // hidden icons further left.
    LaunchedRun run({}, scenario);
    const auto tiers = run.shelfTiers();
    EXPECT_EQ(tiers.at(MenuBarAccessTier::pinned), std::vector<std::string>{"Tunnel VPN"});
    EXPECT_NE(std::find(tiers.at(MenuBarAccessTier::hidden).begin(), tiers.at(MenuBarAccessTier::hidden).end(), "Chat"),
        tiers.at(MenuBarAccessTier::hidden).end());
    EXPECT_EQ(std::find(tiers.at(MenuBarAccessTier::folded).begin(), tiers.at(MenuBarAccessTier::folded).end(), "Chat"),
        tiers.at(MenuBarAccessTier::folded).end());
}

TEST_F(ShelfAfterRestart, AnItemCommandDraggedAcrossASeparatorMovesToItsNewTabAtOnceAndAfterARestart)
{
    using Tier = MenuBarAccessTier;
    struct Drag {
        const char* item;
        const char* onto;
        Tier from;
        Tier to;
    };
    // Right to left the bar reads: arrow, Tunnel VPN, fold, CloudDrive … Music Mini, Password
    // Vault, divider, Chat, 25:00 …; an item dragged onto another lands beside it.
    const std::vector<Drag> drags{{"Tunnel VPN", "Chat", Tier::pinned, Tier::hidden},
        {"Music Mini", "Chat", Tier::folded, Tier::hidden}, {"Chat", "Music Mini", Tier::hidden, Tier::folded},
        {"Chat", "Tunnel VPN", Tier::hidden, Tier::pinned}};
    const auto settings = firstRun();
    const auto has = [](const Tiers& tiers, Tier tier, const std::string& name) {
        const auto& listed = tiers.at(tier);
        return std::find(listed.begin(), listed.end(), name) != listed.end();
    };
    for (const auto& drag : drags) {
        SCOPED_TRACE(std::string(drag.item) + " onto " + drag.onto);
        testing::TemporaryFolder folder("shelf-drag");
        const auto kept = folder.path() / "positions.plist";
        PropertyValue::Dictionary after;
        {
            LaunchedRun run(settings, sim::defaultScenario(), kept);
            auto& desktop = run.program.desktop;
            ASSERT_TRUE(has(run.shelfTiers(), drag.from, drag.item));
            MenuBarAccessController::shared().close();
            // The hot key shows every item; the drag waits for the bar to hold still.
            ASSERT_TRUE(desktop.pressKeyChord("⌥⇧⌘B"));
            run.program.loop.advance(2);
            ASSERT_TRUE(desktop.commandDrag(drag.item, drag.onto));
            run.program.loop.advance(2);
            desktop.settle();
            const std::string bar = desktop.menuBarText();
            StatusBarController::shared().collapseBar("test");
            run.program.loop.advance(3);
            const auto tiers = run.shelfTiers();
            EXPECT_TRUE(has(tiers, drag.to, drag.item)) << bar;
            EXPECT_FALSE(has(tiers, drag.from, drag.item)) << bar;
            MenuBarAccessController::shared().close();
            after = run.settings();
        }
        LaunchedRun restarted(after, sim::defaultScenario(), kept);
        ASSERT_TRUE(restarted.folded());
        const auto tiers = restarted.shelfTiers();
        EXPECT_TRUE(has(tiers, drag.to, drag.item)) << restarted.program.desktop.menuBarText();
        EXPECT_FALSE(has(tiers, drag.from, drag.item)) << restarted.program.desktop.menuBarText();
    }
}

TEST_F(ShelfAfterRestart, UnreadableStoredZonesAreLoggedAndReadAgainOnTheNextOpenBar)
{
    auto settings = firstRun();
    for (const auto& [stored, problem] : std::vector<std::pair<PropertyValue, std::string>>{
             {PropertyValue("always_visible"), "observed zones ignored stored value of type string"},
             {PropertyValue(PropertyValue::Dictionary{{"com.example.tunnelvpn", PropertyValue("pinned")},
                  {"com.example.backup", PropertyValue(3)}, {"com.example.chat", PropertyValue("always_hidden")}}),
                 "observed zones skipped malformed entries count=2"}}) {
        SCOPED_TRACE(problem);
        settings[std::string(SettingsKeys::observedZones.name)] = stored;
        LaunchedRun restarted(settings);
        EXPECT_TRUE(restarted.program.log.contains("menubar", problem));
        const auto tiers = restarted.shelfTiers();
        EXPECT_EQ(tiers.at(MenuBarAccessTier::pinned), std::vector<std::string>{"Tunnel VPN"})
            << "nothing usable was kept, but the folded bar shows the pinned zone";

        // Show All reads the zones afresh and stores them again.
        MenuBarAccessController::shared().close();
        StatusBarController::shared().expandBar(true, true);
        restarted.program.loop.advance(1);
        restarted.program.desktop.settle();
        EXPECT_EQ(StatusItemManager::shared().observedZones().at("com.example.tunnelvpn"), "always_visible");
        EXPECT_EQ(restarted.program.defaults.readStringMap(SettingsKeys::observedZones.name).value,
            StatusItemManager::shared().observedZones());
    }
}

} // namespace
} // namespace tovalin
