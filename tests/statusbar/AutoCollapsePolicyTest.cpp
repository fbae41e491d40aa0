/*
 * Checks the auto-collapse rules as plain functions, without a clock or a bar: how a stored delay
 * is bounded, which busy signal is reported when several hold, and how recent pointer activity and
 * a drag affect the timing.
 */
#include "statusbar/AutoCollapsePolicy.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tovalin::MenuBarVisibilityPolicy;
using A = AutoCollapseAction;

TEST(AutoCollapseDelay, DefaultClampAndNotANumber)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A missing value gives 8 and the rest is held within 1 to 30. NaN comes out as 30, so it
    // neither passes through nor falls back to the default.
    const std::pair<std::optional<double>, double> cases[] = {
        {std::nullopt, 8},
        {0.2, 1},
        {0, 1},
        {-5, 1},
        {-inf, 1},
        {1, 1},
        {12.5, 12.5},
        {29.9, 29.9},
        {30, 30},
        {45, 30},
        {inf, 30},
        {nan, 30},
    };
    // The -1 only labels a missing value in the failure message.
    for (const auto& [stored, delay] : cases)
        EXPECT_EQ(configuredAutoCollapseDelay(stored), delay) << stored.value_or(-1);
}

TEST(AutoCollapseAction, FirstBusySignalWinsInItsOrder)
{
    // The flags stand in the argument order, which is not their rank. The rank is menu, mouse,
    // command, inBar, recent, chrome, toggle, and last deepOrPlacement.
    struct Case {
        const char* name;
        bool deepOrPlacement, command, inBar, chrome, toggle, menu, mouse, recent;
        A expected;
    };
    // From the third row on, the previous winner is cleared while lower signals stay set, so each
    // row pins one step of the rank. The toggle row shows that a deferral also beats the hold for
    // placement.
    const Case cases[] = {
        {"nothing in the way", false, false, false, false, false, false, false, false, A::collapse()},
        {"deep with nothing in the way", true, false, false, false, false, false, false, false, A::holdForPlacement()},
        {"all at once: menu", true, true, true, true, true, true, true, true, A::deferral("menu")},
        {"mouse before command", false, true, true, true, true, false, true, true, A::deferral("mouse")},
        {"command before the bar", false, true, true, true, true, false, false, true, A::deferral("command")},
        {"in the bar before recent", false, false, true, true, true, false, false, true, A::deferral("menubar")},
        {"recent before chrome", false, false, false, true, true, false, false, true, A::deferral("menubar-recent")},
        {"chrome before toggle", false, false, false, true, true, false, false, false, A::deferral("chrome")},
        {"toggle", true, false, false, false, true, false, false, false, A::deferral("toggle")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            autoCollapseAction(c.deepOrPlacement, c.command, c.inBar, c.chrome, c.toggle, c.menu, c.mouse, c.recent),
            c.expected)
            << c.name;
    // Without this, an equality that ignored the reason would let every deferral row pass.
    EXPECT_NE(A::deferral("menu"), A::deferral("mouse"));
}

TEST(AutoCollapseTiming, RecentPointerDragFloorAndGuide)
{
    const std::optional<double> never;
    // At time 100 an age of 0 or 2 s is recent and an age of 3 s is not.
    EXPECT_FALSE(pointerWasRecent(never, 100, recentPointerDeferral));
    EXPECT_TRUE(pointerWasRecent(100, 100, recentPointerDeferral));
    EXPECT_TRUE(pointerWasRecent(98, 100, recentPointerDeferral));
    EXPECT_FALSE(pointerWasRecent(97, 100, recentPointerDeferral));
    EXPECT_FALSE(pointerWasRecent(100.5, 100, recentPointerDeferral)) << "a time in the future is not recent";

    // After a drag the delay is at least 5 s: 3 is raised to 5, while 8 is kept.
    EXPECT_EQ(shelfDelayAfterDrag(3), 5);
    EXPECT_EQ(shelfDelayAfterDrag(8), 8);
    EXPECT_TRUE(shouldIdleCollapse(false));
    EXPECT_FALSE(shouldIdleCollapse(true));
}
