#include "app/Environment.h"
#include "app/SettingsKeys.h"
#include "model/StatusItemManager.h"
#include "platform/MemoryUserDefaults.h"
#include "platform/sim/MemoryLogSink.h"
#include "platform/sim/SimulatedDesktop.h"
#include "platform/sim/SimulatedSystemInfo.h"
#include "platform/sim/VirtualRunLoop.h"
#include "program/Composition.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace tovalin;

namespace {

// `count` running applications as a busy machine has them: agents and ordinary applications of
// 40 vendors, some helpers, services and system processes the filter drops, and one instance run
// twice.
sim::Scenario runningApps(int count)
{
    sim::Scenario s;
    s.name = "running applications";
    s.options.layoutLatency = 0;
    s.options.buttonLatency = 0;
    for (int i = 0; static_cast<int>(s.apps.size()) < count; ++i) {
        sim::AppSetup app;
        const std::string vendor = "com.vendor" + std::to_string(i % 40);
        app.bundleIdentifier = vendor + ".App" + std::to_string(i);
        app.name = "App " + std::to_string(i);
        app.activationPolicy = i % 3 == 0 ? platform::ActivationPolicy::regular : platform::ActivationPolicy::accessory;
        if (i % 10 == 7)
            app.bundleIdentifier += "Helper";
        if (i % 25 == 3)
            app.bundleIdentifier = "com.apple.process" + std::to_string(i);
        if (i % 31 == 5)
            app.bundleIdentifier = vendor + ".sync-service";
        app.running = true;
        s.apps.push_back(app);
    }
    return s;
}

// `count` saved tiers: listed applications, helpers saved under their own identifiers, case
// variants, and applications that are not running.
void saveTiers(platform::UserDefaults& defaults, int count)
{
    static constexpr const char* tiers[] = {"always_visible", "hidden", "always_hidden"};
    platform::PropertyValue::Dictionary saved;
    for (int i = 0; static_cast<int>(saved.size()) < count; ++i) {
        std::string id = "com.vendor" + std::to_string(i % 40) + ".App" + std::to_string(i * 3);
        if (i % 5 == 0)
            id += ".helper";
        if (i % 7 == 0)
            id = "COM.VENDOR" + std::to_string(i % 40) + ".APP" + std::to_string(i * 3);
        if (i % 9 == 0)
            id = "org.gone.App" + std::to_string(i);
        saved.emplace(id, tiers[i % 3]);
    }
    defaults.set(SettingsKeys::tiers.name, std::move(saved));
}

// What the Icon Shelf's walk reports on such a machine: every other application's item, and
// items of helpers that resolve to their application through the family rules.
StatusItemManager::BundleIDSet walkedCatalog(const sim::Scenario& scenario)
{
    StatusItemManager::BundleIDSet ids;
    for (size_t i = 0; i < scenario.apps.size(); ++i) {
        if (i % 2 == 0)
            ids.insert(scenario.apps[i].bundleIdentifier);
        if (i % 5 == 1)
            ids.insert(scenario.apps[i].bundleIdentifier + ".StatusAgent");
    }
    return ids;
}

// One full scan: filtering, tier resolution through the family rules, the catalog check, icons,
// catalog order, the notice plan with its two writes, and the publication.
void scan(benchmark::State& state, int apps, int savedTiers, bool filledCatalog, int64_t complexityN)
{
    sim::VirtualRunLoop loop;
    platform::MemoryUserDefaults defaults;
    sim::MemoryLogSink log;
    sim::SimulatedSystemInfo system;
    const sim::Scenario scenario = runningApps(apps);
    sim::SimulatedDesktop desktop(sim::DesktopHost::onVirtualLoop(loop, defaults, system), scenario);
    PlatformServices services{&loop, &loop, &defaults, &log, &system};
    desktop.provideServices(services);
    Environment env(services);
    saveTiers(defaults, savedTiers);

    auto& inventory = StatusItemManager::shared();
    if (filledCatalog)
        inventory.updateAccessibleMenuBarCatalog(walkedCatalog(scenario));
    if (inventory.items().size() + inventory.otherRunningItems().size() < static_cast<size_t>(apps) * 3 / 4) {
        state.SkipWithError("the scenario does not list enough applications");
        return;
    }
    for (auto _ : state) {
        inventory.scanRunningApplications();
        benchmark::DoNotOptimize(inventory.items().data());
    }
    state.SetComplexityN(complexityN);
    state.SetItemsProcessed(state.iterations() * complexityN);
    state.counters["listed"] = static_cast<double>(inventory.items().size());
    state.counters["other"] = static_cast<double>(inventory.otherRunningItems().size());
}

// Growth in running applications, 100 saved tiers; items_per_second stays level when the scan
// is linear in them.
void BM_ScanByApps(benchmark::State& state)
{
    scan(state, static_cast<int>(state.range(0)), 100, false, state.range(0));
}
void BM_ScanByAppsWithCatalog(benchmark::State& state)
{
    scan(state, static_cast<int>(state.range(0)), 100, true, state.range(0));
}
// Growth in saved tiers, 200 running applications.
void BM_ScanBySavedTiers(benchmark::State& state)
{
    scan(state, 200, static_cast<int>(state.range(0)), false, state.range(0));
}
void BM_ScanBySavedTiersWithCatalog(benchmark::State& state)
{
    scan(state, 200, static_cast<int>(state.range(0)), true, state.range(0));
}

} // namespace

BENCHMARK(BM_ScanByApps)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Arg(800)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ScanByAppsWithCatalog)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Arg(800)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ScanBySavedTiers)
    ->Arg(25)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ScanBySavedTiersWithCatalog)
    ->Arg(25)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);
