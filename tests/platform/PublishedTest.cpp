/*
 * Checks when observers of a published value are called and how long a subscription lasts, using
 * locals the callbacks capture.
 */
#include "platform/Published.h"

#include <gtest/gtest.h>

using namespace tovalin::platform;

TEST(Published, ObserversHearBeforeAndAfterEverySetIncludingEqualValues)
{
    Published<int> value(1);
    std::vector<std::string> events;
    auto will = value.onWillChange([&](const int& next) {
        // get() still returns the old value at this point, which is why the first event reads
        // 1->2.
        events.push_back("will " + std::to_string(value.get()) + "->" + std::to_string(next));
    });
    auto did = value.onDidChange([&](const int& now) { events.push_back("did " + std::to_string(now)); });
    value.set(2);
    value.set(2);
    EXPECT_EQ(events, (std::vector<std::string>{"will 1->2", "did 2", "will 2->2", "did 2"}));
    EXPECT_FALSE(value.setIfChanged(2));
    EXPECT_EQ(events.size(), 4u);
}

TEST(Published, SubscriptionEndsWithItsHandleAndMayOutliveTheProperty)
{
    Subscription keep;
    int calls = 0;
    {
        Published<int> value;
        keep = value.onDidChange([&](const int&) { ++calls; });
        value.set(1);
        {
            auto temporary = value.onDidChange([&](const int&) { calls += 10; });
            value.set(2);
        }
        value.set(3);
    }
    keep.reset();
    // 1 for the first set, 1 + 10 while temporary lives, 1 for the last: 13.
    EXPECT_EQ(calls, 13);
}
