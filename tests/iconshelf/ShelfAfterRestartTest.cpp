// The Icon Shelf's tiers after a restart on the default laptop: the bar folds at once from the
// length the run before stored and is never read open, yet each tier lists what it listed before.

#include "app/SettingsKeys.h"
#include "iconshelf/MenuBarAccessController.h"
#include "model/ObservedZonesStore.h"
#include "model/StatusItemManager.h"
#include "statusbar/StatusBarController.h"
#include "tests/support/FoldPromise.h"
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

/// One run of the program over the settings an earlier run left, launched at once unless what
/// watches it is to be in place first.
struct LaunchedRun : testing::ProgramLife {
    enum class Start { now, later };

    explicit LaunchedRun(const PropertyValue::Dictionary& settings, sim::Scenario scenario = sim::defaultScenario(),
        std::filesystem::path keptPositions = {}, Start start = Start::now)
        : ProgramLife(settings, std::move(scenario), std::move(keptPositions))
    {
        if (start == Start::now)
            launch();
    }

    /// "Show Folded in Menu Bar" in the arrow's menu, and the time the bar takes to lay it out.
    void showFolded()
    {
        StatusBarController::shared().expandBar(false, true);
        program.loop.advance(3);
        program.desktop.settle();
    }

    bool folded()
    {
        return StatusBarControllerTestSeam(StatusBarController::shared()).currentPresentation()
            == MenuBarPresentation::collapsed;
    }

    /// Opens the shelf (from the arrow, where the notch makes the arrow open it) and lists every
    /// tier but All.
    Tiers shelfTiers()
    {
        if (program.desktop.screens().statusItemScreen()->auxiliaryTopLeftArea)
            EXPECT_TRUE(program.desktop.click("tovalin_toggle"));
        else
            MenuBarAccessController::shared().show(std::nullopt);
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
    PropertyValue::Dictionary firstRun(sim::Scenario scenario = sim::defaultScenario())
    {
        LaunchedRun run({}, std::move(scenario));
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

namespace {

bool lists(const Tiers& tiers, MenuBarAccessTier tier, const std::string& name)
{
    const auto& listed = tiers.at(tier);
    return std::find(listed.begin(), listed.end(), name) != listed.end();
}

/// The first "Show Folded in Menu Bar" of a restart over `settings`, every layout judged from the
/// launch on; then the tabs. `item` must be listed under `tier` alone.
void expectRestartShowsNoHiddenItemAndListsUnder(const PropertyValue::Dictionary& settings, sim::Scenario scenario,
    const std::filesystem::path& kept, const std::string& item, MenuBarAccessTier tier)
{
    SCOPED_TRACE("after a restart");
    LaunchedRun restarted(settings, std::move(scenario), kept, LaunchedRun::Start::later);
    auto& desktop = restarted.program.desktop;
    testing::EveryLayoutJudge judge(desktop, testing::hiddenItemInViewBreach);
    restarted.launch();
    ASSERT_TRUE(restarted.folded());
    // Read at the start: listed where it stands before the bar is ever opened.
    const auto atStart = restarted.shelfTiers();
    MenuBarAccessController::shared().close();
    restarted.showFolded();
    judge.judge();
    EXPECT_EQ(judge.breaches(), "");
    EXPECT_EQ(testing::shelfPromiseBreach(desktop, StatusBarController::shared(), false), "") << desktop.menuBarText();
    StatusBarController::shared().collapseBar("test");
    restarted.program.loop.advance(3);
    const auto afterShowing = restarted.shelfTiers();
    for (const auto* tiers : {&atStart, &afterShowing}) {
        for (const auto other : {MenuBarAccessTier::pinned, MenuBarAccessTier::folded, MenuBarAccessTier::hidden})
            EXPECT_EQ(lists(*tiers, other, item), other == tier)
                << item << " under tab " << static_cast<int>(other) << (tiers == &atStart ? " at the start" : "");
    }
}

} // namespace

TEST_F(ShelfAfterRestart, ADropWhileTheFoldedItemsShowIsReadWhereItLandsAndNoHiddenItemStaysInView)
{
    using Tier = MenuBarAccessTier;
    struct Drop {
        const char* item;
        const char* onto;
        /// The item whose zone the drop changes: the one dragged, or one the divider passed.
        const char* moved;
        Tier from;
        Tier to;
        /// Files' menus reach past the notch, which otherwise covers the divider's middle.
        bool longMenus = false;
    };
    // "Show Folded in Menu Bar" shows, right to left: arrow, Tunnel VPN, fold, CloudDrive,
    // Clipboard, 18°, Music Mini, Password Vault, the long divider; Chat and the other hidden
    // items stand off the bar left of it, where none can be picked up, so the divider itself is
    // dragged past Chat, where the notch does not cover it (letting it go clicks it, which opens
    // the bar whole). An item dragged onto another lands beside it, on the far side.
    const std::vector<Drop> drops{
        {"Music Mini", "tovalin_always_hidden_separator", "Music Mini", Tier::folded, Tier::hidden},
        {"Weather", "tovalin_always_hidden_separator", "Weather", Tier::folded, Tier::hidden},
        {"tovalin_always_hidden_separator", "Chat", "Chat", Tier::hidden, Tier::folded, true},
        {"Music Mini", "Tunnel VPN", "Music Mini", Tier::folded, Tier::pinned},
        // Taken from right of the fold, it lets the fold and the divider move right by its width.
        {"Tunnel VPN", "tovalin_always_hidden_separator", "Tunnel VPN", Tier::pinned, Tier::hidden},
    };
    const auto scenario = [](bool longMenus) {
        auto s = sim::defaultScenario();
        for (auto& app : s.apps) {
            if (longMenus && app.bundleIdentifier == "com.example.files")
                app.menusWidth = 880;
        }
        return s;
    };
    const std::map<bool, PropertyValue::Dictionary> firstRuns{{false, firstRun()}, {true, firstRun(scenario(true))}};
    for (const auto& drop : drops) {
        SCOPED_TRACE(std::string(drop.item) + " onto " + drop.onto + (drop.longMenus ? " beside long menus" : ""));
        const auto& settings = firstRuns.at(drop.longMenus);
        testing::TemporaryFolder folder("shelf-drop");
        const auto kept = folder.path() / "positions.plist";
        PropertyValue::Dictionary after;
        {
            LaunchedRun run(settings, scenario(drop.longMenus), kept);
            auto& desktop = run.program.desktop;
            ASSERT_TRUE(lists(run.shelfTiers(), drop.from, drop.moved)) << desktop.menuBarText();
            MenuBarAccessController::shared().close();
            run.showFolded();
            ASSERT_EQ(testing::shelfPromiseBreach(desktop, StatusBarController::shared(), false), "")
                << desktop.menuBarText();
            ASSERT_TRUE(desktop.commandDrag(drop.item, drop.onto));
            // The item moves under the pointer while the user holds it; from the drop on, every
            // layout keeps what stands left of the divider off the bar.
            run.program.loop.advance(sim::defaultScenario().options.dragDuration);
            ASSERT_EQ(desktop.input().pressedMouseButtons(), 0u);
            testing::EveryLayoutJudge judge(desktop, testing::hiddenItemInViewBreach);
            run.program.loop.advance(3);
            desktop.settle();
            judge.judge();
            EXPECT_EQ(judge.breaches(), "");
            if (StatusBarControllerTestSeam(StatusBarController::shared()).currentPresentation()
                == MenuBarPresentation::shelfExpanded) {
                EXPECT_EQ(testing::shelfPromiseBreach(desktop, StatusBarController::shared(), false), "")
                    << desktop.menuBarText();
                EXPECT_EQ(run.program.log.count("menubar", "drag gaps settled presentation=shelfExpanded"), 1);
            }
            const std::string bar = desktop.menuBarText();
            StatusBarController::shared().collapseBar("test");
            run.program.loop.advance(3);
            const auto tiers = run.shelfTiers();
            EXPECT_TRUE(lists(tiers, drop.to, drop.moved)) << bar;
            EXPECT_FALSE(lists(tiers, drop.from, drop.moved)) << bar;
            MenuBarAccessController::shared().close();
            after = run.settings();
        }
        expectRestartShowsNoHiddenItemAndListsUnder(after, scenario(drop.longMenus), kept, drop.moved, drop.to);
    }
}

// Left to do: the folded bar keeps every item of the folded and hidden zones off it, stacked
// beside the menus in no order, so nothing tells the program before the first opening that a
// member's item now stands left of the divider; that opening shows it until its first check.
TEST_F(ShelfAfterRestart, DISABLED_AnItemMovedFromTheFoldedToTheHiddenZoneWhileNotRunningIsReadBeforeTheBarShowsIt)
{
    const auto settings = firstRun();
    ASSERT_TRUE(lists(before, MenuBarAccessTier::folded, "Music Mini"));
    // Music Mini's kept position now lies between Chat's and Focus Timer's, left of the divider.
    auto scenario = sim::defaultScenario();
    for (auto& app : scenario.apps) {
        if (app.bundleIdentifier == "com.example.musicmini")
            app.items.at(0).position = 10.5;
    }
    expectRestartShowsNoHiddenItemAndListsUnder(settings, scenario, {}, "Music Mini", MenuBarAccessTier::hidden);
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
