#include "app/SettingsKeys.h"
#include "calibration/CalibrationMemoryStore.h"
#include "calibration/CollapseReason.h"
#include "model/NativeVisibilityEngine.h"
#include "model/StatusItemManager.h"
#include "statusbar/FoldPlaceholderController.h"
#include "statusbar/MenuBarVisibilityPlan.h"
#include "tests/statusbar/BarFixture.h"
#include "tests/support/CollapseCalibrationTestSeam.h"
#include "tests/support/StatusBarControllerTestSeam.h"

#include <gtest/gtest.h>

namespace tovalin {
namespace {

using platform::PropertyValue;

class StatusBarApply : public testing::BarFixture {
protected:
    /// The own items right of every other application's, so folding has something to hide.
    StatusBarController& startRightOfOthers(int osMajor = 27, bool native = false)
    {
        placeOwnItemsRightOfOthers();
        return start(osMajor, native);
    }
    double fold(StatusBarController& bar) { return StatusBarControllerTestSeam(bar).separatorStatusItem()->length(); }
    double divider(StatusBarController& bar)
    {
        return StatusBarControllerTestSeam(bar).alwaysHiddenSeparatorStatusItem()->length();
    }
    int count(std::string_view category, std::string_view fragment) { return log.count(category, fragment); }
};

struct LengthCase {
    int osMajor;
    MenuBarPresentation presentation;
    double fold;
    /// −1: the shelf length that reaches for the front application's short menus, which here
    /// is the longest an item may be on the 1512-pt screen (724 pt).
    double divider;
};

class SeparatorLengths : public StatusBarApply, public ::testing::WithParamInterface<LengthCase> { };

TEST_P(SeparatorLengths, FollowThePlanForEachPresentation)
{
    const auto c = GetParam();
    auto& bar = startRightOfOthers(c.osMajor);
    show(bar, c.presentation);
    // On macOS 27 the first collapse searches for the cliff and then folds at what it found (or
    // at the fold tail grown from it where the fold does not reach the menus).
    desktop.advance(3);
    EXPECT_EQ(CollapseCalibrationTestSeam::foldTailBase(
                  bar.calibration(), StatusBarControllerTestSeam(bar).frontmostBundleID())
                  .value_or(fold(bar)),
        c.fold);
    EXPECT_EQ(divider(bar), c.divider >= 0 ? c.divider : 724);
    EXPECT_TRUE(StatusBarControllerTestSeam(bar).separatorStatusItem()->isVisible());
    EXPECT_TRUE(StatusBarControllerTestSeam(bar).alwaysHiddenSeparatorStatusItem()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Engines, SeparatorLengths,
    ::testing::Values(LengthCase{26, MenuBarPresentation::collapsed, 3024, 3024},
        LengthCase{26, MenuBarPresentation::shelfExpanded, 16, 3024},
        LengthCase{26, MenuBarPresentation::deepExpanded, 16, 16},
        // Folded beside short menus, the divider reaches past the screen's left end.
        LengthCase{27, MenuBarPresentation::collapsed, 718, 352},
        LengthCase{27, MenuBarPresentation::shelfExpanded, 16, -1},
        LengthCase{27, MenuBarPresentation::deepExpanded, 16, 16}),
    [](const ::testing::TestParamInfo<LengthCase>& info) {
        return "macOS" + std::to_string(info.param.osMajor) + "_" + std::string(text(info.param.presentation));
    });

TEST_F(StatusBarApply, ACollapseHidesTheFoldedItemsInOneZeroDurationGroupAfterTheCompletion)
{
    // Before macOS 27 the long legacy length pushes everything left of the separators off the bar.
    auto& bar = startRightOfOthers(26);
    EXPECT_EQ(ownBar().find("hidden]"), std::string::npos) << ownBar();
    bar.finishStartup();
    // Back to the open lengths by hand, so the next apply collapses from open.
    StatusBarControllerTestSeam(bar).separatorStatusItem()->setLength(16);
    StatusBarControllerTestSeam(bar).alwaysHiddenSeparatorStatusItem()->setLength(16);
    desktop.settle();
    const int groups = desktop.animation().groupCount();
    std::optional<double> foldAtCompletion;
    StatusBarControllerTestSeam(bar).applyVisibilityNow([&](bool ok) {
        EXPECT_TRUE(ok);
        foldAtCompletion = fold(bar);
    });
    EXPECT_EQ(foldAtCompletion, 16) << "the completion runs before any separator changes";
    EXPECT_EQ(desktop.animation().groupCount(), groups + 1);
    EXPECT_EQ(desktop.animation().lastDuration(), 0);
    EXPECT_FALSE(desktop.animation().lastAllowsImplicitAnimation());
    const auto text = ownBar();
    for (auto name : {"A[22]", "B[22]", "C[22]"})
        EXPECT_EQ(text.find(name), std::string::npos) << text;
    EXPECT_TRUE(log.contains("menubar",
        "apply presentation=collapsed sizing=legacy requestedNormal=3024 "
        "readBackNormal=3024 normalTitle=blank requestedHidden=3024 "
        "readBackHidden=3024 hiddenTitle=blank holdNormal=false "
        "frontmost=com.example.files"));
    EXPECT_TRUE(log.contains("state",
        "applyVisibility engine=publicSpacer presentation=collapsed "
        "sizing=legacy collapsed=3024.0 allowed=-1 bundlePolicy=false"));
}

TEST_F(StatusBarApply, ALengthIsWrittenOnlyWhenItMovesByMoreThanHalfAPoint)
{
    auto& bar = startRightOfOthers();
    // A known-good length remembered for the front application is what a collapse lays out
    // (and, being known to work, starts no search).
    CollapseCalibrationTestSeam::recordCollapseLength(bar.calibration(), 700, "com.example.files", true, std::nullopt);
    for (auto [current, expected] : {std::pair{700.4, 700.4}, std::pair{700.6, 700.0}}) {
        StatusBarControllerTestSeam(bar).separatorStatusItem()->setLength(current);
        show(bar, MenuBarPresentation::collapsed);
        EXPECT_EQ(fold(bar), expected);
    }
}

TEST_F(StatusBarApply, TheNativeEngineHidesTheSeparatorsAndAllowsTheTier)
{
    auto& bar = startRightOfOthers(27, true);
    show(bar, MenuBarPresentation::collapsed);
    loop.advance(1);
    EXPECT_EQ(fold(bar), 0);
    EXPECT_EQ(divider(bar), 0);
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).separatorStatusItem()->isVisible());
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).alwaysHiddenSeparatorStatusItem()->isVisible());
    EXPECT_TRUE(StatusBarControllerTestSeam(bar).foldPlaceholder().isSuppressed());
    EXPECT_TRUE(log.contains("state",
        "applyVisibility engine=nativeAllowList presentation=collapsed sizing=legacy "
        "collapsed=3024.0 allowed="));
    EXPECT_TRUE(log.contains("state", "bundlePolicy=true"));
    const auto text = ownBar();
    for (auto name : {"A[22 hidden]", "B[22 hidden]", "C[22 hidden]"})
        EXPECT_NE(text.find(name), std::string::npos) << text;
    EXPECT_TRUE(bar.foldingEffective().get());

    show(bar, MenuBarPresentation::deepExpanded);
    loop.advance(1);
    EXPECT_EQ(ownBar().find("A[22 hidden]"), std::string::npos);
}

struct ChangeUnderTheAllowList {
    const char* name;
    std::function<void(sim::SimulatedDesktop&)> change;
};

void PrintTo(const ChangeUnderTheAllowList& c, std::ostream* out)
{
    *out << c.name;
}

class AllowListThroughAChange : public StatusBarApply,
                                public ::testing::WithParamInterface<ChangeUnderTheAllowList> { };

// Each of these asks for the allow-list again. Released before the new one is asked for, the bar
// would show every folded and hidden item until the next apply's assertion is active.
TEST_P(AllowListThroughAChange, KeepsAnAllowListInForceAtEveryLayout)
{
    auto& bar = startRightOfOthers(27, true);
    show(bar, MenuBarPresentation::collapsed);
    loop.advance(1);
    ASSERT_TRUE(desktop.statusBar().allowListFilter());
    int layoutsWithoutOne = 0;
    const auto subscription = desktop.statusBar().layoutCommitted.connect([&] {
        if (!desktop.statusBar().allowListFilter())
            ++layoutsWithoutOne;
    });
    GetParam().change(desktop);
    loop.advance(5);
    EXPECT_EQ(layoutsWithoutOne, 0) << desktop.menuBarText();
    EXPECT_EQ(StatusBarControllerTestSeam(bar).currentPresentation(), MenuBarPresentation::collapsed);
    EXPECT_NE(ownBar().find("A[22 hidden]"), std::string::npos) << ownBar();
}

INSTANTIATE_TEST_SUITE_P(Changes, AllowListThroughAChange,
    ::testing::Values(ChangeUnderTheAllowList{"Wake", [](sim::SimulatedDesktop& d) { d.wake(); }},
        ChangeUnderTheAllowList{"SpaceSwitch", [](sim::SimulatedDesktop& d) { d.switchSpace(); }},
        ChangeUnderTheAllowList{"ScreenJoins",
            [](sim::SimulatedDesktop& d) {
                sim::ScreenSetup wide;
                wide.frame = platform::Rect(1512, 0, 2560, 1440);
                d.setScreens({sim::ScreenSetup{}, wide});
            }},
        ChangeUnderTheAllowList{"ApplicationQuits", [](sim::SimulatedDesktop& d) { d.quit("com.example.B"); }},
        ChangeUnderTheAllowList{"ApplicationLaunches",
            [](sim::SimulatedDesktop& d) {
                d.quit("com.example.B");
                d.advance(2);
                d.launch("com.example.B");
            }}),
    [](const ::testing::TestParamInfo<ChangeUnderTheAllowList>& info) { return info.param.name; });

// A failed activation ends the allow-list in force too; the separators take over in the same
// turn, so no layout shows the bar with nothing hiding its items.
TEST_F(StatusBarApply, WhenTheFrameworkFailsTheSeparatorsTakeOverBeforeTheBarIsLaidOut)
{
    auto& bar = startRightOfOthers(27, true);
    show(bar, MenuBarPresentation::collapsed);
    loop.advance(1);
    ASSERT_TRUE(desktop.statusBar().allowListFilter());
    int layoutsHidingNothing = 0;
    const auto subscription = desktop.statusBar().layoutCommitted.connect([&] {
        if (!desktop.statusBar().allowListFilter()
            && !StatusBarControllerTestSeam(bar).separatorStatusItem()->isVisible())
            ++layoutsHidingNothing;
    });
    desktop.menuBarFramework().setDefaultActivation({.outcome = sim::ActivationScript::Outcome::failure});
    desktop.quit("com.example.B");
    loop.advance(5);
    ASSERT_FALSE(NativeVisibilityEngine::shared().isAvailable());
    EXPECT_EQ(layoutsHidingNothing, 0) << desktop.menuBarText();
}

TEST_F(StatusBarApply, TheLaunchLineIsWrittenOnce)
{
    auto& bar = startRightOfOthers();
    show(bar, MenuBarPresentation::collapsed);
    EXPECT_EQ(count("menubar", "launch pid="), 1);
    EXPECT_TRUE(log.contains("menubar", "screens=1512x982@0,0 upper=724 unmeasured=600"));
}

TEST_F(StatusBarApply, AnOwnOrderThatReadsWrongStopsFolding)
{
    auto& bar = startRightOfOthers();
    show(bar, MenuBarPresentation::collapsed);
    EXPECT_TRUE(bar.foldingEffective().get());
    // The divider dragged right of the arrow, past the repairs that would put it back.
    testing::breakOwnOrderPastItsRepairs(bar, desktop);
    // Asked to collapse, the bar stays fully open instead.
    show(bar, MenuBarPresentation::collapsed);
    EXPECT_EQ(StatusBarControllerTestSeam(bar).readAlwaysVisibleAnchor(), false) << ownBar();
    EXPECT_FALSE(bar.alwaysVisibleAnchorReady().get());
    EXPECT_FALSE(bar.foldingEffective().get());
    EXPECT_EQ(StatusBarControllerTestSeam(bar).currentPresentation(), MenuBarPresentation::deepExpanded);
}

TEST_F(StatusBarApply, ALengthenedFoldSeparatorLeavesEvenAWrongOrderUnread)
{
    auto& bar = startRightOfOthers();
    testing::breakOwnOrderPastItsRepairs(bar, desktop);
    auto& fold = *StatusBarControllerTestSeam(bar).separatorStatusItem();
    for (const auto& [length, reading] : {std::pair{65.0, std::optional<bool>()},
             std::pair{600.0, std::optional<bool>()}, std::pair{64.0, std::optional<bool>(false)}}) {
        fold.setLength(length);
        EXPECT_EQ(StatusBarControllerTestSeam(bar).readAlwaysVisibleAnchor(), reading)
            << "fold length " << length << " " << ownBar();
    }
}

TEST_F(StatusBarApply, TheFrameLogFollowsTheLastApplyOnly)
{
    auto& bar = startRightOfOthers();
    loop.advance(1);
    log.clear();
    StatusBarControllerTestSeam(bar).applyVisibilityNow();
    loop.advance(0.1);
    StatusBarControllerTestSeam(bar).applyVisibilityNow();
    loop.advance(0.24);
    EXPECT_EQ(count("menubar", "frames apply"), 0);
    loop.advance(0.02);
    ASSERT_EQ(count("menubar", "frames apply"), 1);
    const auto toggle = bar.statusItem()->button()->screenRect();
    EXPECT_TRUE(log.contains("menubar",
        "frames apply toggle length=-1 visible=true button=" + StatusBarControllerTestSeam::rectText(*toggle)
            + " window=" + StatusBarControllerTestSeam::rectText(*toggle) + " | separator length=16 visible=true"));
    EXPECT_TRUE(log.contains("menubar", "| placeholder length=4.0 visible=true x="));
    EXPECT_EQ(StatusBarControllerTestSeam::rectText(platform::Rect(1.5, -1.5, 24.4, 23.6)), "2,-2,24x24");
}

TEST_F(StatusBarApply, TheShelfReMeasureReAppliesWhenTheDividerWouldMove)
{
    auto& bar = startRightOfOthers();
    show(bar, MenuBarPresentation::shelfExpanded);
    loop.advance(1);
    // The divider lost its shelf length and the distance reads new: the look applies once more.
    StatusBarControllerTestSeam(bar).alwaysHiddenSeparatorStatusItem()->setLength(30);
    // The fold separator grows to the left, still short, so the separators' distance reads new.
    // (A placeholder wider than its shelf length would not do: on the shelf that is room it
    // carries beside the menus for the divider, no part of the distance.)
    StatusBarControllerTestSeam(bar).separatorStatusItem()->setLength(36);
    StatusBarControllerTestSeam(bar).scheduleFrameLog("apply");
    log.clear();
    loop.advance(0.5);
    EXPECT_EQ(count("menubar", "apply presentation=shelfExpanded"), 1);
}

TEST_F(StatusBarApply, AQuitWhileCollapsedOpensAQuietWindowThatEndsByForgettingTheUnverifiedGap)
{
    auto& bar = startRightOfOthers();
    show(bar, MenuBarPresentation::collapsed);
    CollapseCalibrationTestSeam::recordCollapseLength(bar.calibration(), 700, "com.example.files", true, 40.0);
    ASSERT_TRUE(defaults.object(SettingsKeys::cliffGoodGap.name));
    log.clear();

    ASSERT_TRUE(desktop.quit("com.example.A"));
    loop.advance(1.5);
    ASSERT_TRUE(desktop.quit("com.example.B"));
    loop.advance(1.9);
    EXPECT_EQ(count("menubar", "collapse rebaseline"), 0) << "the second quit restarted the window";
    loop.advance(0.2);
    EXPECT_EQ(count("menubar", "collapse rebaseline hold frontmost=com.example.files verified=none"), 1);
    EXPECT_FALSE(defaults.object(SettingsKeys::cliffGoodGap.name)) << "forgotten in the settings";

    // A user's collapse cancels a window that is still open.
    ASSERT_TRUE(desktop.quit("com.example.C"));
    loop.advance(1);
    bar.collapseBar(CollapseReason::explicitToggle);
    loop.advance(2);
    EXPECT_EQ(count("menubar", "collapse rebaseline"), 1);
}

TEST_F(StatusBarApply, OnMacOS26ThereIsNoPlaceholder)
{
    auto& bar = start(26);
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).foldPlaceholder().item());
    EXPECT_TRUE(log.contains("menubar", "placeholder state=disabled"));
    EXPECT_EQ(ownBar().find("tovalin_fold_placeholder"), std::string::npos);
}

} // namespace
} // namespace tovalin
