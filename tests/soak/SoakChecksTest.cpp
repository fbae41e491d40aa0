// The soak's checks at rest on a small desktop set up for one case each, so that what they judge
// is known beforehand.

#include "tests/soak/SoakChecks.h"
#include "guidance/FirstLaunchCoach.h"
#include "statusbar/StatusBarController.h"
#include "tests/soak/SoakEveryMoment.h"
#include "tests/support/StatusBarControllerTestSeam.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace tovalin;
using namespace tovalin::soak;

/// The pinned items (between the fold separator and the arrow) the bar shows behind the notch.
std::vector<std::string> pinnedBehindTheNotch(const sim::SimulatedDesktop& desktop)
{
    std::vector<std::string> out;
    bool pinned = false;
    for (const auto& item : desktop.statusBar().orderedItems()) {
        if (item->autosaveName() == "tovalin_toggle")
            pinned = true;
        else if (item->autosaveName() == "tovalin_separator")
            break;
        else if (pinned && item->placement() == sim::ItemPlacement::behindNotch)
            out.push_back(item->owner().label);
    }
    return out;
}

TEST(SoakChecksAtRest, PinnedItemsBehindTheNotchAreNotTheFoldsToShow)
{
    // A wide clock and five more pinned items: the leftmost pinned ones reach behind the notch,
    // where they stand folded or not.
    auto scenario = soakScenario(false, false);
    double position = 2.1;
    for (auto& app : scenario.apps) {
        for (const char* name : {"Backup", "Stats", "Translate", "微信", "sync-agent"})
            if (app.name == name) {
                app.items.front().position = position;
                position += 0.1;
            }
        for (auto& item : app.items)
            if (item.autosaveName == "Clock")
                item.width = 400;
    }
    tovalin::testing::TemporaryFolder folder("soak-checks");
    SoakWorld world(scenario, folder.path() / "com.zellaklabs.tovalin.plist");
    world.start();
    FirstLaunchCoach::shared().finishAndCollapse();
    world.wait(60);
    auto& bar = StatusBarController::shared();
    ASSERT_EQ(StatusBarControllerTestSeam(bar).currentPresentation(), MenuBarPresentation::collapsed)
        << world.desktop.menuBarText();
    const auto folded = pinnedBehindTheNotch(world.desktop);
    ASSERT_EQ(folded, (std::vector<std::string>{"Translate", "微信", "sync-agent", "bare-daemon"}))
        << world.desktop.menuBarText();

    EXPECT_EQ(checkAtRest(world, 0, 60).value_or(""), "");

    // Open, the bar shows them behind the notch all the same.
    bar.expandBar(false, true);
    world.wait(5);
    EXPECT_EQ(pinnedBehindTheNotch(world.desktop), folded) << world.desktop.menuBarText();
    world.terminate();
}

TEST(SoakChecksAtRest, ABarHeldStillShorterThanTheProgramReadsItIsNotNotedAsRead)
{
    tovalin::testing::TemporaryFolder folder("soak-checks");
    SoakWorld world(soakScenario(false, false), folder.path() / "com.zellaklabs.tovalin.plist");
    world.start();
    FirstLaunchCoach::shared().finishAndCollapse();
    world.wait(60);
    StatusBarController::shared().expandBar(true, true);
    world.wait(5);
    noteZonesSeenWhole(world, std::nullopt, false);
    noteZonesSeenWhole(world, 5.0, false);
    ASSERT_EQ(world.zonesSeenWhole.at("com.example.tunnelvpn"), "always_visible") << world.desktop.menuBarText();

    // Dropped among the hidden items, the item is read only once the drop has settled: a
    // rest that ends sooner says nothing of where it stands, a longer one does.
    ASSERT_TRUE(world.desktop.commandDrag("Tunnel VPN", "Chat"));
    noteZonesSeenWhole(world, std::nullopt, true);
    world.wait(0.3);
    noteZonesSeenWhole(world, 0.3, false);
    EXPECT_FALSE(world.zonesSeenWhole.contains("com.example.tunnelvpn")) << world.desktop.menuBarText();
    world.wait(2);
    noteZonesSeenWhole(world, 2.0, false);
    EXPECT_EQ(world.zonesSeenWhole.at("com.example.tunnelvpn"), "always_hidden") << world.desktop.menuBarText();
    EXPECT_EQ(checkAtRest(world, 0, 60).value_or(""), "");
    world.terminate();
}

TEST(SoakChecksAtRest, AnItemThatComesIntoViewOnlyAfterTheBarWasReadIsNotNotedAsRead)
{
    tovalin::testing::TemporaryFolder folder("soak-checks");
    SoakWorld world(soakScenario(false, false), folder.path() / "com.zellaklabs.tovalin.plist");
    world.start();
    FirstLaunchCoach::shared().finishAndCollapse();
    world.wait(60);
    // Open whole beside Mail's long menus, which push the leftmost items off; the program reads
    // what is in view then.
    ASSERT_TRUE(world.desktop.activate("com.example.mail"));
    world.wait(5);
    StatusBarController::shared().expandBar(true, true);
    noteZonesSeenWhole(world, std::nullopt, false);
    world.wait(0.5);
    noteZonesSeenWhole(world, 0.5, false);
    std::vector<std::string> offBesideMail;
    for (const auto& item : world.desktop.statusBar().orderedItems())
        if (!item->owner().ownProcess && !item->owner().bundleLower.empty()
            && item->placement() == sim::ItemPlacement::pushedOff)
            offBesideMail.push_back(item->owner().bundleLower);
    ASSERT_FALSE(offBesideMail.empty()) << world.desktop.menuBarText();

    // Files' short menus bring them into view, unread; the rest that follows outlasts the reading
    // of the bar that opened.
    ASSERT_TRUE(world.desktop.activate("com.example.files"));
    noteZonesSeenWhole(world, std::nullopt, false);
    world.wait(5);
    noteZonesSeenWhole(world, 5.0, false);
    std::vector<std::string> cameIntoView;
    for (const auto& item : world.desktop.statusBar().orderedItems())
        if (std::find(offBesideMail.begin(), offBesideMail.end(), item->owner().bundleLower) != offBesideMail.end()
            && item->placement() == sim::ItemPlacement::shown)
            cameIntoView.push_back(item->owner().bundleLower);
    ASSERT_FALSE(cameIntoView.empty()) << world.desktop.menuBarText();
    for (const auto& bundle : cameIntoView)
        EXPECT_FALSE(world.zonesSeenWhole.contains(bundle)) << bundle;
    EXPECT_EQ(checkAtRest(world, 0, 60).value_or(""), "");
    world.terminate();
}

TEST(SoakWorldBeyondClassic, TwoZoneApplicationsStraddleASeparatorAndVisitorsComeAndGoWithRestarts)
{
    tovalin::testing::TemporaryFolder folder("soak-world");
    SoakWorld world(soakScenario(false, false, true), folder.path() / "com.zellaklabs.tovalin.plist",
        folder.path() / "kept-item-positions.plist");
    world.start();
    FirstLaunchCoach::shared().finishAndCollapse();
    world.wait(60);
    // The bar text runs left to right.
    const auto at = [&](std::string_view what) { return world.desktop.menuBarText().find(what); };
    const auto npos = std::string::npos;
    ASSERT_NE(at("Rain[40"), npos) << world.desktop.menuBarText();
    EXPECT_LT(at("Rain[40"), at("tovalin_always_hidden_separator")) << world.desktop.menuBarText();
    EXPECT_GT(at("18°[36"), at("tovalin_always_hidden_separator")) << world.desktop.menuBarText();
    EXPECT_GT(at("Clip[22"), at("tovalin_separator")) << world.desktop.menuBarText();
    EXPECT_LT(at("Clipboard[22"), at("tovalin_separator")) << world.desktop.menuBarText();
    EXPECT_EQ(at("Visitor"), npos) << "visitors come only between runs";

    auto next = world.desktop.scenario();
    next.apps.push_back(visitingApplications().at(1));
    world.restart(next);
    world.wait(60);
    ASSERT_NE(at("Folded Visitor[22"), npos) << world.desktop.menuBarText();
    EXPECT_GT(at("Folded Visitor[22"), at("tovalin_always_hidden_separator")) << world.desktop.menuBarText();
    EXPECT_LT(at("Folded Visitor[22"), at("tovalin_separator")) << world.desktop.menuBarText();
    EXPECT_EQ(checkAtRest(world, 0, 60).value_or(""), "");

    next.apps.pop_back();
    world.restart(next);
    world.wait(60);
    EXPECT_EQ(at("Visitor"), npos) << world.desktop.menuBarText();
    EXPECT_EQ(checkAtRest(world, 0, 60).value_or(""), "");
    world.terminate();
}

TEST(SoakEveryMoment, AHiddenItemInViewIsToldOnceButNotInTheFirstFoldOfAFirstStartOrAtQuit)
{
    tovalin::testing::TemporaryFolder folder("soak-every-moment");
    SoakWorld world(soakScenario(true, false), folder.path() / "com.zellaklabs.tovalin.plist");
    EveryMomentCheck check(world, true);
    // Everything is in view while the coach shows, and the first fold measures where it goes.
    world.start();
    FirstLaunchCoach::shared().finishAndCollapse();
    world.wait(60);
    auto& bar = StatusBarController::shared();
    ASSERT_EQ(StatusBarControllerTestSeam(bar).currentPresentation(), MenuBarPresentation::collapsed)
        << world.desktop.menuBarText();
    EXPECT_EQ(check.takeFinding().value_or(""), "");

    // Both separators short while folded: the hidden items stand in view for a moment.
    StatusBarControllerTestSeam(bar).separatorStatusItem()->setLength(16);
    StatusBarControllerTestSeam(bar).alwaysHiddenSeparatorStatusItem()->setLength(16);
    world.wait(5);
    const auto finding = check.takeFinding().value_or("");
    EXPECT_NE(finding.find("Chat is in view left of the divider; "), std::string::npos) << finding;
    EXPECT_NE(finding.find("tovalin_always_hidden_separator[16"), std::string::npos) << finding;
    EXPECT_EQ(check.takeFinding().value_or(""), "") << "told once";

    // Quitting shows every item, as it should.
    EveryMomentCheck atQuit(world, false);
    world.terminate();
    world.desktop.statusBar().removeItemsOf(world.env->workspace().currentApplication().processIdentifier);
    world.desktop.settle();
    EXPECT_EQ(atQuit.takeFinding().value_or(""), "");
}

} // namespace
