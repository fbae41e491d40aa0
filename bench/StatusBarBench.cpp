#include "app/Environment.h"
#include "app/OnboardingStore.h"
#include "model/StatusItemManager.h"
#include "platform/MemoryUserDefaults.h"
#include "platform/sim/MemoryLogSink.h"
#include "platform/sim/SimulatedDesktop.h"
#include "platform/sim/SimulatedSystemInfo.h"
#include "platform/sim/VirtualRunLoop.h"
#include "program/Composition.h"
#include "statusbar/StatusBarController.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace tovalin;

namespace {

// A 14-inch laptop running 40 accessory applications with one status item each, every one of
// them tracked by the inventory.
sim::Scenario fortyTrackedApps()
{
    sim::Scenario s;
    s.name = "forty tracked applications";
    s.osMajorVersion = 27;
    s.options.layoutLatency = 0;
    s.options.buttonLatency = 0;
    sim::ScreenSetup screen;
    screen.name = "Laptop";
    screen.frame = platform::Rect(0, 0, 1512, 982);
    screen.menuBarHeight = 24;
    s.screens = {screen};
    for (int i = 0; i < 40; ++i) {
        sim::AppSetup app;
        app.bundleIdentifier = "com.vendor" + std::to_string(i) + ".Agent";
        app.name = "Agent " + std::to_string(i);
        app.activationPolicy = platform::ActivationPolicy::accessory;
        sim::ItemSetup item;
        item.width = 22;
        item.position = 10.0 * (i + 1);
        app.items = {item};
        s.apps.push_back(app);
    }
    return s;
}

// One apply of the collapsed bar on the separator engine, then of the open shelf, alternating
// so every run moves the separators.
void BM_ApplyVisibilityNowWithFortyTrackedApps(benchmark::State& state)
{
    sim::VirtualRunLoop loop;
    platform::MemoryUserDefaults defaults;
    sim::MemoryLogSink log;
    log.setEnabled(true);
    sim::SimulatedSystemInfo system;
    sim::SimulatedDesktop desktop(sim::DesktopHost::onVirtualLoop(loop, defaults, system), fortyTrackedApps());
    PlatformServices services{&loop, &loop, &defaults, &log, &system};
    desktop.provideServices(services);
    Environment env(services);
    installImplementations(env);
    desktop.attachNotificationCenter(&env.notifications());
    OnboardingStore::finish();
    auto& bar = StatusBarController::shared();
    bar.setStartupCollapseAllowed(true);
    if (StatusItemManager::shared().items().size() != 40)
        state.SkipWithError("the inventory does not track all forty applications");

    bool expanded = false;
    for (auto _ : state) {
        expanded = !expanded;
        bar.setExpandedRequest(expanded, false);
        bar.applyVisibilityNow();
    }
    state.SetItemsProcessed(state.iterations());
    desktop.attachNotificationCenter(nullptr);
}
BENCHMARK(BM_ApplyVisibilityNowWithFortyTrackedApps);

} // namespace
