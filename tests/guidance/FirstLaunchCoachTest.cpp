#include "guidance/FirstLaunchCoach.h"
#include "app/OnboardingStore.h"
#include "app/SettingsKeys.h"
#include "calibration/CollapseCalibration.h"
#include "calibration/OwnOrderRepair.h"
#include "guidance/PlacementGuideController.h"
#include "model/StatusItemManager.h"
#include "statusbar/StatusBarController.h"
#include "tests/support/CollapseCalibrationTestSeam.h"
#include "tests/support/DesktopScenarios.h"
#include "tests/support/StatusBarControllerTestSeam.h"
#include "tests/support/WindowFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

namespace tovalin {
namespace {

using platform::Rect;

/// A first start on the plain machine (a 1512 × 982 screen, own items right of A, B and C): the
/// bar finishes start-up with onboarding unfinished, so the coach shows. Without views the panel
/// keeps its first height.
class FirstLaunch : public testing::WindowFixture {
protected:
    StatusBarController& start(bool nativeEngine = false)
    {
        auto scenario = testing::plainScenario(27);
        scenario.menuBarFramework.present = nativeEngine;
        desktop.load(scenario);
        testing::placeOwnItemsRightOfOthers(defaults);
        auto& bar = StatusBarController::shared();
        desktop.settle();
        bar.finishStartup();
        desktop.advance(0.1);
        return bar;
    }

    FirstLaunchCoach& coach() { return FirstLaunchCoach::shared(); }
    Rect panel() { return coach().panel()->frame(); }
    static Rect visibleFrame(const StatusBarController& bar) { return bar.screenForStatusItem()->visibleFrame; }

    /// Where the panel should stand under the arrow as it is now.
    double expectedLeft(const StatusBarController& bar)
    {
        const Rect vf = visibleFrame(bar);
        return std::clamp(bar.arrowButtonScreenRect()->midX() - 190, vf.minX() + 8, vf.maxX() - 8 - 380);
    }

    int count(std::string_view fragment)
    {
        const auto lines = log.lines("menubar");
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
            [&](const std::string& line) { return line.find(fragment) != std::string::npos; }));
    }
};

TEST_F(FirstLaunch, TheCoachHangsUnderTheArrowAndEveryCollapseIsRefusedUntilItIsDone)
{
    auto& bar = start();
    ASSERT_TRUE(coach().isVisible());
    EXPECT_TRUE(coach().panel()->isKeyWindow()) << "Return must reach its button";
    EXPECT_EQ(panel().size, (platform::Size{380, 360}));
    EXPECT_EQ(panel().minX(), expectedLeft(bar));
    EXPECT_EQ(panel().maxY(), visibleFrame(bar).maxY() - 10);
    EXPECT_TRUE(bar.isExpanded().get() && bar.isDeepExpanded().get());
    EXPECT_FALSE(coach().isLookingForAnchor()) << "the first retry found the arrow";

    coach().next();
    bar.collapseBar("hotkey");
    EXPECT_TRUE(bar.isDeepExpanded().get());
    EXPECT_EQ(coach().step().get(), 0) << "a refused collapse presents the coach again from its start";
    EXPECT_EQ(count("collapse reason="), 0);
}

TEST_F(FirstLaunch, FourStepsThenDoneStoresTheFlagAndFoldsTheBar)
{
    auto& bar = start();
    EXPECT_EQ(coach().stepCount(), 4);
    for (int step = 1; step <= 3; ++step) {
        coach().next();
        EXPECT_EQ(coach().step().get(), step);
        EXPECT_TRUE(coach().isVisible());
    }
    coach().next();
    EXPECT_TRUE(OnboardingStore::isFinished());
    EXPECT_FALSE(coach().isVisible());
    EXPECT_FALSE(bar.isExpanded().get());
    EXPECT_EQ(count("collapse reason=onboarding"), 1);

    coach().rebind(bar.statusItem());
    EXPECT_FALSE(coach().isVisible()) << "a hidden coach ignores a re-made arrow";
}

// A second instance on the same settings: the first's finished coach arrives with a write that
// takes in its file, which tells this one's observers of the flag as a change made here does.
TEST_F(FirstLaunch, TheFlagFinishedByAnotherInstanceClosesThePanel)
{
    start();
    coach().next();
    ASSERT_TRUE(coach().isVisible());

    defaults.set(SettingsKeys::onboardingFinished.name, true);
    EXPECT_FALSE(coach().isVisible());
    desktop.advance(2);
    EXPECT_FALSE(coach().isVisible()) << "the arrow's search does not bring it back";
    EXPECT_FALSE(coach().isLookingForAnchor());
}

TEST_F(FirstLaunch, WithTheNativeEngineTheOneStepIsAlsoTheLast)
{
    auto& bar = start(true);
    EXPECT_EQ(coach().stepCount(), 1);
    coach().next();
    EXPECT_TRUE(OnboardingStore::isFinished());
    EXPECT_FALSE(coach().isVisible());
    EXPECT_EQ(count("collapse reason=onboarding"), 1);
    EXPECT_FALSE(bar.isExpanded().get());
}

TEST_F(FirstLaunch, TheCoachFollowsTheArrowWhenItMovesOrChangesScreen)
{
    auto& bar = start();
    // The clock grows: every item on its left, the arrow too, moves left.
    const double before = bar.arrowButtonScreenRect()->midX();
    ASSERT_TRUE(desktop.resizeItem("Clock", 400));
    ASSERT_LT(bar.arrowButtonScreenRect()->midX(), before - 250);
    EXPECT_EQ(panel().minX(), expectedLeft(bar));

    // A second display takes the menu bar.
    sim::ScreenSetup main;
    main.frame = Rect(0, 0, 1512, 982);
    sim::ScreenSetup second;
    second.frame = Rect(1512, 0, 2560, 1440);
    desktop.setScreens({main, second});
    desktop.setMenuBarScreen(1);
    desktop.advance(0.1);
    ASSERT_GT(bar.arrowButtonScreenRect()->minX(), 1512);
    EXPECT_EQ(panel().minX(), expectedLeft(bar));
    EXPECT_EQ(panel().maxY(), 1440 - 24 - 10);
}

TEST_F(FirstLaunch, WithoutAnArrowTheCoachWaitsAtTheRightForAboutOneSecond)
{
    auto& bar = start();
    coach().present(nullptr);
    const Rect vf = visibleFrame(bar);
    EXPECT_EQ(panel().minX(), vf.maxX() - 8 - 380);
    EXPECT_EQ(coach().anchorMidX(), std::nullopt);
    desktop.advance(0.9);
    EXPECT_TRUE(coach().isLookingForAnchor());
    desktop.advance(0.15);
    EXPECT_FALSE(coach().isLookingForAnchor()) << "20 looks 0.05 s apart";

    // A re-made arrow elsewhere: the shown coach hangs under it from now on.
    auto arrow = desktop.statusBar().statusItem(24);
    desktop.settle();
    coach().rebind(arrow);
    ASSERT_TRUE(coach().anchorMidX());
    EXPECT_EQ(*coach().anchorMidX(), arrow->button()->screenRect()->midX());
}

TEST_F(FirstLaunch, TheReportedHeightSizesThePanelWithinItsBoundsAndIgnoresSmallChanges)
{
    auto& bar = start();
    const double top = visibleFrame(bar).maxY() - 10;
    const struct {
        double reported;
        double height;
    } cases[] = {{100, 180}, {300, 300}, {300.4, 300}, {600, 520}, {520.3, 520}};
    for (const auto& c : cases) {
        coach().noteContentHeight(c.reported);
        EXPECT_EQ(panel().height(), c.height) << c.reported;
        EXPECT_EQ(panel().maxY(), top) << c.reported;
        EXPECT_EQ(coach().panel()->contentMinSize().height, c.height);
    }
}

TEST_F(FirstLaunch, ATierChoiceBeforeOnboardingOpensTheBarWithTheCoachAndChangesNothing)
{
    auto& bar = start();
    coach().next();
    ASSERT_EQ(coach().step().get(), 1);

    auto& inventory = StatusItemManager::shared();
    inventory.setCategory("com.example.A", ItemCategory::alwaysHidden);
    EXPECT_EQ(coach().step().get(), 0) << "presented again";
    EXPECT_TRUE(coach().isVisible());
    EXPECT_TRUE(bar.isDeepExpanded().get());
    for (const auto& item : inventory.items())
        EXPECT_FALSE(item->hasSavedTier()) << item->bundleId();
}

TEST_F(FirstLaunch, EachGuideStartBeforeOnboardingShowsTheCoachAgainFromItsFirstStep)
{
    start();
    auto& guide = PlacementGuideController::shared();
    // Per-application guides do not run on this system at all; the other two starts are gated.
    const std::pair<const char*, std::function<void()>> starts[] = {
        {"tour", [&] { guide.startSlotTour(); }},
        {"anchor", [&] { guide.startAnchorRepair(false, true); }},
    };
    for (const auto& [name, startGuide] : starts) {
        coach().next();
        ASSERT_GT(coach().step().get(), 0) << name;
        startGuide();
        EXPECT_EQ(coach().step().get(), 0) << name;
        EXPECT_TRUE(coach().isVisible()) << name;
        EXPECT_FALSE(guide.hasSession()) << name;
    }
}

// The own items out of order on a first start: the automatic repair waits while the coach shows
// and runs when the user presses the coach's last button.
TEST_F(FirstLaunch, TheCoachsDoneRunsTheOwnOrderRepairThatWaitedForIt)
{
    desktop.load(testing::plainScenario(27));
    // The fold separator stands right of the arrow.
    defaults.set(platform::preferredPositionKey("tovalin_toggle"), platform::PropertyValue(2.0));
    defaults.set(platform::preferredPositionKey("tovalin_separator"), platform::PropertyValue(1.0));
    defaults.set(platform::preferredPositionKey("tovalin_always_hidden_separator"), platform::PropertyValue(3.0));
    auto& bar = StatusBarController::shared();
    desktop.settle();
    bar.finishStartup();
    desktop.advance(2);
    ASSERT_EQ(StatusBarControllerTestSeam(bar).readAlwaysVisibleAnchor(), false) << desktop.menuBarText();
    ASSERT_TRUE(coach().isVisible());
    EXPECT_TRUE(CollapseCalibrationTestSeam::orderRepair(bar.calibration()).pendingAutomaticRepair());
    EXPECT_EQ(count("own-order repair"), 0) << "not while the coach shows";

    while (coach().isVisible())
        coach().next();
    EXPECT_EQ(count("own-order repair"), 1);
    EXPECT_FALSE(CollapseCalibrationTestSeam::orderRepair(bar.calibration()).pendingAutomaticRepair());
    desktop.advance(1);
    EXPECT_EQ(StatusBarControllerTestSeam(bar).readAlwaysVisibleAnchor(), true) << desktop.menuBarText();
}

} // namespace
} // namespace tovalin
