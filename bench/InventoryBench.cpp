#include "app/Environment.h"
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

// 200 running applications as a busy machine has them: agents and ordinary applications of 40
// vendors, some helpers, services and system processes the filter drops, and one instance run
// twice.
sim::Scenario twoHundredApps()
{
    sim::Scenario s;
    s.name = "two hundred applications";
    s.options.layoutLatency = 0;
    s.options.buttonLatency = 0;
    for (int i = 0; s.apps.size() < 200; ++i) {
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

// 100 saved tiers: listed applications, helpers saved under their own identifiers, case
// variants, and applications that are not running.
void saveTiers(platform::UserDefaults& defaults)
{
    static constexpr const char* tiers[] = {"always_visible", "hidden", "always_hidden"};
    platform::PropertyValue::Dictionary saved;
    for (int i = 0; saved.size() < 100; ++i) {
        std::string id = "com.vendor" + std::to_string(i % 40) + ".App" + std::to_string(i * 3);
        if (i % 5 == 0)
            id += ".helper";
        if (i % 7 == 0)
            id = "COM.VENDOR" + std::to_string(i % 40) + ".APP" + std::to_string(i * 3);
        if (i % 9 == 0)
            id = "org.gone.App" + std::to_string(i);
        saved.emplace(id, tiers[i % 3]);
    }
    defaults.set(StatusItemManager::userDefaultsKey, std::move(saved));
}

} // namespace

// One full scan: filtering, tier resolution through the family rules, catalog order, the notice
// plan with its two writes, and the publication.
static void BM_Scan200AppsWith100SavedTiers(benchmark::State& state)
{
    sim::VirtualRunLoop loop;
    platform::MemoryUserDefaults defaults;
    sim::MemoryLogSink log;
    sim::SimulatedSystemInfo system;
    sim::SimulatedDesktop desktop(sim::DesktopHost::onVirtualLoop(loop, defaults, system), twoHundredApps());
    PlatformServices services{&loop, &loop, &defaults, &log, &system};
    desktop.provideServices(services);
    Environment env(services);
    installImplementations(env);
    saveTiers(defaults);

    auto& inventory = StatusItemManager::shared();
    if (inventory.items().size() + inventory.otherRunningItems().size() < 150) {
        state.SkipWithError("the scenario does not list enough applications");
        return;
    }
    for (auto _ : state) {
        inventory.scanRunningApplications();
        benchmark::DoNotOptimize(inventory.items().data());
    }
    state.counters["listed"] = static_cast<double>(inventory.items().size());
    state.counters["other"] = static_cast<double>(inventory.otherRunningItems().size());
}
BENCHMARK(BM_Scan200AppsWith100SavedTiers)->Unit(benchmark::kMicrosecond);
