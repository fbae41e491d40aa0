/*
 * Checks the order and the virtual time at which a simulated run loop executes work. Nothing waits
 * in real time: a test queues closures, then moves the clock with advance, and everything due on
 * the way runs at its own due time. The tests also cover cancelling through an item, a slot or a
 * timer, and holding back default-mode work while a menu is tracked.
 */
#include "platform/sim/VirtualRunLoop.h"
#include "platform/WorkItem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tovalin;
using platform::RunLoopModes;

TEST(VirtualRunLoop, RunsWorkByDueTimeAndSubmissionOrderOnTies)
{
    sim::VirtualRunLoop loop;
    std::vector<std::string> order;
    loop.asyncAfter(0.5, [&] { order.push_back("b@0.5"); });
    loop.asyncAfter(0.2, [&] { order.push_back("a@0.2"); });
    loop.asyncAfter(0.5, [&] { order.push_back("c@0.5"); });
    loop.async([&] { order.push_back("now"); });

    loop.advance(0.49);
    EXPECT_EQ(order, (std::vector<std::string>{"now", "a@0.2"}));
    // 0.49 + 0.01 reaches 0.5, where b and c are both due and run in the order they were
    // submitted.
    loop.advance(0.01);
    EXPECT_EQ(order, (std::vector<std::string>{"now", "a@0.2", "b@0.5", "c@0.5"}));
    EXPECT_DOUBLE_EQ(loop.uptime(), 0.5);
}

TEST(VirtualRunLoop, WorkRunsAtItsOwnVirtualTime)
{
    sim::VirtualRunLoop loop;
    double seenAt = -1;
    loop.asyncAfter(2.5, [&] { seenAt = loop.uptime(); });
    loop.advance(10);
    EXPECT_DOUBLE_EQ(seenAt, 2.5);
    // The clock goes on to the full 10 although the last work was due at 2.5.
    EXPECT_DOUBLE_EQ(loop.uptime(), 10);
}

TEST(VirtualRunLoop, CancelledItemNeverRunsAndSlotReplacementCancels)
{
    sim::VirtualRunLoop loop;
    int ran = 0;
    auto item = loop.asyncAfter(1, [&] { ++ran; });
    item.cancel();

    platform::WorkSlot slot;
    // The three closures add 1, 10 and 100, so the total tells which of them ran.
    slot.replace(loop.asyncAfter(1, [&] { ran += 10; }));
    slot.replace(loop.asyncAfter(1, [&] { ran += 100; }));
    EXPECT_TRUE(slot.isPending());
    loop.advance(2);
    EXPECT_EQ(ran, 100);
    EXPECT_FALSE(slot.isPending());
}

TEST(VirtualRunLoop, WorkSubmittedByWorkRunsInTheSamePass)
{
    sim::VirtualRunLoop loop;
    std::vector<double> times;
    loop.asyncAfter(1, [&] {
        times.push_back(loop.uptime());
        loop.async([&] { times.push_back(loop.uptime()); });
        // Due at 1 + 0.5 = 1.5, counted from the running item's time, so the first advance must
        // leave it waiting.
        loop.asyncAfter(0.5, [&] { times.push_back(loop.uptime()); });
    });
    loop.advance(1);
    EXPECT_EQ(times, (std::vector<double>{1.0, 1.0}));
    loop.advance(0.5);
    EXPECT_EQ(times, (std::vector<double>{1.0, 1.0, 1.5}));
}

TEST(VirtualRunLoop, RepeatingTimerFiresEveryIntervalUntilCancelled)
{
    sim::VirtualRunLoop loop;
    std::vector<double> ticks;
    auto timer = loop.scheduleRepeating(0.2, [&] { ticks.push_back(loop.uptime()); });
    loop.advance(1.0);
    ASSERT_EQ(ticks.size(), 5u);
    // Compared with a tolerance, because 0.2 has no exact binary form and the rounding can add up
    // over five ticks.
    EXPECT_NEAR(ticks.back(), 1.0, 1e-9);
    timer.cancel();
    loop.advance(1.0);
    EXPECT_EQ(ticks.size(), 5u);
}

TEST(VirtualRunLoop, TimerCancelledFromItsOwnTickStops)
{
    sim::VirtualRunLoop loop;
    int ticks = 0;
    // Declared before it is assigned so that the closure can capture it by reference and cancel
    // its own timer.
    platform::WorkItem timer;
    timer = loop.scheduleRepeating(1, [&] {
        if (++ticks == 3)
            timer.cancel();
    });
    loop.advance(10);
    EXPECT_EQ(ticks, 3);
}

TEST(VirtualRunLoop, MenuTrackingHoldsDefaultModeWorkButNotCommonModeWork)
{
    sim::VirtualRunLoop loop;
    std::vector<std::string> order;
    loop.setTrackingMenu(true);
    loop.asyncAfter(
        0.1, [&] { order.push_back("default"); }, RunLoopModes::defaultOnly);
    auto timer = loop.scheduleRepeating(0.2, [&] { order.push_back("tick"); });
    loop.advance(0.4);
    EXPECT_EQ(order, (std::vector<std::string>{"tick", "tick"}));
    loop.setTrackingMenu(false);
    // Runs the held item, overdue since 0.1, without moving on to the timer's next tick at 0.6.
    loop.runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"tick", "tick", "default"}));
    timer.cancel();
}
