/*
 * Checks how Environment makes, keeps and drops its shared objects, and that a construction cycle
 * or a second live environment ends in std::logic_error. The helper types append to g_events from
 * their constructors and destructors, so the order of the entries is the order of construction and
 * teardown. That list is global, so a test that reads it has to clear it first.
 */
#include "tests/support/EnvironmentFixture.h"

#include <string>
#include <vector>

using namespace tovalin;

namespace {

std::vector<std::string> g_events;

struct First {
    explicit First(Environment&) { g_events.push_back("make First"); }
    ~First() { g_events.push_back("drop First"); }
};

struct Second {
    // Asking for First in the initializer list completes it before this body runs, so "make First"
    // comes ahead of "make Second".
    explicit Second(Environment& env)
        : first(env.shared<First>())
    {
        g_events.push_back("make Second");
    }
    ~Second() { g_events.push_back("drop Second"); }
    First& first;
};

struct Loop {
    // Asks for itself while still under construction, the shortest possible cycle.
    explicit Loop(Environment& env) { env.shared<Loop>(); }
};

} // namespace

TEST(Environment, SharedObjectsAreMadeOnceOnFirstUseAndDroppedNewestFirst)
{
    g_events.clear();
    {
        // The inner scope ends the environment before the events are compared. The services are
        // declared ahead of env, so they outlive it while it drops its objects.
        sim::VirtualRunLoop loop;
        platform::MemoryUserDefaults defaults;
        sim::MemoryLogSink log;
        sim::SimulatedSystemInfo system;
        Environment env(PlatformServices{&loop, &loop, &defaults, &log, &system});
        auto& second = env.shared<Second>();
        // The lookup finds the First that Second caused to be made; a second instance would also
        // add another "make First".
        EXPECT_EQ(&second.first, &env.shared<First>());
        EXPECT_EQ(&Environment::current(), &env);
    }
    EXPECT_EQ(g_events, (std::vector<std::string>{"make First", "make Second", "drop Second", "drop First"}));
    EXPECT_EQ(Environment::currentOrNull(), nullptr);
}

TEST(Environment, ConstructionCycleIsReportedNotRecursedForever)
{
    sim::VirtualRunLoop loop;
    platform::MemoryUserDefaults defaults;
    sim::MemoryLogSink log;
    sim::SimulatedSystemInfo system;
    Environment env(PlatformServices{&loop, &loop, &defaults, &log, &system});
    EXPECT_THROW(env.shared<Loop>(), std::logic_error);
}

TEST(Environment, OnlyOneIsCurrentAtATime)
{
    sim::VirtualRunLoop loop;
    platform::MemoryUserDefaults defaults;
    sim::MemoryLogSink log;
    sim::SimulatedSystemInfo system;
    Environment env(PlatformServices{&loop, &loop, &defaults, &log, &system});
    // env is still alive here, so the temporary has to throw from its constructor.
    EXPECT_THROW(Environment(PlatformServices{&loop, &loop, &defaults, &log, &system}), std::logic_error);
}
