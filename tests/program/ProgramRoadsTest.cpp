// The program driven end to end on the default simulated desktop (a notched laptop): start-up,
// the hot key's road through expand and the auto-collapse timers, and shutdown. What the bar
// does is read from the simulated menu bar itself, not from the controller's flags alone.

#include "app/NotificationNames.h"
#include "app/OnboardingStore.h"
#include "guidance/FirstLaunchCoach.h"
#include "model/ItemCategory.h"
#include "model/StatusItemManager.h"
#include "platform/sim/Scenario.h"
#include "program/AppDelegate.h"
#include "statusbar/StatusBarController.h"
#include "tests/support/WindowFixture.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace tovalin;
using namespace tovalin::testing;
using sim::ItemPlacement;

namespace {

constexpr const char* kChord = "⌥⇧⌘B";

// The default desktop's items by tier, as its stored positions place them around the program's
// own items: one pinned beside the arrow, five folded, six always hidden.
const std::vector<std::string> kPinned = {"Tunnel VPN"};
const std::vector<std::string> kFolded = {"CloudDrive", "Clipboard", "18°", "Music Mini", "Password Vault"};
const std::vector<std::string> kAlwaysHidden = {"Chat", "25:00", "Screenshot", "Backup", "Stats", "Translate"};

std::vector<std::string> allOthers()
{
    std::vector<std::string> all = kPinned;
    all.insert(all.end(), kFolded.begin(), kFolded.end());
    all.insert(all.end(), kAlwaysHidden.begin(), kAlwaysHidden.end());
    return all;
}

class ProgramRoads : public WindowFixture {
protected:
    void useMenuBarFramework()
    {
        auto scenario = firstLaunchScenario();
        scenario.menuBarFramework.present = true;
        desktop.load(scenario);
    }

    void launch(bool onboarded = true)
    {
        if (onboarded)
            OnboardingStore::finish();
        delegate.applicationDidFinishLaunching();
        // Frames follow the scenario's latencies; the start-up collapse waits for them at most 3.7 s.
        loop.advance(4);
        desktop.settle();
    }

    void pressHotKey()
    {
        ASSERT_TRUE(desktop.pressKeyChord(kChord));
        loop.runUntilIdle();
        desktop.settle();
    }

    /// Lets virtual time pass and shows the layout that results.
    void wait(double seconds)
    {
        loop.advance(seconds);
        desktop.settle();
    }

    ItemPlacement placement(const std::string& name)
    {
        const auto item = desktop.statusBar().find(name);
        EXPECT_TRUE(item) << "no item " << name << " in " << desktop.menuBarText();
        return item ? item->placement() : ItemPlacement::absent;
    }

    /// Items among `names` whose placement differs from `wanted` (empty when all match).
    std::vector<std::string> notIn(const std::vector<std::string>& names, std::initializer_list<ItemPlacement> wanted)
    {
        std::vector<std::string> out;
        for (const auto& name : names)
            if (std::find(wanted.begin(), wanted.end(), placement(name)) == wanted.end())
                out.push_back(name);
        return out;
    }
    /// In the bar and in its place; behind the notch counts, as the notch only occludes.
    std::vector<std::string> notLaidOut(const std::vector<std::string>& names)
    {
        return notIn(names, {ItemPlacement::shown, ItemPlacement::behindNotch});
    }
    std::vector<std::string> notGone(const std::vector<std::string>& names)
    {
        return notIn(names, {ItemPlacement::pushedOff, ItemPlacement::absent, ItemPlacement::ejected});
    }

    int count(std::string_view fragment) { return log.count("menubar", fragment); }

    std::pair<bool, bool> flags()
    {
        auto& bar = StatusBarController::shared();
        return {bar.isExpanded().get(), bar.isDeepExpanded().get()};
    }

    const std::vector<std::string> none;
    AppDelegate delegate{env};
};

} // namespace

TEST_F(ProgramRoads, StartUpScansTwicePrintsOnlyTheBannerAndCollapses)
{
    // Each inventory scan announces the catalog; the hot key tells the two scans apart.
    std::vector<size_t> hotKeysAtScan;
    auto scans = env.notifications().addObserver(std::string(NotificationNames::menuBarCatalogDidChange),
        [&](const auto&) { hotKeysAtScan.push_back(desktop.hotKeys().registrations().size()); });
    launch();

    EXPECT_EQ(hotKeysAtScan, (std::vector<size_t>{0, 1}))
        << "one scan at the inventory's creation, one after the hot key";
    EXPECT_EQ(log.outputLines(), (std::vector<std::string>{AppDelegate::kStartBanner}));
    EXPECT_EQ(count("collapse reason=startup"), 1);
    EXPECT_EQ(flags(), std::make_pair(false, false));

    // The first collapse measures how long the fold separator may grow, then folds at that length.
    wait(3);
    EXPECT_EQ(count("search begin"), 1);
    const auto bar = desktop.menuBarText();
    EXPECT_EQ(notIn({"tovalin_toggle"}, {ItemPlacement::shown}), none) << bar;
    EXPECT_EQ(notIn(kPinned, {ItemPlacement::shown}), none) << bar;
    EXPECT_EQ(notGone(kAlwaysHidden), none) << bar;
    // The measured length stays a few points under the bound, which may leave room for the folded
    // items nearest the menus until the verification lengthens the fold; the others are gone.
    EXPECT_EQ(notGone({"18°", "Music Mini", "Password Vault"}), none) << bar;
}

TEST_F(ProgramRoads, AFirstStartKeepsTheBarOpenWithTheCoachWhoseLastStepFoldsIt)
{
    launch(false);
    EXPECT_EQ(log.outputLines(), (std::vector<std::string>{AppDelegate::kStartBanner}));
    EXPECT_EQ(count("collapse reason=startup"), 0);
    EXPECT_EQ(flags(), std::make_pair(true, true));
    EXPECT_EQ(notLaidOut(allOthers()), none) << desktop.menuBarText();

    auto& coach = FirstLaunchCoach::shared();
    ASSERT_TRUE(coach.isVisible());
    pressHotKey();
    EXPECT_EQ(flags(), std::make_pair(true, true)) << "nothing folds before the coach is done";
    for (int step = 0; step < 4; ++step)
        coach.next();
    wait(1);
    EXPECT_FALSE(coach.isVisible());
    EXPECT_EQ(count("collapse reason=onboarding"), 1);
    EXPECT_EQ(flags(), std::make_pair(false, false));
    EXPECT_EQ(notGone(kAlwaysHidden), none) << desktop.menuBarText();
}

TEST_F(ProgramRoads, HotKeyOpensEverythingThenTheTimersFoldTheBarAgain)
{
    launch();
    ASSERT_EQ(flags(), std::make_pair(false, false));

    // Collapsed → deep: every item back in the bar; the idle timer folds it after 60 s.
    pressHotKey();
    EXPECT_EQ(flags(), std::make_pair(true, true));
    EXPECT_EQ(notLaidOut(allOthers()), none) << desktop.menuBarText();
    wait(59.9);
    EXPECT_EQ(notLaidOut(allOthers()), none) << "idle timer fired early";
    wait(0.2);
    EXPECT_EQ(count("collapse reason=idle"), 1);
    EXPECT_EQ(flags(), std::make_pair(false, false));
    EXPECT_EQ(notGone(kAlwaysHidden), none) << desktop.menuBarText();

    // Deep → shelf on a second press: the folded items come back while the divider keeps the
    // always-hidden side pushed away; the shelf times out after the default 8 s.
    pressHotKey();
    pressHotKey();
    EXPECT_EQ(flags(), std::make_pair(true, false));
    wait(0.5);
    EXPECT_EQ(notIn(kFolded, {ItemPlacement::shown}), none) << desktop.menuBarText();
    EXPECT_GT(desktop.statusBar().find("tovalin_always_hidden_separator")->length(),
        StatusBarController::expandedSeparatorLength);
    EXPECT_EQ(notGone({"Translate", "Stats"}), none) << desktop.menuBarText();
    wait(7.3);
    EXPECT_EQ(flags(), std::make_pair(true, false)) << "shelf timer fired early";
    wait(0.3);
    EXPECT_EQ(count("collapse reason=shelf-timeout"), 1);
    EXPECT_EQ(flags(), std::make_pair(false, false));
    EXPECT_EQ(notGone(kAlwaysHidden), none) << desktop.menuBarText();
}

TEST_F(ProgramRoads, ShelfTimerWaitsWhileThePointerIsInTheMenuBar)
{
    defaults.set("autoCollapseDelay", platform::PropertyValue(3.0));
    launch();
    pressHotKey();
    pressHotKey();
    ASSERT_EQ(flags(), std::make_pair(true, false));

    desktop.movePointer(platform::Point(700, 970)); // in the 37 pt bar at the screen's top
    wait(10);
    EXPECT_EQ(flags(), std::make_pair(true, false));
    EXPECT_EQ(count("auto-collapse deferred reason=menubar"), 1) << "logged once, re-checked every second";

    desktop.movePointer(platform::Point(700, 400));
    wait(1);
    EXPECT_EQ(flags(), std::make_pair(true, false)) << "the pointer was in the bar a moment ago";
    wait(4);
    EXPECT_EQ(count("auto-collapse deferred reason=menubar-recent"), 1);
    EXPECT_EQ(count("collapse reason=shelf-timeout"), 1);
    EXPECT_EQ(flags(), std::make_pair(false, false));
}

TEST_F(ProgramRoads, WithTheMenuBarFrameworkEachPresentationShowsExactlyItsTiers)
{
    useMenuBarFramework();
    launch();
    auto& inventory = StatusItemManager::shared();
    inventory.setCategory("com.example.tunnelvpn", ItemCategory::alwaysVisible);
    inventory.setCategory("com.example.chat", ItemCategory::alwaysHidden);
    wait(1);
    const std::vector<std::string> folded = {"CloudDrive", "Clipboard", "18°", "25:00", "Backup"};

    EXPECT_EQ(notIn({"Tunnel VPN"}, {ItemPlacement::shown}), none) << desktop.menuBarText();
    EXPECT_EQ(notIn(folded, {ItemPlacement::absent}), none) << desktop.menuBarText();
    EXPECT_EQ(notIn({"Chat"}, {ItemPlacement::absent}), none) << desktop.menuBarText();

    pressHotKey();
    EXPECT_EQ(notLaidOut(allOthers()), none) << desktop.menuBarText();

    pressHotKey();
    wait(0.5);
    EXPECT_EQ(notIn(folded, {ItemPlacement::shown}), none) << desktop.menuBarText();
    EXPECT_EQ(notIn({"Chat"}, {ItemPlacement::absent}), none) << desktop.menuBarText();
}

class ProgramShutdown : public ProgramRoads, public ::testing::WithParamInterface<bool> { };

TEST_P(ProgramShutdown, ShowsEveryItemRemovesTheHotKeyAndEndsWithTheExitBanner)
{
    const bool framework = GetParam();
    if (framework)
        useMenuBarFramework();
    launch();
    ASSERT_EQ(notGone({"Chat"}), none) << "collapsed first: " << desktop.menuBarText();

    delegate.applicationWillTerminate();
    loop.runUntilIdle();
    EXPECT_TRUE(desktop.hotKeys().registrations().empty());
    EXPECT_EQ(log.outputLines(), (std::vector<std::string>{AppDelegate::kStartBanner, AppDelegate::kExitBanner}));
    if (!framework) {
        // The separators leave with the process; nothing is reset or saved on the way out.
        desktop.statusBar().removeItemsOf(env.workspace().currentApplication().processIdentifier);
    }
    desktop.settle();
    EXPECT_EQ(notLaidOut(allOthers()), none) << desktop.menuBarText();
}

INSTANTIATE_TEST_SUITE_P(Engines, ProgramShutdown, ::testing::Values(true, false),
    [](const auto& info) { return info.param ? "MenuBarFramework" : "Separators"; });
