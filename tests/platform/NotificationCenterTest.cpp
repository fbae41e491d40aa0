/*
 * Checks who hears a post, in what order and on which thread. Each test builds a center over its
 * own virtual run loop, registers callbacks that capture locals by reference, then posts. Tokens
 * are kept in variables because an observation ends with its token.
 */
#include "platform/NotificationCenter.h"
#include "platform/sim/VirtualRunLoop.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tovalin;

TEST(NotificationCenter, DeliversSynchronouslyInRegistrationOrderUntilTheTokenGoes)
{
    sim::VirtualRunLoop loop;
    platform::NotificationCenter center(loop);
    std::vector<std::string> seen;
    auto first = center.addObserver("n", [&](const platform::Notification&) { seen.push_back("first"); });
    auto second = center.addObserver("n", [&](const platform::Notification&) { seen.push_back("second"); });
    auto other = center.addObserver("other", [&](const platform::Notification&) { seen.push_back("other"); });
    center.post("n");
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));
    // The list is not cleared, so the next post adds one entry: three in all, not four.
    first.reset();
    center.post("n");
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second", "second"}));
}

TEST(NotificationCenter, SenderFilteredObserverGetsNoObjectlessPosts)
{
    sim::VirtualRunLoop loop;
    platform::NotificationCenter center(loop);
    int sender = 0;
    int filtered = 0;
    int any = 0;
    // The filter is the address of sender: the post without an object raises only any, the one
    // carrying &sender raises both.
    auto a = center.addObserver("n", &sender, [&](const platform::Notification&) { ++filtered; });
    auto b = center.addObserver("n", [&](const platform::Notification&) { ++any; });
    center.post("n");
    center.post(platform::Notification{"n", &sender, {}});
    EXPECT_EQ(filtered, 1);
    EXPECT_EQ(any, 2);
}

TEST(NotificationCenter, MainQueueObserverRunsInlineOnMainAndQueuedFromOtherThreads)
{
    sim::VirtualRunLoop loop;
    platform::NotificationCenter center(loop);
    int calls = 0;
    auto token = center.addMainQueueObserver("n", [&](const platform::Notification&) {
        EXPECT_TRUE(loop.isMainThread());
        ++calls;
    });
    center.post("n");
    EXPECT_EQ(calls, 1);
    // Joining first rules out a race on calls; the count stays 1 because the callback waits for
    // the loop.
    std::thread([&] { center.post("n"); }).join();
    EXPECT_EQ(calls, 1);
    loop.runUntilIdle();
    EXPECT_EQ(calls, 2);
}

TEST(NotificationCenter, ObserverRemovedDuringAPostIsNotCalledAfterwards)
{
    sim::VirtualRunLoop loop;
    platform::NotificationCenter center(loop);
    // Declared ahead of the first observer, whose callback captures it by reference and ends it
    // before its turn comes.
    platform::Subscription second;
    int secondCalls = 0;
    auto first = center.addObserver("n", [&](const platform::Notification&) { second.reset(); });
    second = center.addObserver("n", [&](const platform::Notification&) { ++secondCalls; });
    center.post("n");
    EXPECT_EQ(secondCalls, 0);
}
