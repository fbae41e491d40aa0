/*
 * Drives a started bar through commands, clicks, the hot key and timers, and checks the flags, the
 * effective presentation and the log lines that result. The flags hold what was asked for; the
 * presentation can differ from them while start-up or onboarding forces the bar open. Tests
 * therefore bring the bar past start-up with `show()` or `finishStartup()` before they expect
 * folding, and then break one condition at a time. Delays are checked by advancing `loop` to just
 * before and just after the due time.
 */
#include "app/HotkeyManager.h"
#include "app/OnboardingStore.h"
#include "app/SettingsKeys.h"
#include "app/ShortcutsActions.h"
#include "calibration/CollapseCalibration.h"
#include "calibration/CollapseReason.h"
#include "model/ItemCategory.h"
#include "model/StatusItemManager.h"
#include "statusbar/AutoCollapseScheduler.h"
#include "statusbar/FirstLaunchCoachSeam.h"
#include "statusbar/MenuBarSampler.h"
#include "tests/statusbar/BarFixture.h"
#include "tests/statusbar/CountingCoach.h"
#include "tests/support/CollapseCalibrationTestSeam.h"
#include "tests/support/StatusBarControllerTestSeam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace tovalin {
namespace {

using platform::PropertyValue;
using P = MenuBarPresentation;

using RecordingCoach = testing::CountingCoach;

/// The bar with its own items right of the others, so folding works, and a recorded coach.
class StatusBarPresentation : public testing::BarFixture {
protected:
    // The order matters: the coach has to be installed and the items placed before `start()`, so
    // that the controller begins with both.
    StatusBarController& startBar()
    {
        env.install<FirstLaunchCoachSeam>(coach);
        placeOwnItemsRightOfOthers();
        return start();
    }
    // The fixture begins with onboarding finished, and `OnboardingStore::finish()` undoes this
    // call. It changes the setting alone; the bar's flags stay as they are until a request meets
    // the new state.
    void unfinishOnboarding() { defaults.set(SettingsKeys::onboardingFinished.name, PropertyValue(false)); }
    /// Drags the divider right of the arrow: the own order then reads wrong.
    void breakOwnOrder()
    {
        ASSERT_TRUE(desktop.commandDrag("tovalin_always_hidden_separator", "tovalin_toggle"));
        // Gives the bar time to notice the drag before a test goes on.
        loop.advance(2);
    }
    // Counts lines containing the fragment, so a short one such as "collapse" also covers the
    // withheld, blocked and retry lines.
    int count(std::string_view fragment) { return log.count("menubar", fragment); }
    // Expanded first, deep second: {false, false} is folded, {true, false} the shelf and {true,
    // true} fully open.
    static std::pair<bool, bool> flags(StatusBarController& bar)
    {
        return {bar.isExpanded().get(), bar.isDeepExpanded().get()};
    }

    // The fixture keeps its own reference, so tests can read the counts while the bar uses the
    // same coach.
    std::shared_ptr<RecordingCoach> coach = std::make_shared<RecordingCoach>();
};

TEST_F(StatusBarPresentation, PresentationFollowsTheRequestUnlessAForcingRuleHolds)
{
    auto& bar = startBar();
    EXPECT_EQ(StatusBarControllerTestSeam(bar).currentPresentation(), P::deepExpanded)
        << "before start-up nothing folds";
    bar.finishStartup();
    EXPECT_EQ(StatusBarControllerTestSeam(bar).currentPresentation(), P::collapsed);
    unfinishOnboarding();
    EXPECT_EQ(StatusBarControllerTestSeam(bar).currentPresentation(), P::deepExpanded) << "onboarding unfinished";
    // No new collapse is requested here. The earlier request still stands, so the presentation
    // returns to collapsed as soon as the forcing rule is gone.
    OnboardingStore::finish();
    EXPECT_EQ(StatusBarControllerTestSeam(bar).currentPresentation(), P::collapsed);
    bar.expandBar(false, true);
    EXPECT_EQ(StatusBarControllerTestSeam(bar).currentPresentation(), P::shelfExpanded);
    bar.expandBar(true, true);
    EXPECT_EQ(StatusBarControllerTestSeam(bar).currentPresentation(), P::deepExpanded);
}

TEST_F(StatusBarPresentation, ToggleFromEachState)
{
    auto& bar = startBar();
    const struct {
        P from;
        bool deep;
        std::pair<bool, bool> expected;
    } cases[] = {
        {P::collapsed, false, {true, false}},
        {P::collapsed, true, {true, true}},
        {P::shelfExpanded, false, {false, false}},
        {P::shelfExpanded, true, {true, true}},
        // Deep toggles back to the shelf, never to collapsed; the plain one collapses.
        {P::deepExpanded, true, {true, false}},
        {P::deepExpanded, false, {false, false}},
    };
    for (const auto& c : cases) {
        show(bar, c.from);
        // A collapse is refused while folding is ineffective, so without this check a broken
        // layout would look like a wrong toggle result.
        ASSERT_TRUE(bar.foldingEffective().get()) << ownBar();
        bar.toggleBar(c.deep);
        EXPECT_EQ(flags(bar), c.expected) << tovalin::text(c.from) << " deep=" << c.deep;
    }
}

TEST_F(StatusBarPresentation, UnfinishedOnboardingRefusesAndShowsTheCoachFullyOpen)
{
    auto& bar = startBar();
    show(bar, P::collapsed);
    // Starts a manual placement so that the refused expansion has something to clear.
    bar.revealMenuBarForManualPlacement();
    unfinishOnboarding();
    bar.expandBar(false, true);
    EXPECT_EQ(flags(bar), std::make_pair(true, true));
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).manualPlacement());
    EXPECT_EQ(coach->presented, 1);
    EXPECT_EQ(coach->lastArrow, bar.statusItem());
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).autoCollapse().isPending()) << "a refused expansion arms nothing";

    // Both calls ask to fold a bar that is fully open. Each is refused and shows the coach again,
    // which takes the count from 1 to 3, but just one of them logs a blocked collapse.
    bar.toggleBar(false);
    bar.collapseBar(CollapseReason::explicitToggle);
    EXPECT_EQ(flags(bar), std::make_pair(true, true));
    EXPECT_EQ(coach->presented, 3);
    EXPECT_EQ(count("collapse blocked reason=explicit"), 1);
}

TEST_F(StatusBarPresentation, EveryRefusedCollapseLogsWhyAndWhoAskedForIt)
{
    auto& bar = startBar();
    // `ask` makes the request through one entry point, and `line` is the log text expected from
    // it. Two rows share the trigger "explicit" and differ in the reason, so each line occurs once
    // in the whole log.
    const struct {
        const char* refusal;
        bool onboarded;
        std::function<void()> ask;
        std::string line;
    } cases[] = {
        {"separator click", false, [&] { ASSERT_TRUE(desktop.click("tovalin_separator")); },
            "collapse withheld reason=onboarding trigger=explicit"},
        {"context menu", false,
            [&] {
                // The choice has to be scripted before the right click, because the menu is
                // answered while it is open.
                desktop.scriptMenu({0.5, std::string("Collapse")});
                ASSERT_TRUE(desktop.rightClick("tovalin_toggle"));
            },
            "collapse withheld reason=onboarding trigger=menu"},
        {"Icon Shelf", false, [&] { bar.beginIconBarAccess(); },
            "collapse withheld reason=onboarding trigger=icon-shelf"},
        {"Shortcuts action", false, [] { CollapseAllIntent{}.perform({}); },
            "collapse withheld reason=onboarding trigger=app-intent"},
        // Last: the broken order stays.
        {"folding ineffective", true,
            [&] {
                // This stays last because nothing in the loop repairs the order, and `show()` in a
                // later round could no longer fold the bar.
                breakOwnOrder();
                // Open whole, both separators stand short and the broken order is read.
                bar.expandBar(true, true);
                ASSERT_FALSE(bar.foldingEffective().get()) << ownBar();
                ASSERT_TRUE(desktop.click("tovalin_separator"));
            },
            "collapse withheld reason=folding-ineffective trigger=explicit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        // Undoes the previous row first: `show()` needs finished onboarding to reach the shelf.
        // Onboarding is unfinished again after that, so the request itself is what meets the
        // refusal.
        OnboardingStore::finish();
        show(bar, P::shelfExpanded);
        if (!c.onboarded)
            unfinishOnboarding();
        const int before = count("collapse withheld");
        c.ask();
        // Some entry points, such as the menu or the Shortcuts action, may finish their work on a
        // later turn.
        loop.runUntilIdle();
        EXPECT_EQ(count(c.line), 1);
        EXPECT_EQ(count("collapse withheld"), before + 1) << "one line per refusal";
        EXPECT_TRUE(bar.isExpanded().get());
    }
    // A deep toggle never folds, so its refusal is no refused collapse.
    unfinishOnboarding();
    const int before = count("collapse withheld");
    bar.toggleBar(true);
    EXPECT_EQ(count("collapse withheld"), before);
}

TEST_F(StatusBarPresentation, ATierChangeBeforeOnboardingOpensTheBarWithTheCoachAndChangesNothing)
{
    auto& bar = startBar();
    show(bar, P::collapsed);
    unfinishOnboarding();
    // The change is refused as a whole: the bar opens, the coach points at the arrow, and the
    // settings hold no tier afterwards.
    StatusItemManager::shared().setCategory("com.example.B", ItemCategory::hidden);
    loop.runUntilIdle();
    EXPECT_EQ(flags(bar), std::make_pair(true, true));
    EXPECT_EQ(StatusBarControllerTestSeam(bar).currentPresentation(), P::deepExpanded);
    EXPECT_EQ(coach->presented, 1);
    EXPECT_EQ(coach->lastArrow, bar.statusItem());
    EXPECT_FALSE(defaults.readStringMap(SettingsKeys::tiers.name).optional()) << "no tier is stored";
}

TEST_F(StatusBarPresentation, UserCollapseFoldsAndClearsPlacementAndTimers)
{
    auto& bar = startBar();
    show(bar, P::collapsed);
    // Leaves a placement in progress with its idle timer armed, the state the collapse has to
    // clean up.
    bar.beginPlacementChrome(PlacementZone::folded, false, true);
    EXPECT_TRUE(StatusBarControllerTestSeam(bar).autoCollapse().placementIdleArmed());
    bar.collapseBar(CollapseReason::explicitToggle);
    EXPECT_EQ(flags(bar), std::make_pair(false, false));
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).manualPlacement());
    EXPECT_EQ(StatusBarControllerTestSeam(bar).currentPresentation(), P::collapsed);
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).autoCollapse().isPending());
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).autoCollapse().placementIdleArmed());
    // The line reports the state before the collapse: deep and placement are logged as true
    // although both are already cleared when the call returns.
    EXPECT_EQ(count("collapse reason=explicit deep=true placement=true frontmost="), 1);
}

// The two steps add up to 7.9 s and 8.1 s, which puts the default delay of 8 s between them.
TEST_F(StatusBarPresentation, ShelfTimesOutAfterTheDefaultDelay)
{
    auto& bar = startBar();
    show(bar, P::collapsed);
    bar.expandBar(false, true);
    loop.advance(7.9);
    EXPECT_EQ(StatusBarControllerTestSeam(bar).currentPresentation(), P::shelfExpanded);
    loop.advance(0.2);
    EXPECT_EQ(StatusBarControllerTestSeam(bar).currentPresentation(), P::collapsed);
    EXPECT_EQ(count("collapse reason=shelf-timeout"), 1);
}

TEST_F(StatusBarPresentation, SpentBudgetKeepsTheBarOpenUntilAUserRetryAfterTheCooldown)
{
    auto& bar = startBar();
    show(bar, P::collapsed);
    // The budget is kept per key, so the entries below must use the key of the application now in
    // front, or the collapse would not meet them.
    const auto key = CollapseCalibrationTestSeam::budgetKey(
        bar.calibration(), StatusBarControllerTestSeam(bar).frontmostBundleID());
    // A reference to the live budget, not a copy: the entries written here steer the collapse, and
    // the last check reads what the bar removed.
    auto& budget = CollapseCalibrationTestSeam::recoveryBudget(bar.calibration());
    budget.didSearch.insert(key);
    budget.badUpperBoundByApp[key] = 40; // 40 - 16 = 24 hides nothing
    // The cooldown counts from this time.
    budget.badUpperBoundRecordedAt[key] = loop.now();

    // From deep the refused collapse drops to the shelf and arms its timer...
    bar.expandBar(true, true);
    bar.collapseBar(CollapseReason::explicitToggle);
    EXPECT_EQ(flags(bar), std::make_pair(true, false));
    EXPECT_TRUE(StatusBarControllerTestSeam(bar).autoCollapse().isPending());
    EXPECT_EQ(count("collapse kept expanded frontmost=" + StatusBarControllerTestSeam(bar).frontmostBundleID()
                  + " candidate=24"),
        1);
    EXPECT_EQ(bar.calibration().noticePanel().kind(), RepairNoticeKind::collapseAll);
    // ...whose own collapse is refused again, without a timer and without a second notice.
    loop.advance(8.1);
    EXPECT_EQ(flags(bar), std::make_pair(true, false));
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).autoCollapse().isPending());
    EXPECT_FALSE(bar.calibration().noticePanel().isVisible()) << "a second notice would still show";

    // A timer never retries; a user collapse after the cooldown does.
    loop.advance(600);
    bar.collapseBar(CollapseReason::shelfTimeout);
    EXPECT_EQ(flags(bar), std::make_pair(true, false));
    bar.collapseBar(CollapseReason::explicitToggle);
    EXPECT_EQ(flags(bar), std::make_pair(false, false));
    EXPECT_FALSE(budget.badUpperBoundByApp.contains(key));
}

TEST_F(StatusBarPresentation, StartupCollapsesOnceWhenTheOrderIsRight)
{
    auto& bar = startBar();
    bar.finishStartup();
    EXPECT_EQ(StatusBarControllerTestSeam(bar).currentPresentation(), P::collapsed);
    // A collapse that succeeds at the first try must leave neither a pending retry nor a withheld
    // reason, or a later retry could fold a bar the user has opened.
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).startupCollapsePending());
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).startupCollapseWithheldReason());
    EXPECT_EQ(count("collapse reason=startup"), 1);
    EXPECT_EQ(coach->presented, 0);
}

TEST_F(StatusBarPresentation, FirstLaunchOpensFullyWithTheCoachAndNoRetry)
{
    auto& bar = startBar();
    unfinishOnboarding();
    bar.finishStartup();
    EXPECT_EQ(flags(bar), std::make_pair(true, true));
    EXPECT_EQ(coach->presented, 1);
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).startupCollapsePending());
    // Longer than the last start-up retry at 3.7 s, so a series started by mistake would show up
    // in the count.
    loop.advance(5);
    EXPECT_EQ(count("collapse"), 0);
}

TEST_F(StatusBarPresentation, AWithheldStartupCollapseRetriesAtItsDelaysThenGivesUp)
{
    auto& bar = startBar();
    breakOwnOrder();
    bar.finishStartup();
    EXPECT_EQ(count("collapse withheld reason=order trigger=startup"), 1);
    EXPECT_TRUE(StatusBarControllerTestSeam(bar).startupCollapsePending());
    // Seconds since `finishStartup()`, not gaps; the waits between the attempts are 0.2, 0.5, 1
    // and 2.
    const double at[] = {0.2, 0.7, 1.7, 3.7};
    double now = 0;
    for (int attempt = 1; attempt <= 4; ++attempt) {
        // Stops 0.01 s before the attempt is due, then steps 0.01 s past it. For the second
        // attempt `now` is 0.21, so the loop advances 0.48 to reach 0.69, where the counter still
        // reads 1, and then 0.71.
        loop.advance(at[attempt - 1] - now - 0.01);
        EXPECT_EQ(StatusBarControllerTestSeam(bar).startupCollapseRetryAttempt(), attempt - 1);
        loop.advance(0.02);
        now = at[attempt - 1] + 0.01;
        EXPECT_EQ(count("collapse retry reason=order attempt=" + std::to_string(attempt)), 1);
    }
    // After the fourth attempt the series ends with the bar fully open, and the 10 s below bring
    // no fifth one.
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).startupCollapsePending());
    EXPECT_EQ(flags(bar), std::make_pair(true, true));
    loop.advance(10);
    EXPECT_EQ(count("collapse retry"), 4);
}

TEST_F(StatusBarPresentation, FreshFramesWithTheOrderRightCutTheRetryWaitShort)
{
    auto& bar = startBar();
    breakOwnOrder();
    bar.finishStartup();
    loop.advance(1.8); // three retries done; the fourth is due at 3.7 s
    ASSERT_EQ(StatusBarControllerTestSeam(bar).startupCollapseRetryAttempt(), 3);
    // Puts the divider back to the left of the separator, which makes the own order right again.
    ASSERT_TRUE(desktop.commandDrag("tovalin_always_hidden_separator", "tovalin_separator"));
    loop.advance(0.5);
    ASSERT_EQ(StatusBarControllerTestSeam(bar).readAlwaysVisibleAnchor(), true) << ownBar();
    StatusBarControllerTestSeam(bar).applyVisibilityNow(); // its frame log measures the own items again
    // The steps add up to 2.8 s since start-up, well before 3.7 s, so a fourth attempt seen now
    // was brought forward by the new frames. It also succeeds, which ends the series.
    loop.advance(0.5);
    EXPECT_EQ(count("collapse retry reason=order attempt=4"), 1);
    EXPECT_EQ(StatusBarControllerTestSeam(bar).currentPresentation(), P::collapsed);
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).startupCollapsePending());
}

TEST_F(StatusBarPresentation, AUserExpansionEndsTheStartupRetries)
{
    auto& bar = startBar();
    breakOwnOrder();
    bar.finishStartup();
    ASSERT_TRUE(StatusBarControllerTestSeam(bar).startupCollapsePending());
    // With false as its second argument the expansion does not count as the user's, so the retries
    // go on. The one below passes true and cancels them, since a retry would otherwise fold what
    // the user has just opened.
    bar.expandBar(false, false);
    EXPECT_TRUE(StatusBarControllerTestSeam(bar).startupCollapsePending())
        << "the shelf's own discovery does not end the series";
    bar.expandBar(true, true);
    EXPECT_FALSE(StatusBarControllerTestSeam(bar).startupCollapsePending());
    loop.advance(5);
    EXPECT_EQ(count("collapse retry"), 0);
}

TEST_F(StatusBarPresentation, TheTimedHelpersReadTheLiveBar)
{
    auto& bar = startBar();
    show(bar, P::collapsed);
    EXPECT_TRUE(StatusBarControllerTestSeam(bar).menuBarSampler().isSampling())
        << "the arrow has a button, so sampling runs";

    // The pointer in the menu bar holds the shelf open; once it leaves, the bar folds.
    desktop.movePointer({700, 400});
    bar.expandBar(false, true);
    loop.advance(7);
    // The screen is 982 high and y grows upwards, so 975 lies in the menu bar. The pointer arrives
    // at 7 s, and at 8.1 s the due collapse has been put off with the reason "menubar".
    desktop.movePointer({700, 975});
    loop.advance(1.1);
    EXPECT_EQ(StatusBarControllerTestSeam(bar).currentPresentation(), P::shelfExpanded);
    EXPECT_EQ(StatusBarControllerTestSeam(bar).autoCollapse().lastDeferralReason(), "menubar");
    desktop.movePointer({700, 400});
    loop.advance(10);
    EXPECT_EQ(StatusBarControllerTestSeam(bar).currentPresentation(), P::collapsed);
}

TEST_F(StatusBarPresentation, TheHotKeyTogglesTheBarThroughTheBarCommands)
{
    auto& bar = startBar();
    show(bar, P::collapsed);
    // The hot key reaches the bar through this lookup, so it must return the bar under test before
    // the key press proves anything.
    ASSERT_EQ(BarCommands::of(env), &bar);
    HotkeyManager::shared().registerHotkeys();
    // Acts as a deep toggle: the first press opens a folded bar fully, and the second goes back to
    // the shelf rather than to collapsed, as in the toggle table above.
    desktop.pressKeyChord("cmd+opt+shift+b");
    loop.runUntilIdle();
    EXPECT_EQ(StatusBarControllerTestSeam(bar).currentPresentation(), P::deepExpanded);
    desktop.pressKeyChord("cmd+opt+shift+b");
    loop.runUntilIdle();
    EXPECT_EQ(StatusBarControllerTestSeam(bar).currentPresentation(), P::shelfExpanded);
}

} // namespace
} // namespace tovalin
