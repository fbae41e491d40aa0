/*
 * Runs the real AutoCollapseScheduler on the virtual clock against a fake host that stands for the
 * bar. The scheduler asks the host what is shown and what is in the way, then folds through
 * collapseBar, waits and looks again, or arms nothing. The tests change the host's public fields
 * and the simulated input, advance time, and read the recorded folds and the log. The presentation
 * has to be set before arming, because it selects the short shelf timer or the 60 s idle timer.
 */
#include "statusbar/AutoCollapseScheduler.h"

#include "app/SettingsKeys.h"
#include "platform/Event.h"
#include "statusbar/MenuBarSamplingPolicy.h"
#include "tests/support/DesktopFixture.h"
#include "tests/support/DesktopScenarios.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace tovalin {
namespace {

using Phase = PresentationRequest::Phase;
using platform::Point;
using platform::PropertyValue;
using platform::Rect;

/// The bar as the scheduler sees it; a collapse folds it the way the controller's does.
class FakeSchedulerHost final : public AutoCollapseScheduler::Host {
public:
    FakeSchedulerHost(Environment& env, platform::Input& input)
        : m_env(env)
    {
        // Clicks in other applications, as the controller's outside monitor records them.
        m_outsideMonitor = input.addGlobalMonitor(platform::eventMask(platform::EventType::leftMouseDown),
            [this](const platform::Event&) { outsideClick = m_env.clock().now(); });
    }

    PresentationRequest presentationRequest() const override { return request; }
    bool barBorrowed() const override { return borrowed; }
    bool guideSessionOpen() const override { return guide; }
    bool menuTracking() const override { return menuOpen; }
    // Uses the real policy on the simulated screens, so a test reaches the menu bar by moving the
    // pointer and not by setting a flag.
    bool isMouseInMenuBar(Point point) const override
    {
        return MenuBarVisibilityPolicy::isMouseInMenuBar(point, m_env.screens().screens());
    }
    std::optional<double> lastOutsideMouseDown() const override { return outsideClick; }
    bool guideContainsMouse(Point point) const override
    {
        return std::any_of(chrome.begin(), chrome.end(), [&](const Rect& frame) { return frame.contains(point); });
    }
    // Besides recording the fold, this clears the deferral reason and the timer. Without that, the
    // next shelf would start with an old reason, and a repeated deferral might not be logged
    // again.
    void collapseBar(std::string_view reason) override
    {
        collapses.emplace_back(reason);
        collapsedAt.push_back(m_env.clock().uptime());
        request = {Phase::folded};
        scheduler->forgetDeferralReason();
        scheduler->cancelAutoCollapseTimer();
    }

    // Not owned, and null until the fixture's constructor sets it, because the host has to exist
    // before the scheduler that refers to it. collapseBar dereferences it unchecked.
    AutoCollapseScheduler* scheduler = nullptr;
    PresentationRequest request{Phase::shelf};
    bool borrowed = false;
    bool guide = false;
    bool menuOpen = false;
    std::optional<double> outsideClick;
    std::vector<Rect> chrome;
    std::vector<std::string> collapses;
    // Measured with uptime(), like the fixture's m_start, whereas outsideClick holds now(). Don't
    // subtract one from the other.
    std::vector<double> collapsedAt;

private:
    Environment& m_env;
    // The monitor's callback captures `this`. As the last member, the subscription is destroyed
    // before the fields that callback writes.
    platform::Subscription m_outsideMonitor;
};

/// The plain machine, the pointer resting mid-screen, and an open shelf.
class AutoCollapse : public testing::DesktopFixture {
protected:
    // The pointer is moved out of the menu bar before anything is armed; otherwise every timer
    // would be deferred with the reason menubar.
    AutoCollapse()
    {
        desktop.load(testing::plainScenario());
        desktop.movePointer(kAway);
        bar.scheduler = &scheduler;
    }

    /// Seconds since the test began.
    double elapsed() const { return loop.uptime() - m_start; }
    // Takes a time counted from the start of the test, not a duration, so `t` must not lie before
    // elapsed().
    void advanceTo(double t) { loop.advance(t - elapsed()); }
    int countLines(std::string_view fragment) const
    {
        const auto lines = log.lines("menubar");
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
            [&](const std::string& line) { return line.find(fragment) != std::string::npos; }));
    }

    static constexpr Point kAway{700, 400};
    static constexpr Point kInMenuBar{700, 975};

    // Declared before the scheduler, which keeps using it as its host and is therefore destroyed
    // first.
    FakeSchedulerHost bar{env, desktop.input()};
    AutoCollapseScheduler scheduler{env, bar};

    double m_start = loop.uptime();
};

TEST_F(AutoCollapse, TheDelayIsReadFromTheDefaultsAtEveryArming)
{
    // An integer is accepted as well as a double, and 45 is cut to 30. Text that is no number
    // counts as missing and gives 8.
    struct Case {
        std::optional<PropertyValue> stored;
        double delay;
    };
    const Case cases[] = {
        {std::nullopt, 8},
        {PropertyValue(0.2), 1},
        {PropertyValue(int64_t{45}), 30},
        {PropertyValue(std::string("soon")), 8},
    };
    for (const auto& c : cases) {
        if (c.stored)
            defaults.set(SettingsKeys::autoCollapseDelay.name, *c.stored);
        else
            defaults.remove(SettingsKeys::autoCollapseDelay.name);
        EXPECT_EQ(scheduler.configuredAutoCollapseDelay(), c.delay);
    }

    // The new value takes effect at this arming without rebuilding the scheduler: the bar is still
    // open at 2.9 s and folds at 3.0 s.
    defaults.set(SettingsKeys::autoCollapseDelay.name, PropertyValue(3.0));
    scheduler.scheduleAutoCollapseTimer();
    advanceTo(2.9);
    EXPECT_TRUE(bar.collapses.empty());
    advanceTo(3.0);
    EXPECT_EQ(bar.collapses, std::vector<std::string>{"shelf-timeout"});
}

TEST_F(AutoCollapse, TheShelfTimerCountsFromTheLastArmingAndFiresOnce)
{
    scheduler.scheduleAutoCollapseTimer();
    advanceTo(5);
    // Arming again at 5 s replaces the first timer, which would have fired at 8 s. The fold comes
    // at 5 + 8 = 13 s, and running on to 30 s shows that no second one follows.
    scheduler.scheduleAutoCollapseTimer();
    advanceTo(12.9);
    EXPECT_TRUE(bar.collapses.empty());
    EXPECT_TRUE(scheduler.isPending());
    advanceTo(30);
    EXPECT_EQ(bar.collapses, std::vector<std::string>{"shelf-timeout"});
    EXPECT_DOUBLE_EQ(bar.collapsedAt.front() - m_start, 13);
    EXPECT_FALSE(scheduler.isPending());
}

TEST_F(AutoCollapse, EachDeferralReasonHoldsTheShelfOpenAndIsLoggedOnce)
{
    struct Case {
        const char* reason;
        std::function<void()> begin;
        std::function<void()> end;
        /// Seconds after arming when the bar finally folds (the end comes at 10.5 s).
        double collapsesAt;
    };
    auto& input = desktop.input();
    const Case cases[] = {
        {"menu", [&] { bar.menuOpen = true; }, [&] { bar.menuOpen = false; }, 11},
        {"mouse", [&] { input.setPressedMouseButtons(platform::MouseButtons::right); },
            [&] { input.setPressedMouseButtons(0); }, 11},
        {"command", [&] { input.setModifierFlags(0, platform::ModifierFlags::command); },
            [&] { input.setModifierFlags(0); }, 11},
        // After leaving the bar the pointer still counts as there for 3 s.
        {"menubar", [&] { desktop.movePointer(kInMenuBar); }, [&] { desktop.movePointer(kAway); }, 13},
        // A click in the front application just before the timer fires.
        {"menubar-recent", [&] { desktop.clickAt(kAway); }, [] {}, 11},
        {"chrome", [&] { bar.chrome = {Rect(600, 300, 200, 200)}; }, [&] { bar.chrome.clear(); }, 11},
        // All at once: the first reason in order wins.
        {"menu",
            [&] {
                bar.menuOpen = true;
                input.setPressedMouseButtons(platform::MouseButtons::left);
                input.setModifierFlags(platform::ModifierFlags::command);
            },
            [&] {
                bar.menuOpen = false;
                input.setPressedMouseButtons(0);
                input.setModifierFlags(0);
            },
            11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        // The cases share one running clock, so all times in the loop are relative to this case's
        // arming.
        const double start = elapsed();
        log.clear();
        bar.collapses.clear();
        bar.collapsedAt.clear();
        // The previous case ended with a fold, which left the request folded; a timer armed in
        // that state would do nothing.
        bar.request = {Phase::shelf};
        scheduler.scheduleAutoCollapseTimer();
        // The signal begins at 7.9 s, just before the timer fires at 8 s. Checks at 8, 9 and 10 s
        // defer, and the signal ends at 10.5 s, so the check at 11 s folds. For the menu bar case
        // the checks at 11 and 12 s still find the pointer recent, which moves the fold to 13 s.
        advanceTo(start + 7.9);
        // The menubar-recent case needs no ending because its click ages out: made at 7.9 s, it is
        // 2.1 s old at the check at 10 s and 3.1 s old at 11 s.
        c.begin();
        advanceTo(start + 10.5);
        const std::string line = std::string("auto-collapse deferred reason=") + c.reason;
        EXPECT_TRUE(bar.collapses.empty());
        EXPECT_EQ(countLines(line), 1) << "re-checked every second, logged once";
        EXPECT_TRUE(scheduler.isPending());
        c.end();
        advanceTo(start + 20);
        ASSERT_EQ(bar.collapses, std::vector<std::string>{"shelf-timeout"});
        // Subtracting both starts leaves the seconds since arming. The comparison is approximate
        // because these times are sums of fractions.
        EXPECT_NEAR(bar.collapsedAt.front() - m_start - start, c.collapsesAt, 1e-6);
        EXPECT_EQ(scheduler.lastDeferralReason(), std::nullopt);
    }
}

// The second arming at 30 s neither logs nor restarts the idle timer, so the fold comes at 60 s
// and not at 90 s. The shelf timer behaves the other way and restarts with each arming.
TEST_F(AutoCollapse, DeepExpansionArmsTheIdleTimerOnceAndCollapsesAfterSixtySeconds)
{
    bar.request = {Phase::everything};
    scheduler.scheduleAutoCollapseTimer();
    advanceTo(30);
    scheduler.scheduleAutoCollapseTimer();
    EXPECT_EQ(countLines("auto-collapse suppressed reason=deep idle=60"), 1);
    EXPECT_TRUE(scheduler.placementIdleArmed());
    advanceTo(59.9);
    EXPECT_TRUE(bar.collapses.empty());
    advanceTo(60);
    EXPECT_EQ(bar.collapses, std::vector<std::string>{"idle"});
    EXPECT_FALSE(scheduler.placementIdleArmed());
}

// The idle timer fires at 60 s, finds the pointer in the menu bar and waits a full 60 s more, so
// the fold comes at 120 s. There are no checks every second as for the shelf; those would have
// folded the bar soon after the pointer left at 61 s.
TEST_F(AutoCollapse, ADeferralDuringPlacementReArmsTheIdleTimerForAnotherMinute)
{
    bar.request = {Phase::manualPlacement};
    scheduler.scheduleAutoCollapseTimer();
    EXPECT_EQ(countLines("auto-collapse suppressed reason=placement idle=60"), 1);
    advanceTo(59);
    desktop.movePointer(kInMenuBar);
    advanceTo(61);
    desktop.movePointer(kAway);
    EXPECT_EQ(countLines("auto-collapse deferred reason=menubar"), 1);
    EXPECT_TRUE(bar.collapses.empty());
    advanceTo(119.9);
    EXPECT_TRUE(bar.collapses.empty());
    advanceTo(120);
    EXPECT_EQ(bar.collapses, std::vector<std::string>{"idle"});
}

// The presentation is read again when the timer fires. Armed for a shelf, it goes off at 8 s,
// finds everything shown and starts the idle minute from there: 8 + 60 = 68 s.
TEST_F(AutoCollapse, AShelfThatWentDeepMeanwhileGetsTheIdleTimerInstead)
{
    scheduler.scheduleAutoCollapseTimer();
    advanceTo(4);
    bar.request = {Phase::everything};
    advanceTo(8);
    EXPECT_EQ(countLines("auto-collapse suppressed reason=deep idle=60"), 1);
    advanceTo(67.9);
    EXPECT_TRUE(bar.collapses.empty());
    advanceTo(68);
    EXPECT_EQ(bar.collapses, std::vector<std::string>{"idle"});
}

// A guide session blocks both at arming and at firing. The second half arms an idle timer first
// and opens the session afterwards, so the timer has to find the session by itself at 60 s.
// Running on to 300 s shows that nothing was left armed.
TEST_F(AutoCollapse, AGuideSessionSuppressesEveryTimerAndSaysSoOncePerRun)
{
    bar.request = {Phase::everything};
    bar.guide = true;
    scheduler.scheduleAutoCollapseTimer();
    scheduler.scheduleAutoCollapseTimer();
    EXPECT_FALSE(scheduler.isPending());
    EXPECT_EQ(countLines("auto-collapse suppressed reason=guide"), 1);

    // An idle timer armed before the session opened finds it when it fires: logged again,
    // nothing re-armed.
    bar.guide = false;
    scheduler.scheduleAutoCollapseTimer();
    bar.guide = true;
    advanceTo(60);
    EXPECT_EQ(countLines("auto-collapse suppressed reason=guide"), 2);
    EXPECT_FALSE(scheduler.isPending());
    EXPECT_FALSE(scheduler.placementIdleArmed());
    advanceTo(300);
    EXPECT_TRUE(bar.collapses.empty());
}

TEST_F(AutoCollapse, NothingIsArmedWhileTheBarIsBorrowedOrAfterItFolded)
{
    scheduler.scheduleAutoCollapseTimer();
    bar.borrowed = true;
    // Arming while the bar is borrowed also drops the timer that was already pending, which is why
    // isPending() turns false here.
    scheduler.scheduleAutoCollapseTimer();
    EXPECT_FALSE(scheduler.isPending());
    advanceTo(40);
    EXPECT_TRUE(bar.collapses.empty());

    // A timer whose bar was folded by someone else meanwhile does nothing.
    bar.borrowed = false;
    scheduler.scheduleAutoCollapseTimer();
    // Set directly and not through collapseBar, which would cancel the timer. It stays pending and
    // has to notice the folded bar when it fires.
    bar.request = {Phase::folded};
    advanceTo(80);
    EXPECT_TRUE(bar.collapses.empty());
}

// Cancelling must also reset placementIdleArmed(). If the flag stayed set, the arming at 10 s
// would be taken for a repeat, as in the test of a repeated deep arming, and the bar would stay
// open. Here it arms anew, logs a second line and folds at 10 + 60 = 70 s.
TEST_F(AutoCollapse, ACancelledIdleTimerDoesNotStopTheNextDeepExpansionFromArmingOne)
{
    bar.request = {Phase::everything};
    scheduler.scheduleAutoCollapseTimer();
    // The bar stays open because folding failed: that path only cancels.
    scheduler.cancelAutoCollapseTimer();
    EXPECT_FALSE(scheduler.placementIdleArmed());
    advanceTo(10);
    scheduler.scheduleAutoCollapseTimer();
    EXPECT_TRUE(scheduler.isPending());
    EXPECT_EQ(countLines("auto-collapse suppressed reason=deep idle=60"), 2);
    advanceTo(70);
    EXPECT_EQ(bar.collapses, std::vector<std::string>{"idle"});
}

} // namespace
} // namespace tovalin
