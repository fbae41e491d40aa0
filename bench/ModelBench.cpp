#include "bench/GrowthReporter.h"
#include "model/MenuBarVisibilityPolicy.h"
#include "model/MenuBarWindowProbe.h"
#include "model/SavedTierIndex.h"
#include "platform/MemoryUserDefaults.h"
#include "platform/sim/SimulatedDesktop.h"
#include "platform/sim/SimulatedSystemInfo.h"
#include "platform/sim/VirtualRunLoop.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace tovalin;

namespace {

// `count` saved tiers (300 unless said) as a long-time user accumulates them: plain
// applications, helpers and agents stored under their own identifiers, case variants, and the
// family members.
MenuBarVisibilityPolicy::SavedTiers savedTiers(size_t count = 300)
{
    static constexpr const char* tiers[] = {"always_visible", "hidden", "always_hidden"};
    MenuBarVisibilityPolicy::SavedTiers saved;
    for (int i = 0; saved.size() < count - 10; ++i) {
        const std::string app = "com.vendor" + std::to_string(i % 40) + ".App" + std::to_string(i);
        saved.emplace(app, tiers[i % 3]);
        if (i % 4 == 0)
            saved.emplace(app + ".helper", tiers[(i + 1) % 3]);
        if (i % 7 == 0)
            saved.emplace(app + "-agent", tiers[i % 3]);
    }
    for (auto id : MenuBarVisibilityPolicy::glimwortFamily)
        saved.emplace(std::string(id), "hidden");
    for (auto id : MenuBarVisibilityPolicy::inputMethodCompanions)
        saved.emplace(std::string(id), "always_visible");
    while (saved.size() < count)
        saved.emplace("COM.UPPER.App" + std::to_string(saved.size()), "hidden");
    return saved;
}

// The identifiers one scan resolves: exact hits, case variants, family members, helpers that
// find their parent, parents that find their children, and misses that walk every rule.
const std::vector<std::string> kQueries = {
    "com.vendor3.App3",
    "COM.VENDOR5.APP5",
    "com.zellaklabs.zq-glimwort-pro",
    "com.vendor8.App8Helper",
    "com.vendor4.App4",
    "im.rime.inputmethod.Squirrel",
    "com.nobody.Unknown",
    "com.nobody.Unknown.Agent",
    "com.upper.app297",
    "cn.better365.iShotProHelper",
};

// The goal: a lookup through the index a filter pass or a scan makes once costs the same however
// many tiers are saved.
[[maybe_unused]] const bool kLookupGoal = bench::addGoal({"BM_SavedTierLookup", 2400, "", 2, "us", 0.2});

} // namespace

// One lookup, the queries in turn, over 75 to 2,400 saved tiers indexed once.
static void BM_SavedTierLookup(benchmark::State& state)
{
    const SavedTierIndex index(savedTiers(static_cast<size_t>(state.range(0))));
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(index.lookupRaw(kQueries[next]));
        next = (next + 1) % kQueries.size();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SavedTierLookup)->Arg(75)->Arg(600)->Arg(2400)->Unit(benchmark::kMicrosecond);

// Each query looked up without an index, as a single lookup does.
static void BM_LookupRaw300SavedTiers(benchmark::State& state)
{
    const auto saved = savedTiers();
    for (auto _ : state) {
        for (const auto& query : kQueries)
            benchmark::DoNotOptimize(MenuBarVisibilityPolicy::lookupRaw(query, saved));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kQueries.size()));
}
BENCHMARK(BM_LookupRaw300SavedTiers)->Unit(benchmark::kMicrosecond);

// The worst single lookup: nothing matches, so every rule scans the whole dictionary.
static void BM_LookupRaw300SavedTiersMiss(benchmark::State& state)
{
    const auto saved = savedTiers();
    for (auto _ : state)
        benchmark::DoNotOptimize(MenuBarVisibilityPolicy::lookupRaw("org.example.NotSaved.Thing", saved));
}
BENCHMARK(BM_LookupRaw300SavedTiersMiss)->Unit(benchmark::kMicrosecond);

namespace {

// Two 3008-pt displays; the status items on the first: the clock, 56 items of 28 applications,
// the two bar windows and the front application's window make 60 entries.
sim::Scenario sixtyWindowScenario()
{
    sim::Scenario s;
    s.name = "sixty windows";
    sim::ScreenSetup left;
    left.frame = platform::Rect(0, 0, 3008, 1692);
    sim::ScreenSetup right;
    right.name = "Right";
    right.frame = platform::Rect(3008, 0, 3008, 1692);
    s.screens = {left, right};
    s.options.layoutLatency = 0;
    s.options.buttonLatency = 0;

    sim::AppSetup system;
    system.bundleIdentifier = "com.apple.controlcenter";
    system.name = "Control Center";
    system.systemSide = true;
    sim::ItemSetup clock;
    clock.autosaveName = "Clock";
    clock.width = 100;
    system.items = {clock};
    s.apps.push_back(system);
    sim::AppSetup front;
    front.bundleIdentifier = "com.example.front";
    front.name = "Front";
    front.menusWidth = 300;
    s.apps.push_back(front);
    for (int i = 0; i < 28; ++i) {
        sim::AppSetup app;
        app.bundleIdentifier = "com.example.app" + std::to_string(i);
        app.name = "App " + std::to_string(i);
        app.activationPolicy = platform::ActivationPolicy::accessory;
        for (int j = 0; j < 2; ++j) {
            sim::ItemSetup item;
            item.autosaveName = "Item-" + std::to_string(j);
            item.width = 22;
            item.position = 1.0 + 2 * i + j;
            app.items.push_back(item);
        }
        s.apps.push_back(app);
    }
    s.frontApplication = "com.example.front";
    return s;
}

} // namespace

// One probe read: the window list call and the menu-bar filtering of its 60 entries.
static void BM_ProbeRead60Windows(benchmark::State& state)
{
    sim::VirtualRunLoop loop;
    platform::MemoryUserDefaults defaults;
    sim::SimulatedSystemInfo system;
    sim::SimulatedDesktop desktop(sim::DesktopHost::onVirtualLoop(loop, defaults, system), sixtyWindowScenario());
    desktop.settle();
    const MenuBarWindowProbe probe(desktop.windowList(), desktop.screens());
    const auto entries = desktop.windowList().copyWindowInfo(
        platform::WindowListOptions::onScreenOnly | platform::WindowListOptions::excludeDesktopElements, 0);
    if (!entries || entries->size() != 60) {
        state.SkipWithError("the scenario does not give 60 on-screen windows");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(probe.read());
}
BENCHMARK(BM_ProbeRead60Windows)->Unit(benchmark::kMicrosecond);

// The probe's own share: filtering 60 entries already read.
static void BM_ProbeFilter60Windows(benchmark::State& state)
{
    sim::VirtualRunLoop loop;
    platform::MemoryUserDefaults defaults;
    sim::SimulatedSystemInfo system;
    sim::SimulatedDesktop desktop(sim::DesktopHost::onVirtualLoop(loop, defaults, system), sixtyWindowScenario());
    desktop.settle();
    const auto entries = desktop.windowList().copyWindowInfo(
        platform::WindowListOptions::onScreenOnly | platform::WindowListOptions::excludeDesktopElements, 0);
    const auto screens = desktop.screens().screens();
    for (auto _ : state)
        benchmark::DoNotOptimize(MenuBarWindowProbe::menuBarWindows(entries, screens));
}
BENCHMARK(BM_ProbeFilter60Windows)->Unit(benchmark::kMicrosecond);
