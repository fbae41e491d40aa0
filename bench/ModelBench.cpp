#include "model/MenuBarVisibilityPolicy.h"
#include "model/MenuBarWindowProbe.h"
#include "platform/MemoryUserDefaults.h"
#include "platform/sim/SimulatedDesktop.h"
#include "platform/sim/SimulatedSystemInfo.h"
#include "platform/sim/VirtualRunLoop.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace tovalin;

namespace {

// 300 saved tiers as a long-time user accumulates them: plain applications, helpers and agents
// stored under their own identifiers, case variants, and the family members.
MenuBarVisibilityPolicy::SavedTiers savedTiers()
{
    static constexpr const char* tiers[] = {"always_visible", "hidden", "always_hidden"};
    MenuBarVisibilityPolicy::SavedTiers saved;
    for (int i = 0; saved.size() < 290; ++i) {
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
    while (saved.size() < 300)
        saved.emplace("COM.UPPER.App" + std::to_string(saved.size()), "hidden");
    return saved;
}

} // namespace

// The identifiers one scan resolves: exact hits, case variants, family members, helpers that
// find their parent, parents that find their children, and misses that walk every rule.
static void BM_LookupRaw300SavedTiers(benchmark::State& state)
{
    const auto saved = savedTiers();
    const std::vector<std::string> queries = {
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
    for (auto _ : state) {
        for (const auto& query : queries)
            benchmark::DoNotOptimize(MenuBarVisibilityPolicy::lookupRaw(query, saved));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(queries.size()));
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
